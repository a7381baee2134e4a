/*
 * Converts between the program's GBK bytes and Windows' UTF-16, always with code page 936 named.
 * Each conversion first asks Windows for the size with no buffer, then converts into a buffer of
 * exactly that size and checks the count it gets back. Shown texts use no flags and give an empty
 * text on failure. Names use MB_ERR_INVALID_CHARS, or WC_NO_BEST_FIT_CHARS with the defaulted
 * flag, and report false. ShownWideInto fills a caller's buffer without allocating.
 */
#include "platform/code_page_win.h"

#include <windows.h>

namespace {

WideText ToWide(TextView gbk, DWORD flags, bool* ok) {
  *ok = true;
  // An empty text is handled before Windows is asked: with a zero length MultiByteToWideChar
  // answers 0, which would be read as a failure.
  if (gbk.empty()) return WideText();
  const int length = static_cast<int>(gbk.size());
  const int needed = MultiByteToWideChar(kGbkCodePage, flags, gbk.data(), length, nullptr, 0);
  if (needed <= 0) {
    *ok = false;
    return WideText();
  }
  WideText wide(static_cast<std::size_t>(needed), L'\0');
  if (MultiByteToWideChar(kGbkCodePage, flags, gbk.data(), length, &wide[0], needed) != needed) {
    *ok = false;
    return WideText();
  }
  return wide;
}

}  // namespace

WideText ShownWide(TextView gbk) {
  bool ok = false;
  return ToWide(gbk, 0, &ok);
}

Text ShownGbk(const wchar_t* wide, std::size_t length) {
  if (length == 0) return Text();
  const int size = static_cast<int>(length);
  const int needed = WideCharToMultiByte(kGbkCodePage, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return Text();
  Text gbk(static_cast<std::size_t>(needed), '\0');
  // Unchecked, a failure here would give `needed` zero bytes for a text.
  if (WideCharToMultiByte(kGbkCodePage, 0, wide, size, &gbk[0], needed, nullptr, nullptr) != needed) return Text();
  return gbk;
}

bool NameWide(TextView gbk, WideText* wide) {
  bool ok = false;
  *wide = ToWide(gbk, MB_ERR_INVALID_CHARS, &ok);
  return ok;
}

bool NameGbk(const wchar_t* wide, std::size_t length, Text* gbk) {
  gbk->clear();
  if (length == 0) return true;
  const int size = static_cast<int>(length);
  BOOL defaulted = FALSE;
  const int needed =
      WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr, &defaulted);
  // `defaulted` turns true when some character had no GBK form and the default character was put
  // in its place; such a name is refused rather than handed back altered.
  if (needed <= 0 || defaulted != FALSE) return false;
  Text converted(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, size, &converted[0], needed, nullptr,
                          &defaulted) != needed ||
      defaulted != FALSE)
    return false;
  *gbk = converted;
  return true;
}

bool NameGbk(const wchar_t* zeroEnded, Text* gbk) {
  return NameGbk(zeroEnded, zeroEnded == nullptr ? 0 : static_cast<std::size_t>(lstrlenW(zeroEnded)), gbk);
}

void ShownWideInto(const char* gbk, wchar_t* buffer, std::size_t capacity) {
  if (capacity == 0) return;
  buffer[0] = L'\0';
  if (gbk == nullptr) return;
  // A GBK character is one or two bytes and becomes one UTF-16 unit: as
  // many characters as there is room for, never half of one.
  std::size_t take = 0;
  // Example: capacity 4 and the text 'A', a two-byte character, 'B', 'C' stop after three
  // characters with take 1+2+1 = 4, giving three units and the zero at index 3. A lead byte just
  // before the end counts as one byte.
  for (std::size_t characters = 0; gbk[take] != '\0' && characters < capacity - 1; ++characters)
    take += IsGbkLeadByte(static_cast<unsigned char>(gbk[take])) && gbk[take + 1] != '\0' ? 2 : 1;
  const int written =
      take == 0 ? 0 : MultiByteToWideChar(kGbkCodePage, 0, gbk, static_cast<int>(take), buffer, static_cast<int>(capacity - 1));
  buffer[written > 0 ? written : 0] = L'\0';
}

bool IsGbkLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(kGbkCodePage, byte) != FALSE; }
