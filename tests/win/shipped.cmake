# The shipped 32-bit korvane.exe (preset `windows`) under Wine's WoW64, in a
# win64 prefix that can run 32-bit programs: the start-up scenario and one
# repair on the demo machine (laid out as an Oracle 19c server with TNS_ADMIN
# in the 64-bit registry only), each one start of the tool, driven by the same
# 64-bit driver and scenario code as the 64-bit build. Where i386 programs
# run under qemu (scripts/i386.sh) each start of the tool takes about 50 s.
set(KORVANE_SHIPPED_EXE "${PROJECT_SOURCE_DIR}/build/windows/src/korvane.exe" CACHE FILEPATH
    "The shipped 32-bit korvane.exe that the WoW64 tests drive (preset windows)")
set(korvane_wow64_environment
  "KORVANE_GUI_TEMPLATE=${PROJECT_SOURCE_DIR}/build/wow64-prefix"
  "KORVANE_WINE_NEEDS=win32"
  "KORVANE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots-wow64")

add_executable(korvane_shipped_startup win/gui/startup_scenario_test.cpp)
target_link_libraries(korvane_shipped_startup PRIVATE korvane_gui_driver gtest_main)
korvane_target_options(korvane_shipped_startup)
target_compile_definitions(korvane_shipped_startup PRIVATE KORVANE_EXE_PATH="${KORVANE_SHIPPED_EXE}")
add_test(NAME wow64_startup
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine-gui.sh $<TARGET_FILE:korvane_shipped_startup>)

# On the demo machine laid out as an Oracle 19c server, whose TNS_ADMIN is
# in the 64-bit registry only.
korvane_scenario_program(korvane_shipped_scenario EXE "${KORVANE_SHIPPED_EXE}" LAYOUT oracle19c
  SOURCES win/e2e/shipped_scenario_win_test.cpp)
korvane_scenario_test(wow64_repair korvane_shipped_scenario)

# The first of them makes the prefix (about 20 s, 2 minutes under qemu).
set_tests_properties(wow64_startup wow64_repair PROPERTIES
  TIMEOUT 900 LABELS wow64 REQUIRED_FILES "${KORVANE_SHIPPED_EXE}"
  ENVIRONMENT "${korvane_wow64_environment}")
