#include "app/window_system_win.h"

#include <ole2.h>

void Win32WindowSystem::InitializeOle() { OleInitialize(nullptr); }

bool Win32WindowSystem::LoadMainWindow() { return window_.Load(); }

bool Win32WindowSystem::MainWindowExists() { return window_.Handle() != nullptr && IsWindow(window_.Handle()); }

void Win32WindowSystem::ShowMainWindow() { window_.Show(); }

void Win32WindowSystem::RunMessageLoop() {
  window_.MessageLoopStarted();
  MSG message{};
  // GetMessageW gives 0 for WM_QUIT and -1 when it fails; both end the loop.
  // Wide, as the windows are: typed characters reach them as UTF-16.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window_.TakeKeyboardMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32WindowSystem::UninitializeOle() { OleUninitialize(); }
