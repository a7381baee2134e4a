# Tests of the Win32 side, cross-built and run under Wine by CTest's emulator.
add_executable(korvane_win_tests
  win/charset_win_test.cpp
  win/code_page_win_test.cpp
  docs/shown_texts.cpp
  win/system_operations_win_test.cpp
  win/function_binding_win_test.cpp
  win/network_win_test.cpp
  win/shared_mutex_win_test.cpp
)
include(win/services.cmake OPTIONAL)
include(win/files.cmake OPTIONAL)
target_link_libraries(korvane_win_tests PRIVATE korvane_platform_win gtest_main)
korvane_target_options(korvane_win_tests)
target_include_directories(korvane_win_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(korvane_win_tests PRIVATE KORVANE_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
add_dependencies(korvane_win_tests korvane)
# One CTest entry per binary: each Wine start costs about a second. On
# NEWPC's private network (scripts/newpc-loopback.sh): the network tests
# look names up from its own hosts file, never through a name server.
add_test(NAME win_tests
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/newpc-loopback.sh
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:korvane_win_tests>)
set_tests_properties(win_tests PROPERTIES TIMEOUT 600)
include(win/scenarios.cmake OPTIONAL)
add_test(NAME win_host_name COMMAND korvane_win_tests --gtest_filter=*HostName*)
set_tests_properties(win_host_name PROPERTIES ENVIRONMENT "KORVANE_HOSTNAME=KORVANE-HOST-NAME-20;WINEDEBUG=-all")
include(win/e2e.cmake OPTIONAL)
include(win/shipped.cmake OPTIONAL)
