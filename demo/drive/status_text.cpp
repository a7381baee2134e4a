/*
 * Turns four service states into the exact text of the tool's status box, and turns such a text
 * back into the four states. Both directions are built on Entry, so ParseStatus accepts only what
 * StatusText would produce for some states, with the entries in this order: the SQL default
 * instance, the named SQL instance, the listener, the database. A state outside 0 to 6 shows as
 * stopped. Shown makes a GBK text readable in a log.
 */
#include "status_text.h"

#include <windows.h>

namespace e2e {

namespace {

// Indexed by state: 0 is no service, and 1 to 6 follow the service manager's values from stopped
// to pause pending; paused (7) has no word and is clamped to 1.
const char* const kWords[] = {"无服务", "已停止", "正在启动中，请稍后...", "正在停止中，请稍后...",
                              "已启动", "发送继续命令中", "发送暂停命令中"};

std::string Entry(int which, int state, const std::string& listenerName, const std::string& databaseName,
                  const SqlNames& sqlNames) {
  // Clamps to 1, so a paused or unknown service reads as stopped both here and in StateWord.
  if (state < 0 || state > 6) state = 1;
  const std::string word = kWords[state];
  switch (which) {
    case 0:
      // The default instance's entry, there, has no hyphen before its
      // stopping word; a named instance's has.
      return "\r\nSQL——" + sqlNames[0] + std::string(state == 3 && sqlNames[0] == "MSSQLSERVER" ? "" : "-") + word +
             "\r\n\r\n";
    case 1:
      return "SQL——" + sqlNames[1] + "-" + word + "\r\n\r\n";
    case 2:
      return "Oracle——" + listenerName + "-" + word + "\r\n\r\n";
    default:
      return "Oracle——" + databaseName + "-" + word + "\r\n\r\n";
  }
}

}  // namespace

const char kDefaultDatabaseName[] = "OracleServiceORCL";
const SqlNames kDefaultSqlNames = {"MSSQLSERVER", "MSSQL$SQLEXPRESS"};

std::string StateWord(int state) { return kWords[state < 0 || state > 6 ? 1 : state]; }

std::string StatusText(const States& states, const std::string& listenerName, const std::string& databaseName,
                       const SqlNames& sqlNames) {
  std::string text;
  for (int which = 0; which < 4; ++which) text += Entry(which, states[which], listenerName, databaseName, sqlNames);
  return text;
}

// At the current offset, tries states 0 to 6 in turn and keeps the first whose whole entry
// matches, then moves past it; the text is rejected when any entry fails or when bytes are left
// after the fourth.
bool ParseStatus(const std::string& text, const std::string& listenerName, States* states,
                 const std::string& databaseName, const SqlNames& sqlNames) {
  std::size_t at = 0;
  for (int which = 0; which < 4; ++which) {
    int found = -1;
    for (int state = 0; state <= 6 && found < 0; ++state) {
      const std::string entry = Entry(which, state, listenerName, databaseName, sqlNames);
      if (text.compare(at, entry.size(), entry) == 0) found = state;
    }
    if (found < 0) return false;
    (*states)[which] = found;
    at += Entry(which, found, listenerName, databaseName, sqlNames).size();
  }
  return at == text.size();
}

// CR and LF are first replaced by the two-character sequences \r and \n, then the text goes from
// GBK to UTF-16 by code page 936 and from there to UTF-8.
std::string Shown(const std::string& gbk) {
  std::string escaped;
  for (char c : gbk) {
    if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  const int wide = MultiByteToWideChar(936, 0, escaped.data(), static_cast<int>(escaped.size()), nullptr, 0);
  std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(936, 0, escaped.data(), static_cast<int>(escaped.size()), &utf16[0], wide);
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, &utf8[0], narrow, nullptr, nullptr);
  return utf8;
}

}  // namespace e2e
