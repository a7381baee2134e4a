# The fuzz targets (libFuzzer, ASan, UBSan with every error fatal), built by
# clang alone: the fuzz preset configures nothing else.
#
# clang has no -fexec-charset=GBK, but keeps a string literal's bytes as
# written. So the build compiles GBK copies of the sources, made here by
# iconv: every literal then holds the same bytes as in korvane.exe.
#
# Per target <name>: the executable build/fuzz/fuzz/fuzz_<name>, and its
# seeds assembled in build/fuzz/seeds/<name>/ (the project's fixtures where
# they fit, and tests/fuzz/seeds/<name>/).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): use the fuzz preset")
endif()
find_program(KORVANE_ICONV iconv REQUIRED)

set(fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1)
set(gbk_root ${CMAKE_BINARY_DIR}/gbk)

# The logic of the product, as korvane_core holds it, without the Win32
# side and the application: what the targets call.
file(GLOB_RECURSE core_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/src/runtime/*.cpp ${PROJECT_SOURCE_DIR}/src/runtime/*.h
     ${PROJECT_SOURCE_DIR}/src/platform/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/*.h
     ${PROJECT_SOURCE_DIR}/src/services/*.cpp ${PROJECT_SOURCE_DIR}/src/services/*.h
     ${PROJECT_SOURCE_DIR}/src/listener/*.cpp ${PROJECT_SOURCE_DIR}/src/listener/*.h)
list(FILTER core_files EXCLUDE REGEX "_win\\.(cpp|h)$")
set(gbk_files)
foreach(file IN LISTS core_files)
  set(copy ${gbk_root}/${file})
  get_filename_component(folder ${copy} DIRECTORY)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${KORVANE_ICONV} -f UTF-8 -t GBK -o ${copy} ${PROJECT_SOURCE_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/${file}
    COMMENT "GBK copy of ${file}" VERBATIM)
  list(APPEND gbk_files ${copy})
endforeach()

add_library(korvane_fuzz_core STATIC ${gbk_files})
target_include_directories(korvane_fuzz_core PUBLIC ${gbk_root}/src)
# The copies are GBK on purpose: clang's UTF-8 check of literals is off.
target_compile_options(korvane_fuzz_core PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-invalid-source-encoding
                                                 -fsanitize=fuzzer-no-link ${fuzz_flags})

# fuzz_<name> from tests/fuzz/<name>_fuzz.cpp, seeded from the given files.
function(korvane_fuzz_target name)
  set(target fuzz_${name})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz)
  target_link_libraries(${target} PRIVATE korvane_fuzz_core)
  # The checks of the properties need no guidance from their comparisons:
  # only the product's steer the fuzzer.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-invalid-source-encoding
                                           -fsanitize=fuzzer ${fuzz_flags} -fno-sanitize-coverage=trace-cmp)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer ${fuzz_flags})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

  file(GLOB own_seeds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds/${name}/*)
  set(seeds ${ARGN} ${own_seeds})
  set(seed_folder ${CMAKE_BINARY_DIR}/seeds/${name})
  set(stamp ${CMAKE_BINARY_DIR}/CMakeFiles/${target}_seeds.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seed_folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${seed_folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${seeds} ${seed_folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${seeds}
    COMMENT "Seeds of ${target}" VERBATIM)
  add_custom_target(${target}_seeds ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_seeds)
endfunction()

file(GLOB ora_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/*.ora ${PROJECT_SOURCE_DIR}/demo/files/*.ora)
korvane_fuzz_target(net_config ${ora_files})
korvane_fuzz_target(image_path)
korvane_fuzz_target(oracle_home)
korvane_fuzz_target(backup_names)
