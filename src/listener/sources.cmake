target_sources(korvane_core PRIVATE
  listener/listener_discovery.cpp
  listener/config_files.cpp
  listener/config_backup.cpp
  listener/host_rewriting.cpp
  listener/ip_address.cpp
  listener/net_config_reader.cpp
  listener/host_choice.cpp
  listener/listener_repair.cpp
  listener/oracle_home.cpp
  listener/listener_addresses.cpp
  listener/listener_log.cpp
  listener/repair_verdict.cpp
  listener/repair_watch.cpp
  listener/other_homes.cpp
  listener/other_tnsnames.cpp
)
