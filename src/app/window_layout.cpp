/*
 * Turns MainWindow's fixed 96-DPI layout into pixel places and sizes at a given DPI, and centres
 * the window on a screen or monitor area.
 */
#include "app/window_layout.h"

WindowOrigin CentredOrigin(std::int32_t screenWidth, std::int32_t screenHeight) {
  return {(screenWidth - kMainWindowWidth) / 2, (screenHeight - kMainWindowHeight) / 2};
}

std::int32_t ScaleForDpi(std::int32_t value, std::uint32_t dpi) {
  // Widened to 64 bits so that value times dpi cannot overflow.
  const std::int64_t scaled = static_cast<std::int64_t>(value) * dpi;
  const std::int64_t half = kBaseDpi / 2;
  // Rounds the magnitude so that halves go away from zero: 713 at 144 DPI gives 102672, plus 48,
  // over 96, which is 1070.
  return static_cast<std::int32_t>(scaled >= 0 ? (scaled + half) / kBaseDpi : -((-scaled + half) / kBaseDpi));
}

ControlPlace PlaceAtDpi(const ControlLayout& layout, std::uint32_t dpi) {
  return {ScaleForDpi(layout.x, dpi), ScaleForDpi(layout.y, dpi), ScaleForDpi(layout.width, dpi),
          ScaleForDpi(layout.height, dpi)};
}

WindowSize MainWindowSizeAtDpi(std::uint32_t dpi) {
  return {ScaleForDpi(kMainWindowWidth, dpi), ScaleForDpi(kMainWindowHeight, dpi)};
}

WindowOrigin CentredOn(const MonitorArea& monitor, WindowSize size) {
  return {monitor.left + (monitor.width - size.width) / 2, monitor.top + (monitor.height - size.height) / 2};
}
