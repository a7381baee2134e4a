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
  listener/repair_cut_off_test.cpp
  listener/repair_hold_test.cpp
  listener/oracle_layouts_test.cpp
  listener/oracle_repair_test.cpp
  listener/other_homes_test.cpp
  listener/repair_other_homes_test.cpp
  listener/large_config_files.cpp
  listener/large_config_files_test.cpp
  listener/repair_watch_test.cpp
  listener/listener_addresses_test.cpp
)

# The repair over 1 MiB files (scripts/bench.sh): a benchmark, not a test.
add_executable(korvane_repair_bench bench/repair_files_bench.cpp listener/large_config_files.cpp)
target_include_directories(korvane_repair_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(korvane_repair_bench PRIVATE korvane_core)
korvane_target_options(korvane_repair_bench)
