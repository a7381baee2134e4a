# The shell on the Win32 side: a library (so that its tests under Wine can
# use it) and korvane.exe with the resources.
enable_language(RC)
add_library(korvane_shell_win STATIC
  app/base_window_win.cpp
  app/timer_window_win.cpp
  app/main_window_win.cpp
  app/win32_user_interface_win.cpp
  app/window_system_win.cpp
  app/control_skin_win.cpp
  app/button_painter_win.cpp
)
target_link_libraries(korvane_shell_win PUBLIC korvane_platform_win user32 gdi32 ole32)
korvane_target_options(korvane_shell_win)
korvane_product_options(korvane_shell_win)

add_executable(korvane WIN32
  app/main_win.cpp
  app/cxx_runtime_win.cpp
  app/resources/korvane.rc
)
# The one version number, project(... VERSION ...), as the version resource
# and the manifest's assemblyIdentity want it: four parts.
set(KORVANE_VERSION_BUILD 0)
if(PROJECT_VERSION_TWEAK)
  set(KORVANE_VERSION_BUILD ${PROJECT_VERSION_TWEAK})
endif()
set(KORVANE_VERSION_QUAD
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${KORVANE_VERSION_BUILD}")
set(korvane_generated_resources ${CMAKE_CURRENT_BINARY_DIR}/resources)
configure_file(app/resources/version.h.in ${korvane_generated_resources}/version.h @ONLY)
configure_file(app/resources/korvane.manifest.in ${korvane_generated_resources}/korvane.manifest @ONLY)
# windres looks for the icon, the manifest and version.h in the include folders.
target_include_directories(korvane PRIVATE ${korvane_generated_resources} ${CMAKE_CURRENT_SOURCE_DIR}/app/resources)
set_property(SOURCE app/resources/korvane.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/app/resources/korvane.ico
  ${korvane_generated_resources}/korvane.manifest
  ${korvane_generated_resources}/version.h)
target_link_libraries(korvane PRIVATE korvane_shell_win)
korvane_target_options(korvane)
korvane_product_options(korvane)
