#include "app/keyboard_navigation.h"

#include <algorithm>

std::array<std::size_t, kButtonCount> ButtonsInScreenOrder() {
  std::array<std::size_t, kButtonCount> rows{};
  std::size_t count = 0;
  for (std::size_t row = 0; row < kControlLayout.size() && count < rows.size(); ++row) {
    if (kControlLayout[row].kind != ControlKind::PushButton) continue;
    // Insertion by place: five buttons need no more.
    const ControlLayout& button = kControlLayout[row];
    std::size_t at = count++;
    for (; at > 0; --at) {
      const ControlLayout& before = kControlLayout[rows[at - 1]];
      if (before.y < button.y || (before.y == button.y && before.x < button.x)) break;
      rows[at] = rows[at - 1];
    }
    rows[at] = row;
  }
  return rows;
}

namespace {

bool IsButton(std::optional<std::size_t> row) {
  return row && *row < kControlLayout.size() && kControlLayout[*row].kind == ControlKind::PushButton;
}

}  // namespace

std::optional<std::size_t> FocusAfter(std::optional<std::size_t> focused, const KeyPress& press) {
  if (press.control || press.key == NavigationKey::Other) return std::nullopt;
  bool forward = true;
  switch (press.key) {
    case NavigationKey::Tab:
      forward = !press.shift;
      break;
    case NavigationKey::Right:
    case NavigationKey::Down:
    case NavigationKey::Left:
    case NavigationKey::Up:
      // In the status box the arrows are its own.
      if (focused && !IsButton(focused)) return std::nullopt;
      forward = press.key == NavigationKey::Right || press.key == NavigationKey::Down;
      break;
    default:
      return std::nullopt;
  }
  const std::array<std::size_t, kButtonCount> order = ButtonsInScreenOrder();
  const auto at = IsButton(focused) ? std::find(order.begin(), order.end(), *focused) : order.end();
  if (at == order.end()) return forward ? order.front() : order.back();
  const std::size_t index = static_cast<std::size_t>(at - order.begin());
  return order[forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size()];
}

std::optional<ShellEvent> EventForEnter(std::optional<std::size_t> focused) {
  if (!IsButton(focused)) return std::nullopt;
  return kControlLayout[*focused].event;
}
