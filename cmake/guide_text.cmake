# Turns the user guide (UTF-8 Markdown, LF) into the text file that ships in
# the zip: UTF-8 with a byte order mark and CRLF line ends, so that Notepad
# on Windows Server 2012 and later shows it as written.
#   cmake -DIN=<guide.md> -DOUT=<README-zh-CN.txt> -P guide_text.cmake
file(READ "${IN}" text)
string(ASCII 239 187 191 bom)
if(text MATCHES "^${bom}")
  string(LENGTH "${bom}" bom_length)
  string(SUBSTRING "${text}" ${bom_length} -1 text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${bom}${text}")
