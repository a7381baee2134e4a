target_sources(korvane_win_tests PRIVATE
  win/config_files_win_test.cpp
)
target_sources(korvane_win_tests PRIVATE
  win/folders_win_test.cpp
)
# In a time zone with summer time, so that a file's local time is shown to
# follow the rules of its own date, not today's.
add_test(NAME win_local_time COMMAND korvane_win_tests --gtest_filter=FoldersWin.LastWriteTimes*)
set_tests_properties(win_local_time PROPERTIES ENVIRONMENT "TZ=Europe/Berlin;WINEDEBUG=-all")
