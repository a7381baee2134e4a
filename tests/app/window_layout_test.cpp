/*
 * Checks the window geometry. It covers where the main window sits on the screen and how
 * ScaleForDpi rounds. It also covers where each control of kControlLayout lands and how large the
 * window is at several DPI values, and that scaled buttons never touch. Finally, CentredOn must
 * place the scaled window in the middle of any monitor. Every expected number is worked from the
 * unscaled layout and its 713 by 200 outer size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/window_layout.h"

namespace {

// The origin is (screen size - outer size) / 2 in integer division: (1024 - 713) / 2 = 155 and
// (768 - 200) / 2 = 284.
TEST(WindowPlace, CentresTheOuterSizeTruncatingTowardZero) {
  struct Case {
    std::int32_t screenWidth, screenHeight, left, top;
  };
  const Case cases[] = {
      {1024, 768, 155, 284},
      {1920, 1080, 603, 440},
      {1025, 769, 156, 284},  // odd remainders are dropped
      {713, 200, 0, 0},
      {600, 150, -56, -25},   // a smaller screen: -56.5 becomes -56, not -57
  };
  for (const Case& c : cases) {
    const WindowOrigin origin = CentredOrigin(c.screenWidth, c.screenHeight);
    EXPECT_EQ(origin.left, c.left) << c.screenWidth;
    EXPECT_EQ(origin.top, c.top) << c.screenHeight;
  }
}

}  // namespace

namespace {

struct Place {
  const char* name;
  std::int32_t x, y, width, height;
};

// Finds a control's row by name. A missing name fails the test and falls back to row 0, so the
// caller still gets a reference.
const ControlLayout& Row(const char* name) {
  for (const ControlLayout& layout : kControlLayout)
    if (std::string(layout.name) == name) return layout;
  ADD_FAILURE() << "no control " << name;
  return kControlLayout[0];
}

TEST(DisplayScale, RoundsLikeMulDivWithHalvesAwayFromZero) {
  struct Case {
    std::int32_t value;
    std::uint32_t dpi;
    std::int32_t scaled;
  };
  const Case cases[] = {
      {713, 96, 713},  {713, 120, 891},  // 891.25
      {713, 144, 1070},                  // 1069.5 rounds up
      {138, 120, 173},                   // 172.5
      {25, 144, 38},                     // 37.5
      {-8, 120, -10},  {-8, 144, -12},
      {-3, 144, -5},                     // -4.5 rounds away from zero, as MulDiv does
      {1, 72, 1},                        // 0.75
      {1, 48, 1},                        // 0.5
      {1, 47, 0},
      {0, 192, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

// Each value is scaled alone. At 120, 按钮3's x of 138 becomes 172.5, rounded to 173, and the outer
// size becomes 891 by 250.
TEST(DisplayScale, EveryControlAndTheOuterSizeScaleWithTheDpi) {
  struct Case {
    std::uint32_t dpi;
    std::int32_t outerWidth, outerHeight;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {96, 713, 200,
       {{"时钟2", 8, 8, 24, 16}, {"按钮5", 528, 8, 160, 48}, {"按钮4", 398, 8, 112, 48},
        {"按钮3", 138, 8, 112, 48}, {"按钮1", 8, 8, 112, 48}, {"编辑框1", -8, 60, 696, 112},
        {"按钮2", 268, 8, 112, 48}, {"时钟1", 0, 25, 24, 16}}},
      {120, 891, 250,
       {{"时钟2", 10, 10, 30, 20}, {"按钮5", 660, 10, 200, 60}, {"按钮4", 498, 10, 140, 60},
        {"按钮3", 173, 10, 140, 60}, {"按钮1", 10, 10, 140, 60}, {"编辑框1", -10, 75, 870, 140},
        {"按钮2", 335, 10, 140, 60}, {"时钟1", 0, 31, 30, 20}}},
      {144, 1070, 300,
       {{"时钟2", 12, 12, 36, 24}, {"按钮5", 792, 12, 240, 72}, {"按钮4", 597, 12, 168, 72},
        {"按钮3", 207, 12, 168, 72}, {"按钮1", 12, 12, 168, 72}, {"编辑框1", -12, 90, 1044, 168},
        {"按钮2", 402, 12, 168, 72}, {"时钟1", 0, 38, 36, 24}}},
      {192, 1426, 400,
       {{"时钟2", 16, 16, 48, 32}, {"按钮5", 1056, 16, 320, 96}, {"按钮4", 796, 16, 224, 96},
        {"按钮3", 276, 16, 224, 96}, {"按钮1", 16, 16, 224, 96}, {"编辑框1", -16, 120, 1392, 224},
        {"按钮2", 536, 16, 224, 96}, {"时钟1", 0, 50, 48, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const WindowSize outer = MainWindowSizeAtDpi(c.dpi);
    EXPECT_EQ(outer.width, c.outerWidth);
    EXPECT_EQ(outer.height, c.outerHeight);
    // Every case must name every control, so a row added to kControlLayout fails here until its
    // place is added.
    ASSERT_EQ(c.places.size(), kControlLayout.size());
    for (const Place& want : c.places) {
      const ControlPlace got = PlaceAtDpi(Row(want.name), c.dpi);
      EXPECT_EQ(got.x, want.x) << want.name;
      EXPECT_EQ(got.y, want.y) << want.name;
      EXPECT_EQ(got.width, want.width) << want.name;
      EXPECT_EQ(got.height, want.height) << want.name;
    }
  }
}

TEST(DisplayScale, TheButtonsKeepTheirGapsAndOrderAtEveryScale) {
  // Rounding each value alone must never make neighbours touch or overlap.
  for (std::uint32_t dpi : {96u, 120u, 144u, 168u, 192u, 240u, 288u}) {
    std::vector<ControlPlace> buttons;
    for (const ControlLayout& layout : kControlLayout)
      if (layout.kind == ControlKind::PushButton) buttons.push_back(PlaceAtDpi(layout, dpi));
    // Sorted by x because kControlLayout does not list the buttons in screen order.
    std::sort(buttons.begin(), buttons.end(), [](const ControlPlace& a, const ControlPlace& b) { return a.x < b.x; });
    for (std::size_t i = 1; i < buttons.size(); ++i)
      EXPECT_GT(buttons[i].x, buttons[i - 1].x + buttons[i - 1].width) << "dpi " << dpi << " button " << i;
    const WindowSize outer = MainWindowSizeAtDpi(dpi);
    // The last button's right edge must stay inside the scaled outer width.
    EXPECT_LT(buttons.back().x + buttons.back().width, outer.width) << dpi;
  }
}

TEST(DisplayScale, CentresTheScaledWindowOnItsMonitor) {
  struct Case {
    MonitorArea monitor;
    std::uint32_t dpi;
    std::int32_t left, top;
  };
  // The origin is the monitor's left and top plus (monitor size - scaled size) / 2, truncated. At
  // 144 on 1920 by 1080 this gives (1920 - 1070) / 2 = 425 and (1080 - 300) / 2 = 390.
  const Case cases[] = {
      {{0, 0, 1024, 768}, 96, 155, 284},          // the primary monitor at 96: CentredOrigin's place
      {{0, 0, 1920, 1080}, 144, 425, 390},
      {{1920, 0, 2560, 1440}, 192, 1920 + 567, 520},  // a second monitor to the right
      {{-1280, -200, 1280, 1024}, 120, -1280 + 194, -200 + 387},
      {{0, 0, 1024, 768}, 144, -23, 234},         // larger than the screen: truncated toward zero
  };
  for (const Case& c : cases) {
    const WindowOrigin origin = CentredOn(c.monitor, MainWindowSizeAtDpi(c.dpi));
    EXPECT_EQ(origin.left, c.left) << c.monitor.left << " at " << c.dpi;
    EXPECT_EQ(origin.top, c.top) << c.monitor.top << " at " << c.dpi;
  }
  // On a monitor at the origin and at kBaseDpi, CentredOn must agree with CentredOrigin, so the
  // two ways of centring cannot drift apart.
  const WindowOrigin primary = CentredOrigin(1024, 768);
  const WindowOrigin onMonitor = CentredOn({0, 0, 1024, 768}, MainWindowSizeAtDpi(kBaseDpi));
  EXPECT_EQ(onMonitor.left, primary.left);
  EXPECT_EQ(onMonitor.top, primary.top);
}

}  // namespace
