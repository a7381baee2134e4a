target_sources(korvane_tests PRIVATE
  listener/listener_discovery_test.cpp
  listener/config_files_test.cpp
  listener/host_rewriting_test.cpp
  listener/ip_address_test.cpp
  listener/net_config_reader_test.cpp
  listener/host_choice_test.cpp
  listener/listener_repair_test.cpp
  listener/listener_repair_refusal_test.cpp
  listener/repair_layouts_test.cpp
  listener/repair_addresses_test.cpp
  listener/repair_backup_test.cpp
  listener/oracle_layouts_test.cpp
  listener/oracle_repair_test.cpp
)
