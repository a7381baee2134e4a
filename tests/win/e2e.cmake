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
add_library(korvane_e2e_support STATIC win/e2e/service_watch_win.cpp win/e2e/loopback_win.cpp)
target_include_directories(korvane_e2e_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win/e2e)
target_link_libraries(korvane_e2e_support PUBLIC korvane_demo_machine_lib korvane_tool_run ws2_32)
korvane_target_options(korvane_e2e_support)

# A scenario program: the frame (scenario_win.cpp) and its scenarios, driving
# the korvane.exe at EXE on the demo machine, laid out as LAYOUT when given.
function(korvane_scenario_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXE;LAYOUT" "SOURCES")
  add_executable(${target} win/e2e/scenario_win.cpp ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE korvane_e2e_support gtest_main ws2_32)
  korvane_target_options(${target})
  target_compile_definitions(${target} PRIVATE
    KORVANE_EXE_PATH="${arg_EXE}"
    KORVANE_TEST_SERVICE="$<TARGET_FILE:korvane_test_service>"
    KORVANE_DEMO_LISTENER="$<TARGET_FILE:korvane_demo_listener>"
    KORVANE_DEMO_PAUSABLE="$<TARGET_FILE:korvane_demo_pausable>"
    KORVANE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    KORVANE_DEMO_FILES="${PROJECT_SOURCE_DIR}/demo/files")
  if(arg_LAYOUT)
    target_compile_definitions(${target} PRIVATE KORVANE_E2E_LAYOUT="${arg_LAYOUT}")
  endif()
  add_dependencies(${target} korvane_test_service korvane_demo_listener korvane_demo_pausable)
endfunction()

# Runs a scenario program on a screen (scripts/wine-gui.sh), on a computer now
# called NEWPC with a network of its own that is only a loopback
# (scripts/newpc-loopback.sh): the listener stand-in resolves NEWPC to a
# 127.x address from a private hosts file, OLDPC to nothing, never through
# DNS; and scenarios that run side by side cannot collide on a port.
function(korvane_scenario_test name target)
  add_test(NAME ${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/newpc-loopback.sh
            bash ${PROJECT_SOURCE_DIR}/scripts/wine-gui.sh $<TARGET_FILE:${target}>)
endfunction()

korvane_scenario_program(korvane_e2e_scenarios EXE "$<TARGET_FILE:korvane>" SOURCES
  win/e2e/buttons_scenario_win_test.cpp
  win/e2e/repair_scenario_win_test.cpp
  win/e2e/repair_failure_scenario_win_test.cpp
  win/e2e/repair_verdict_scenario_win_test.cpp
  win/e2e/repair_safety_scenario_win_test.cpp
  win/e2e/dependents_scenario_win_test.cpp
  win/e2e/cut_off_scenario_win_test.cpp
)
add_dependencies(korvane_e2e_scenarios korvane)
korvane_scenario_test(e2e_scenarios korvane_e2e_scenarios)
set_tests_properties(e2e_scenarios PROPERTIES TIMEOUT 1500
  ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")

# The listener stand-in on its own: where it reads listener.ora, where it
# listens, when it stops. NEWPC resolves to a second address as well.
korvane_scenario_program(korvane_e2e_stand_in EXE "$<TARGET_FILE:korvane>" SOURCES
  win/e2e/listener_stand_in_scenario_win_test.cpp)
korvane_scenario_test(e2e_listener_stand_in korvane_e2e_stand_in)
set_tests_properties(e2e_listener_stand_in PROPERTIES TIMEOUT 600
  ENVIRONMENT "KORVANE_EXTRA_HOSTS=127.27.0.2 NEWPC")

# The same frame on the demo machine laid out as today's Oracle servers
# (demo/machine/layouts.cpp), one program per layout.
foreach(layout oracle19c oracle21c compact client11g)
  korvane_scenario_program(korvane_e2e_${layout} EXE "$<TARGET_FILE:korvane>" LAYOUT ${layout}
    SOURCES win/e2e/${layout}_scenario_win_test.cpp)
  add_dependencies(korvane_e2e_${layout} korvane)
  korvane_scenario_test(e2e_${layout} korvane_e2e_${layout})
  set_tests_properties(e2e_${layout} PROPERTIES TIMEOUT 900
    ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
endforeach()

# The same frame on the demo machine laid out as SQL Server servers of today:
# named instances only, and the default instance beside a named one. One
# scenario source, its expectations chosen by the layout.
foreach(layout sqlnamed sqlprod)
  korvane_scenario_program(korvane_e2e_${layout} EXE "$<TARGET_FILE:korvane>" LAYOUT ${layout}
    SOURCES win/e2e/sql_instances_scenario_win_test.cpp)
  add_dependencies(korvane_e2e_${layout} korvane)
  korvane_scenario_test(e2e_${layout} korvane_e2e_${layout})
  set_tests_properties(e2e_${layout} PROPERTIES TIMEOUT 900
    ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
endforeach()

# The demo machine moved to another network: its listener names an address
# this computer does not have. The entry hands the scenario `hostname -I` of
# its private network, and the scenario fails when the address it uses is
# among them.
korvane_scenario_program(korvane_e2e_moved EXE "$<TARGET_FILE:korvane>" LAYOUT moved
  SOURCES win/e2e/moved_scenario_win_test.cpp)
add_dependencies(korvane_e2e_moved korvane)
add_test(NAME e2e_moved
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/newpc-loopback.sh bash -c
          "KORVANE_HOST_ADDRESSES=\"$(hostname -I)\" exec bash \"$0\" \"$1\""
          ${PROJECT_SOURCE_DIR}/scripts/wine-gui.sh $<TARGET_FILE:korvane_e2e_moved>)
set_tests_properties(e2e_moved PROPERTIES TIMEOUT 900
  ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")

# An English Windows with a Chinese display (ANSI code page 1252, Chinese
# messages), the tool in a folder whose name has Chinese characters. The
# demo machine links a Chinese face to the dialog faces, as Windows does and
# Wine under 1252 does not. The other scenarios stay under zh_CN.
korvane_scenario_program(korvane_e2e_english EXE "$<TARGET_FILE:korvane>" SOURCES
  win/e2e/english_windows_scenario_win_test.cpp)
add_dependencies(korvane_e2e_english korvane)
korvane_scenario_test(e2e_english_windows korvane_e2e_english)
set_tests_properties(e2e_english_windows PROPERTIES TIMEOUT 900
  ENVIRONMENT "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots-english;KORVANE_WINE_CTYPE=C.UTF-8")
