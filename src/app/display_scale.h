// The DPI a window is drawn for, from the best source this Windows has:
// the window's own DPI (Windows 10 1607), else its monitor's (Windows 8.1),
// else the system DPI, else 96.
#pragma once

#include <cstdint>

#include "platform/platform.h"

std::uint32_t WindowDpi(NativeHandle window);
