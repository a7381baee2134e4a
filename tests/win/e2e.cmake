# End to end: the real korvane.exe on the demo machine (demo/) under Wine,
# and the benchmark's programs (scripts/bench.sh).

# The benchmark's bare window and its start-up probe (not tests).
add_executable(korvane_bare_window WIN32 win/e2e/bare_window.cpp)
target_link_libraries(korvane_bare_window PRIVATE advapi32 user32)
korvane_target_options(korvane_bare_window)
add_executable(korvane_bench_probe win/e2e/bench_probe.cpp)
target_link_libraries(korvane_bench_probe PRIVATE user32)
korvane_target_options(korvane_bench_probe)

# The scenarios: the real korvane.exe on the demo machine, worked from a
# second program as the administrator works it.
add_library(korvane_e2e_support STATIC win/e2e/service_watch_win.cpp)
target_include_directories(korvane_e2e_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win/e2e)
target_link_libraries(korvane_e2e_support PUBLIC korvane_demo_machine_lib korvane_tool_run)
korvane_target_options(korvane_e2e_support)

add_executable(korvane_e2e_scenarios
  win/e2e/scenario_win.cpp
  win/e2e/buttons_scenario_win_test.cpp
  win/e2e/repair_scenario_win_test.cpp
  win/e2e/repair_failure_scenario_win_test.cpp
  win/e2e/repair_safety_scenario_win_test.cpp
  win/e2e/dependents_scenario_win_test.cpp
)
target_link_libraries(korvane_e2e_scenarios PRIVATE korvane_e2e_support gtest_main ws2_32)
korvane_target_options(korvane_e2e_scenarios)
target_compile_definitions(korvane_e2e_scenarios PRIVATE
  KORVANE_EXE_PATH="$<TARGET_FILE:korvane>"
  KORVANE_TEST_SERVICE="$<TARGET_FILE:korvane_test_service>"
  KORVANE_DEMO_LISTENER="$<TARGET_FILE:korvane_demo_listener>"
  KORVANE_DEMO_PAUSABLE="$<TARGET_FILE:korvane_demo_pausable>"
  KORVANE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  KORVANE_DEMO_FILES="${PROJECT_SOURCE_DIR}/demo/files")
add_dependencies(korvane_e2e_scenarios korvane korvane_test_service korvane_demo_listener korvane_demo_pausable)

# The same frame on the demo machine laid out as today's Oracle servers
# (demo/machine/layouts.cpp), one program per layout.
foreach(layout oracle19c oracle21c)
  add_executable(korvane_e2e_${layout} win/e2e/scenario_win.cpp win/e2e/${layout}_scenario_win_test.cpp)
  target_link_libraries(korvane_e2e_${layout} PRIVATE korvane_e2e_support gtest_main ws2_32)
  korvane_target_options(korvane_e2e_${layout})
  target_compile_definitions(korvane_e2e_${layout} PRIVATE
    KORVANE_E2E_LAYOUT="${layout}"
    KORVANE_EXE_PATH="$<TARGET_FILE:korvane>"
    KORVANE_TEST_SERVICE="$<TARGET_FILE:korvane_test_service>"
    KORVANE_DEMO_LISTENER="$<TARGET_FILE:korvane_demo_listener>"
    KORVANE_DEMO_PAUSABLE="$<TARGET_FILE:korvane_demo_pausable>"
    KORVANE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    KORVANE_DEMO_FILES="${PROJECT_SOURCE_DIR}/demo/files")
  add_dependencies(korvane_e2e_${layout} korvane korvane_test_service korvane_demo_listener korvane_demo_pausable)
  add_test(NAME e2e_${layout}
    COMMAND unshare --uts bash -c "hostname NEWPC && exec bash \"$0\" \"$1\""
            ${PROJECT_SOURCE_DIR}/scripts/wine-gui.sh $<TARGET_FILE:korvane_e2e_${layout}>)
  set_tests_properties(e2e_${layout} PROPERTIES TIMEOUT 900
    ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
endforeach()

# On a screen (scripts/wine-gui.sh), on a computer now called NEWPC: the
# whole run gets a host name of its own (UTS namespace).
add_test(NAME e2e_scenarios
  COMMAND unshare --uts bash -c "hostname NEWPC && exec bash \"$0\" \"$1\""
          ${PROJECT_SOURCE_DIR}/scripts/wine-gui.sh $<TARGET_FILE:korvane_e2e_scenarios>)
set_tests_properties(e2e_scenarios PROPERTIES TIMEOUT 1500
  ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
