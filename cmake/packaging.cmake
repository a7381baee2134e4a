# The release an administrator takes: korvane-<version>-win32.zip with the
# 32-bit korvane.exe and the user guide as README-zh-CN.txt, and beside it
# the zip's SHA-256 checksum file. Made by `cmake --build --preset windows
# --target package` (or cpack in build/windows). Entry names are ASCII:
# Explorer's zip on Windows Server 2012 garbles others.
if(NOT WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  return()
endif()

set(KORVANE_GUIDE ${PROJECT_SOURCE_DIR}/docs/使用说明.md)
set(KORVANE_GUIDE_TEXT ${PROJECT_BINARY_DIR}/README-zh-CN.txt)
add_custom_command(OUTPUT ${KORVANE_GUIDE_TEXT}
  COMMAND ${CMAKE_COMMAND} -DIN=${KORVANE_GUIDE} -DOUT=${KORVANE_GUIDE_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/guide_text.cmake
  DEPENDS ${KORVANE_GUIDE} ${PROJECT_SOURCE_DIR}/cmake/guide_text.cmake
  COMMENT "User guide as README-zh-CN.txt (UTF-8 with BOM, CRLF)")
add_custom_target(korvane_guide_text ALL DEPENDS ${KORVANE_GUIDE_TEXT})

install(TARGETS korvane RUNTIME DESTINATION .)
install(FILES ${KORVANE_GUIDE_TEXT} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME korvane-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Unpacking gives one folder, named like the zip.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
