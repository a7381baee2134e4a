target_sources(korvane_tests PRIVATE
  services/simulated_service_manager_test.cpp
  services/service_control_test.cpp
  services/status_report_test.cpp
  services/service_commands_test.cpp
  services/deferred_database_start_test.cpp
  services/dependent_services_test.cpp
  services/refused_stop_test.cpp
  services/sql_instances_test.cpp
)
