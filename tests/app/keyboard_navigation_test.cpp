/*
 * Checks keyboard focus in the main window against kControlLayout. It covers the order in which
 * the buttons are read on screen, and where Tab, Shift+Tab and the arrows move the focus from each
 * control or from no focus. It also covers which button event Enter raises. Controls are addressed
 * by their row in kControlLayout; RowOf and NameOf translate between the names in the case tables
 * and those rows, with std::nullopt meaning no focus.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/keyboard_navigation.h"

namespace {

// Null gives std::nullopt for no focus. A name missing from the layout fails the test but still
// returns std::nullopt, so the case runs on and reports its own mismatch as well.
std::optional<std::size_t> RowOf(const char* name) {
  if (name == nullptr) return std::nullopt;
  for (std::size_t row = 0; row < kControlLayout.size(); ++row)
    if (std::string(kControlLayout[row].name) == name) return row;
  ADD_FAILURE() << "no control " << name;
  return std::nullopt;
}

// Shows an empty row as "(none)", the same word the case loop uses for a null target.
std::string NameOf(std::optional<std::size_t> row) { return row ? kControlLayout[*row].name : "(none)"; }

TEST(Keyboard, TheButtonsAreReadLeftToRightNotInStackingOrder) {
  std::string order;
  for (std::size_t row : ButtonsInScreenOrder()) order += std::string(kControlLayout[row].name) + " ";
  // 按钮3 comes before 按钮2, so the screen order is not the order of kControlLayout; the layout test
  // places 按钮3 at x 138 and 按钮2 at x 268.
  EXPECT_EQ(order, "按钮1 按钮3 按钮2 按钮4 按钮5 ");
}

TEST(Keyboard, TabAndTheArrowsMoveThroughTheButtonsAndWrapAtBothEnds) {
  // The third field is control, as the failure message reads it. A Tab with control set is not the
  // shell's key.
  const KeyPress tab{NavigationKey::Tab, false, false};
  const KeyPress shiftTab{NavigationKey::Tab, true, false};
  const KeyPress right{NavigationKey::Right, false, false};
  const KeyPress down{NavigationKey::Down, false, false};
  const KeyPress left{NavigationKey::Left, false, false};
  const KeyPress up{NavigationKey::Up, false, false};
  struct Case {
    const char* from;  // null: no control has the focus
    KeyPress press;
    const char* to;    // null: the key is not the shell's
  };
  // Right and Down move like Tab, and Left and Up like Shift+Tab, along the same screen order and
  // wrapping. With no focus they land on the first or the last button.
  const Case cases[] = {
      {nullptr, tab, "按钮1"},       // the first Tab after start
      {nullptr, shiftTab, "按钮5"},
      {"按钮1", tab, "按钮3"},
      {"按钮3", tab, "按钮2"},
      {"按钮2", tab, "按钮4"},
      {"按钮4", tab, "按钮5"},
      {"按钮5", tab, "按钮1"},       // forward wrap
      {"按钮1", shiftTab, "按钮5"},  // backward wrap
      {"按钮5", shiftTab, "按钮4"},
      {"按钮2", shiftTab, "按钮3"},
      {"按钮3", shiftTab, "按钮1"},
      {"编辑框1", tab, "按钮1"},     // the status box is no stop: Tab leaves it for the buttons
      {"编辑框1", shiftTab, "按钮5"},
      {"按钮3", right, "按钮2"},
      {"按钮3", down, "按钮2"},
      {"按钮3", left, "按钮1"},
      {"按钮3", up, "按钮1"},
      {"按钮5", right, "按钮1"},
      {"按钮1", left, "按钮5"},
      {nullptr, right, "按钮1"},
      {nullptr, left, "按钮5"},
      {"编辑框1", left, nullptr},    // the caret's keys in the status box
      {"编辑框1", down, nullptr},
      {"按钮1", {NavigationKey::Tab, false, true}, nullptr},  // Ctrl+Tab, Alt+Tab
      {"按钮1", {NavigationKey::Other, false, false}, nullptr},
      {nullptr, {NavigationKey::Other, true, false}, nullptr},
  };
  for (const Case& c : cases) {
    // A null target is compared as "(none)", which is what FocusAfter's std::nullopt prints as.
    const std::optional<std::size_t> next = FocusAfter(RowOf(c.from), c.press);
    EXPECT_EQ(NameOf(next), c.to != nullptr ? c.to : "(none)")
        << "from " << (c.from ? c.from : "(none)") << " key " << static_cast<int>(c.press.key)
        << (c.press.shift ? " +shift" : "") << (c.press.control ? " +ctrl" : "");
  }
}

// Five Tabs cover the five buttons, so the walk must come back to 按钮1. Five Shift+Tabs must then
// visit the same buttons in reverse.
TEST(Keyboard, TabFiveTimesComesBackAndShiftTabRetracesTheWay) {
  std::optional<std::size_t> focus = RowOf("按钮1");
  std::string way;
  for (int step = 0; step < 5; ++step) {
    focus = FocusAfter(focus, {NavigationKey::Tab, false, false});
    way += NameOf(focus) + " ";
  }
  EXPECT_EQ(way, "按钮3 按钮2 按钮4 按钮5 按钮1 ");
  way.clear();
  for (int step = 0; step < 5; ++step) {
    focus = FocusAfter(focus, {NavigationKey::Tab, true, false});
    way += NameOf(focus) + " ";
  }
  EXPECT_EQ(way, "按钮5 按钮4 按钮2 按钮3 按钮1 ");
}

TEST(Keyboard, EnterPressesTheFocusedButtonOnly) {
  struct Case {
    const char* focused;
    std::optional<ShellEvent> event;
  };
  const Case cases[] = {
      {"按钮1", ShellEvent::Button1Clicked}, {"按钮2", ShellEvent::Button2Clicked},
      {"按钮3", ShellEvent::Button3Clicked}, {"按钮4", ShellEvent::Button4Clicked},
      {"按钮5", ShellEvent::Button5Clicked},
      {nullptr, std::nullopt},    // at start: Enter by habit starts or stops nothing
      {"编辑框1", std::nullopt},  // a click in the status box
      {"时钟1", std::nullopt},
  };
  // Rows that are not buttons, a timer among them, give no event.
  for (const Case& c : cases) EXPECT_EQ(EventForEnter(RowOf(c.focused)), c.event) << (c.focused ? c.focused : "(none)");
  // kControlLayout.size() is one past the last row, so EventForEnter must check the range rather
  // than index the table.
  EXPECT_EQ(EventForEnter(kControlLayout.size()), std::nullopt) << "a row past the layout";
}

}  // namespace
