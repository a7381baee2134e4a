// The keyboard in MainWindow: which button the focus moves to, and what
// Enter presses. Windows' own dialog navigation follows the stacking order
// (按钮5, 按钮4, 按钮3, 按钮1, 按钮2), which the layout keeps; the user reads
// the buttons left to right, so the shell takes these keys itself and asks
// here.
//
// A focus is a row of kControlLayout, or none (the window itself has it).
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "app/window_layout.h"

constexpr std::size_t kButtonCount = 5;

// The rows of the push buttons in the order the user reads them on screen:
// top to bottom, then left to right.
std::array<std::size_t, kButtonCount> ButtonsInScreenOrder();

// The keys the shell may take; every other key goes the usual way.
enum class NavigationKey { Tab, Left, Right, Up, Down, Other };

struct KeyPress {
  NavigationKey key = NavigationKey::Other;
  bool shift = false;
  bool control = false;  // Ctrl or Alt held: the key belongs to someone else
};

// The row the focus moves to on `press`, or none when the shell leaves the
// key alone. Tab goes forward and Shift+Tab back through the buttons in
// screen order, wrapping at both ends; from the status box or from no
// focus, forward starts at the first button and back at the last. The
// arrows do the same from a button or from no focus (right and down
// forward); in the status box they move its caret.
std::optional<std::size_t> FocusAfter(std::optional<std::size_t> focused, const KeyPress& press);

// What Enter presses: the focused button's click, or nothing when no
// button has the focus (no button is the default one).
std::optional<ShellEvent> EventForEnter(std::optional<std::size_t> focused);
