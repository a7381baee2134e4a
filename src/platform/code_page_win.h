// The one place where the program's GBK texts meet Windows' UTF-16.
//
// Inside the program every text is GBK (code page 936). The Win32 side hands
// Windows wide texts only, converted here with code page 936 named, never
// the system's ANSI code page: that is 1252 on an English Windows, and an
// ANSI call would read the GBK bytes in it.
// - A text shown (a caption, a box, a control) is converted leniently: a
//   byte that is no GBK becomes a replacement character, and the text is
//   still shown.
// - A name (a path, a registry value, a service or host name) is converted
//   strictly: a name that GBK cannot hold, or bytes that are no GBK, give
//   false, and the name is never used in a shortened or altered form.
#pragma once

#include <cstddef>

#include "runtime/memory.h"
#include "runtime/text.h"

constexpr unsigned kGbkCodePage = 936;

// Zero-terminated UTF-16; allocated like Text, so that no library string
// instantiation is linked.
using WideText = std::basic_string<wchar_t, std::char_traits<wchar_t>, RuntimeAllocator<wchar_t>>;

// A text shown: always converted.
WideText ShownWide(TextView gbk);

// A text shown, read back from Windows (tests and tools): always converted.
Text ShownGbk(const wchar_t* wide, std::size_t length);

// A name to Windows: false when the bytes are no GBK.
bool NameWide(TextView gbk, WideText* wide);

// A name from Windows: false when GBK cannot hold it (no best-fit letters,
// no default character); *gbk is then left empty.
bool NameGbk(const wchar_t* wide, std::size_t length, Text* gbk);
bool NameGbk(const wchar_t* zeroEnded, Text* gbk);

// A text shown, converted without allocating (the fatal report): into
// `buffer` of `capacity` characters, zero-terminated, cut at a character
// boundary when it does not fit.
void ShownWideInto(const char* gbk, wchar_t* buffer, std::size_t capacity);

// Is the byte a lead byte of GBK (not of the system's code page).
bool IsGbkLeadByte(unsigned char byte);
