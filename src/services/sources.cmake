target_sources(korvane_core PRIVATE
  services/service_control.cpp
  services/status_report.cpp
  services/service_commands.cpp
  services/owed_work.cpp
  services/repair_hold.cpp
  services/dependent_services.cpp
  services/sql_instances.cpp
)
