#include "app/display_scale.h"

#include "app/window_layout.h"

std::uint32_t WindowDpi(NativeHandle window) {
  if (const std::uint32_t own = Sys().DpiOfWindow(window)) return own;
  if (const std::uint32_t monitor = Sys().DpiOfMonitorOf(window)) return monitor;
  if (const std::uint32_t system = Sys().SystemDpi()) return system;
  return kBaseDpi;
}
