#include "runtime/fatal_error.h"

#include <cstdlib>

#include "platform/platform.h"

DecimalText ToDecimal(std::int32_t value) {
  DecimalText result{};
  char reversed[11];
  int count = 0;
  // Counted in the negative range, which holds every int32 value.
  std::int32_t rest = value < 0 ? value : -value;
  do {
    reversed[count++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  int at = 0;
  if (value < 0) result.digits[at++] = '-';
  while (count > 0) result.digits[at++] = reversed[--count];
  result.digits[at] = '\0';
  return result;
}

ReportText FatalErrorText(std::int32_t code, const char* message) {
  ReportText text = "运行时出错!\r\n\r\n";
  if (code != 0) {
    text += "错误代码：";
    text += ToDecimal(code).digits;
    text += "\r\n\r\n";
  }
  if (message != nullptr && *message != '\0') {
    text += "错误信息：";
    text += message;
    text += "\r\n";
  }
  return text;
}

void FatalRuntimeError(std::int32_t code, const char* message) {
  const ReportText text = FatalErrorText(code, message);
  Sys().ShowFatalErrorBox(text.c_str(), "错误", 16);
  Sys().EndProcess(-1);
  std::abort();  // EndProcess does not return; this keeps the promise of [[noreturn]].
}
