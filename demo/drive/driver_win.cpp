/*
 * Works another process's windows from outside: starts the process, lists its top-level windows
 * and their children, reads texts, classes, styles and rectangles, presses buttons by posting
 * messages, and checks icons and pixels on the screen. One file-wide flag, set by
 * ReadTextsAsUtf16, switches both how a process is started (CreateProcessW with the GBK command
 * line converted by code page 936) and how texts are read (the W messages, converted back to GBK).
 * Set it before the first Process or TextOf, so that paths and texts go the same way. Window
 * searches run EnumWindows with a Search record that carries the process id and the filter and
 * gathers the matches. Screenshots are asked of an outside watcher through a request file, and the
 * driver then polls for the PNG.
 */
#include "driver_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gui {

namespace {

// Bound for each cross-process message: with SMTO_ABORTIFHUNG, a window that hangs or does not
// answer within this time makes the read give up instead of blocking the driver.
constexpr UINT kAnswerTimeoutMs = 5000;

// Carries the filter into the EnumWindows callback through its LPARAM and collects the matches in
// the order EnumWindows visits them.
struct Search {
  DWORD processId;
  bool visibleOnly;
  std::vector<HWND> found;
};

// Always returns TRUE, so the enumeration goes through every top-level window instead of stopping
// at the first match.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && (!search->visibleOnly || IsWindowVisible(window) != FALSE))
    search->found.push_back(window);
  return TRUE;
}

// A Unix folder as Wine shows it (drive Z: is the root); Windows paths pass.
std::string WindowsPath(const std::string& folder) {
  // A path that is empty or does not start with a slash passes unchanged; for example "/tmp/shots"
  // becomes "Z:\tmp\shots".
  if (folder.empty() || folder[0] != '/') return folder;
  std::string path = "Z:" + folder;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Set once by ReadTextsAsUtf16 and never cleared. It is read by the Process constructor and by
// TextOf, and by other code through TextsAreUtf16.
bool textsAreUtf16 = false;

}  // namespace

void ReadTextsAsUtf16() { textsAreUtf16 = true; }
bool TextsAreUtf16() { return textsAreUtf16; }

std::wstring WideOfGbk(const std::string& gbk) {
  if (gbk.empty()) return std::wstring();
  // The first call, with no buffer, only measures the result in wide characters; a conversion that
  // fails gives 0 and so an empty string.
  const int length = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], length);
  return wide;
}

std::string GbkOfWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string gbk(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), &gbk[0], length, nullptr, nullptr);
  return gbk;
}

namespace {

bool StartWide(const std::string& commandLine, const std::string& where, PROCESS_INFORMATION* info) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into its command line, so the line is passed as a writable buffer
  // rather than c_str().
  std::wstring line = WideOfGbk(commandLine);
  const std::wstring folder = WideOfGbk(where);
  // No handles are inherited and the environment is the driver's; an empty folder leaves the child
  // in the driver's current folder.
  return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, info) != FALSE;
}

}  // namespace

Process::Process(const std::string& commandLine, const std::string& folder) {
  if (textsAreUtf16) {
    // On failure info_ is zeroed, so Started() reads false and the destructor has no handles to
    // close.
    if (!StartWide(commandLine, WindowsPath(folder), &info_)) info_ = PROCESS_INFORMATION{};
    return;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::string line = commandLine;
  const std::string where = WindowsPath(folder);
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                     where.empty() ? nullptr : where.c_str(), &startup, &info_) == FALSE)
    info_ = PROCESS_INFORMATION{};
}

// A process that is still running is ended with exit code 1 and given up to ten seconds to go
// before both of its handles are closed.
Process::~Process() {
  if (info_.hProcess == nullptr) return;
  if (Running()) {
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, 10000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool Process::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  // Gives false both when nothing was started and when the wait runs out; the exit code is read
  // only after the process has ended.
  if (info_.hProcess == nullptr || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode != nullptr) GetExitCodeProcess(info_.hProcess, exitCode);
  return true;
}

// A zero-length wait that times out means the process object is not yet signalled, so the process
// has not ended.
bool Process::Running() { return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

// The condition is tested before the first sleep, so a condition that is already true returns at
// once. The unsigned difference of tick counts stays right when GetTickCount wraps. With a timeout
// of 1000 and a poll of 200, there are about six tests.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(pollMs);
  }
}

std::vector<HWND> TopLevelWindows(DWORD processId, bool visibleOnly) {
  Search search{processId, visibleOnly, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it; grandchildren are not
  // included.
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

std::string ClassOf(HWND window) {
  char name[256] = {0};
  // A failed call gives length 0 and so an empty name; names are read with the ANSI call, so they
  // compare with plain ASCII literals.
  const int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string TextOf(HWND window) {
  if (textsAreUtf16) {
    DWORD_PTR length = 0;
    // A window that does not answer in time gives an empty text, the same as a control that has no
    // text.
    if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &length) == 0)
      return std::string();
    // Room to spare: a text that grew in between is not cut.
    std::wstring text(static_cast<std::size_t>(length) + 4096, L'\0');
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                            kAnswerTimeoutMs, &copied) == 0)
      return std::string();
    // Cut at the first zero, because the buffer is much larger than the text that was copied into
    // it.
    text.resize(wcslen(text.c_str()));
    return GbkOfWide(text);
  }
  DWORD_PTR length = 0;
  if (SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &length) == 0)
    return std::string();
  // Across processes Wine may count in characters, not bytes: leave room for
  // two bytes a character and take the text up to its zero byte.
  std::string text(static_cast<std::size_t>(length) * 2 + 16, '\0');
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                          kAnswerTimeoutMs, &copied) == 0)
    return std::string();
  text.resize(std::strlen(text.c_str()));
  return text;
}

LONG StyleOf(HWND window) { return GetWindowLongA(window, GWL_STYLE); }
LONG ExStyleOf(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }
bool IsShown(HWND window) { return IsWindowVisible(window) != FALSE; }

RECT OuterRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// With two points, MapWindowPoints maps both the top-left and the bottom-right corner from screen
// coordinates to the parent's client coordinates.
RECT RectInParent(HWND child) {
  RECT rect = OuterRect(child);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND FindTopLevel(DWORD processId, const std::string& className, const std::string* title) {
  // Only visible windows are searched, and a title is read only from a window whose class already
  // matches, so other windows are not sent WM_GETTEXT.
  for (HWND window : TopLevelWindows(processId, true))
    if (ClassOf(window) == className && (title == nullptr || TextOf(window) == *title)) return window;
  return nullptr;
}

// "#32770" is the system dialog class, so any visible dialog of the process counts, not only a
// MessageBox; the first one in z-order wins.
HWND FindMessageBox(DWORD processId) { return FindTopLevel(processId, "#32770"); }

MessageBoxView ReadMessageBox(HWND box) {
  MessageBoxView view;
  view.box = box;
  view.caption = TextOf(box);
  // An SS_ICON static only sets iconShown when it is visible; among the other visible statics, the
  // last one in child order with a non-empty text gives the text; only visible buttons are listed.
  for (HWND child : Children(box)) {
    const std::string kind = ClassOf(child);
    const LONG style = StyleOf(child);
    if (kind == "Static") {
      if ((style & SS_TYPEMASK) == SS_ICON) {
        view.iconShown = view.iconShown || IsShown(child);
      } else if (IsShown(child)) {
        const std::string text = TextOf(child);
        if (!text.empty()) view.text = text;
      }
    } else if (kind == "Button" && IsShown(child)) {
      view.buttons.push_back({child, TextOf(child)});
    }
  }
  return view;
}

std::vector<int> IconSizesInExecutable(const std::string& exePath, const char* iconName) {
  std::vector<int> sizes;
  HMODULE module = LoadLibraryExA(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return sizes;
  HRSRC group = FindResourceA(module, iconName, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  HGLOBAL loaded = group != nullptr ? LoadResource(module, group) : nullptr;
  const auto* bytes = static_cast<const unsigned char*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  const DWORD length = group != nullptr ? SizeofResource(module, group) : 0;
  // A header of three words, then one 14-byte entry per image, width first
  // (0 stands for 256).
  if (bytes != nullptr && length >= 6) {
    // The image count is the header's third little-endian word. With a count of 3 and a length of
    // 48, 6+14*3=48 fits, so all three widths are read; a shorter resource stops after its last
    // whole entry.
    const int count = bytes[4] | (bytes[5] << 8);
    for (int i = 0; i < count && 6u + 14u * (i + 1) <= length; ++i) {
      const int width = bytes[6 + 14 * i];
      sizes.push_back(width == 0 ? 256 : width);
    }
  }
  FreeLibrary(module);
  return sizes;
}

HICON LoadIconFromExecutable(const std::string& exePath, const char* iconName, int size) {
  // Loaded as a data file, so no code of the executable runs; `size` is used for both width and
  // height.
  HMODULE module = LoadLibraryExA(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return nullptr;
  // Not shared: the icon outlives the module it came from.
  HICON icon = static_cast<HICON>(LoadImageA(module, iconName, IMAGE_ICON, size, size, 0));
  FreeLibrary(module);
  return icon;
}

namespace {

// 32-bit pixels of a device-independent picture, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  // Masks off the top byte so that only the three colour bytes compare; rows follow y*width+x
  // because Capture asks for a top-down bitmap.
  DWORD At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

// Copies a rectangle of a device context into a 32-bit DIB section and from there into the vector;
// if the DC or the bitmap cannot be made, the pixels stay all zero.
Picture Capture(HDC source, int x, int y, int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for a top-down bitmap, which matches Picture's top-row-first order.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    // Makes sure the BitBlt has finished writing into the DIB bits before memcpy reads them.
    GdiFlush();
    std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * sizeof(DWORD));
    // Puts the old bitmap back, so that the DIB section is no longer selected when it is deleted.
    SelectObject(memory, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  return picture;
}

// The icon drawn on a plain background of `colour`.
Picture IconOn(HICON icon, int size, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // A bitmap compatible with the screen, so the icon is drawn in the same format as the screen
  // capture it is later compared with.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, size, size};
  FillRect(memory, &all, brush);
  DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  Picture picture = Capture(memory, 0, 0, size, size);
  SelectObject(memory, old);
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

// Each of the three colour bytes may differ by at most 8: 0x102030 and 0x182838 are near (8, 8,
// 8), but 0x102030 and 0x192030 are not (9).
bool Near(DWORD a, DWORD b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (da > 8 || da < -8) return false;
  }
  return true;
}

}  // namespace

// Compares the icon's opaque pixels, using Near against the picture drawn on black, with every
// placement of the icon inside the captured area, row by row; the first placement where all of
// them match gives true. An icon with no opaque pixel, or an area smaller than `size`, gives
// false.
bool ScreenShowsIcon(HICON icon, int size, const RECT& area) {
  if (icon == nullptr) return false;
  // Opaque pixels are those that look the same on black and on white.
  const Picture onBlack = IconOn(icon, size, RGB(0, 0, 0));
  const Picture onWhite = IconOn(icon, size, RGB(255, 255, 255));
  std::vector<std::pair<int, int>> opaque;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (onBlack.At(x, y) == onWhite.At(x, y)) opaque.emplace_back(x, y);
  if (opaque.empty()) return false;

  HDC screen = GetDC(nullptr);
  const Picture shown = Capture(screen, area.left, area.top, area.right - area.left, area.bottom - area.top);
  ReleaseDC(nullptr, screen);
  // Every top-left corner is tried, so the cost grows with the area times the number of opaque
  // pixels.
  for (int top = 0; top + size <= shown.height; ++top)
    for (int left = 0; left + size <= shown.width; ++left) {
      bool all = true;
      for (const auto& [x, y] : opaque)
        if (!Near(shown.At(left + x, top + y), onBlack.At(x, y))) {
          all = false;
          break;
        }
      if (all) return true;
    }
  return false;
}

COLORREF ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

void MoveMouse(POINT to) { SetCursorPos(to.x, to.y); }

void Press(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void Close(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool TakeScreenshot(const std::string& name, const RECT& area, int margin, DWORD timeoutMs) {
  const char* folder = std::getenv("KORVANE_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') return false;
  const std::string base = WindowsPath(folder) + "\\" + name;
  const std::string picture = base + ".png";
  const std::string request = base + ".request";
  // The old picture is deleted first, so a PNG left over from an earlier run cannot end the wait
  // at once.
  DeleteFileA(picture.c_str());
  // Only the left and top edges are clamped to 0. For example, area (100,50)-(300,150) with a
  // margin of 16 gives left 84 and top 34, and the geometry "232x132+84+34".
  const LONG left = area.left - margin > 0 ? area.left - margin : 0;
  const LONG top = area.top - margin > 0 ? area.top - margin : 0;
  char geometry[64];
  std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld\n", area.right + margin - left,
                area.bottom + margin - top, left, top);
  // Written aside and renamed, so that the watcher never reads half a request.
  const std::string partial = request + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs(geometry, out);
  std::fclose(out);
  if (MoveFileExA(partial.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING) == FALSE) return false;
  // The wait ends only when the picture exists and the request file is gone; it polls every 250
  // ms.
  return WaitFor([&] { return FileExists(picture) && !FileExists(request); }, timeoutMs, 250);
}

}  // namespace gui
