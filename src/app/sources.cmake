target_sources(korvane_core PRIVATE
  app/shell.cpp
  app/event_binding.cpp
  app/exit_handlers.cpp
  app/main_window_created.cpp
  app/program.cpp
  app/close_question.cpp
  app/window_layout.cpp
  app/keyboard_navigation.cpp
  app/display_scale.cpp
  app/skin_rules.cpp
  app/user_interface_rules.cpp
)
