# The user guide against the texts in the sources.
target_sources(korvane_tests PRIVATE docs/shown_texts.cpp docs/guide_test.cpp)
target_compile_definitions(korvane_tests PRIVATE KORVANE_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
