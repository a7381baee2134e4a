#include "platform/user_interface.h"

#include <cstdlib>

namespace {
UserInterface* installedUi = nullptr;
// Boxes open, one inside another's loop at most a few deep.
std::int32_t openBoxes = 0;

// Counts a box as open while it is shown.
struct OpenBox {
  OpenBox() { ++openBoxes; }
  ~OpenBox() { --openBoxes; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
};

std::int32_t Shown(TextView text, std::int32_t flags, TextView caption) {
  const OpenBox open;
  return Ui().ShowMessage(text, flags, caption, 0);
}
}  // namespace

UserInterface& Ui() {
  if (installedUi == nullptr) std::abort();  // no shell: a programming error
  return *installedUi;
}

void InstallUserInterface(UserInterface* ui) { installedUi = ui; }

std::int32_t ShowMessage(TextView text, std::int32_t flags) { return ShowMessage(text, flags, kDefaultMessageCaption); }

std::int32_t ShowMessage(TextView text, std::int32_t flags, TextView caption) {
  const std::int32_t answer = Shown(text, flags, caption);
  return answer == kAnswerNotShown ? kAnswerOk : answer;
}

bool ConfirmWithOk(TextView text, std::int32_t flags, TextView caption) {
  return Shown(text, flags, caption) == kAnswerOk;
}

bool MessageBoxOpen() { return openBoxes > 0; }
