/*
 * Checks the DPI lookup and the skin's DPI-dependent sizes against fixed tables. The first test
 * sets the three DPI answers of a SimulatedWindows. It then checks both the DPI that WindowDpi
 * returns for window handle 77 and the calls it made, so the order in which sources are asked is
 * tested too. The second test compares every field of ButtonMetricsAtDpi, and FrameWidthAtDpi, at
 * five DPI values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_scale.h"
#include "app/skin_rules.h"
#include "support/simulated_windows.h"

namespace {

TEST(WindowDpi, TakesTheBestSourceThisWindowsHas) {
  struct Case {
    const char* windows;
    std::uint32_t window, monitor, system;
    std::uint32_t dpi;
    std::size_t asked;  // how many sources were asked
  };
  // A zero answer sends WindowDpi on to the next source. When all three answer zero the result is
  // 96, as the last row shows.
  const Case cases[] = {
      {"Windows 10 on a 150 % monitor", 144, 144, 96, 144, 1},
      {"Windows 10, window moved to a 100 % monitor", 96, 96, 144, 96, 1},
      {"Windows 8.1: no GetDpiForWindow", 0, 120, 96, 120, 2},
      {"Windows 7: the system DPI only", 0, 0, 144, 144, 3},
      {"nothing answers", 0, 0, 0, 96, 3},
  };
  for (const Case& c : cases) {
    SimulatedWindows windows;
    windows.windowDpi = c.window;
    windows.monitorDpi = c.monitor;
    windows.systemDpi = c.system;
    EXPECT_EQ(WindowDpi(77), c.dpi) << c.windows;
    const std::vector<std::string> expected = {"GetDpiForWindow 77", "GetDpiForMonitor 77", "GetDeviceCaps LOGPIXELSX"};
    // Only the first `asked` names of the fixed order may appear, so a source that answers ends
    // the lookup. At 144 from the window, the monitor and the system are never asked.
    EXPECT_EQ(windows.calls, std::vector<std::string>(expected.begin(), expected.begin() + c.asked)) << c.windows;
  }
}

TEST(SkinMetrics, TheSkinsSizesGrowWithTheDpiAndStayTodaysAt96) {
  struct Case {
    std::uint32_t dpi;
    ButtonMetrics metrics;
    std::int32_t frame;
  };
  // Each field is scaled and rounded on its own. Corner 7 becomes 8.75, rounded to 9, at 120 and
  // 10.5, rounded to 11, at 144. The line of 1 stays 1 at 120 (1.25) and only becomes 2 at 144
  // (1.5).
  const Case cases[] = {
      {96, {7, 1, 2, 5, 3, 1, 6, 3, 1}, 1},
      {120, {9, 1, 3, 6, 4, 1, 8, 4, 1}, 1},
      {144, {11, 2, 3, 8, 5, 2, 9, 5, 2}, 2},
      {192, {14, 2, 4, 10, 6, 2, 12, 6, 2}, 2},
      {72, {5, 1, 2, 4, 2, 1, 5, 2, 1}, 1},  // below 96 a line stays one pixel
  };
  for (const Case& c : cases) {
    const ButtonMetrics got = ButtonMetricsAtDpi(c.dpi);
    // Tags every failure below with the DPI, since the field checks carry no message of their own.
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(got.corner, c.metrics.corner);
    EXPECT_EQ(got.line, c.metrics.line);
    EXPECT_EQ(got.focusInset, c.metrics.focusInset);
    EXPECT_EQ(got.focusCorner, c.metrics.focusCorner);
    EXPECT_EQ(got.glossInset, c.metrics.glossInset);
    EXPECT_EQ(got.glossTop, c.metrics.glossTop);
    EXPECT_EQ(got.captionMarginX, c.metrics.captionMarginX);
    EXPECT_EQ(got.captionMarginY, c.metrics.captionMarginY);
    EXPECT_EQ(got.pressedShift, c.metrics.pressedShift);
    EXPECT_EQ(FrameWidthAtDpi(c.dpi), c.frame);
  }
}

}  // namespace
