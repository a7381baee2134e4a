#include "platform/user_interface.h"

#include <cstdlib>

namespace {
UserInterface* installedUi = nullptr;
}  // namespace

UserInterface& Ui() {
  if (installedUi == nullptr) std::abort();  // no shell: a programming error
  return *installedUi;
}

void InstallUserInterface(UserInterface* ui) { installedUi = ui; }

std::int32_t ShowMessage(TextView text, std::int32_t flags) { return ShowMessage(text, flags, kDefaultMessageCaption); }

std::int32_t ShowMessage(TextView text, std::int32_t flags, TextView caption) {
  const std::int32_t answer = Ui().ShowMessage(text, flags, caption, 0);
  return answer == kAnswerNotShown ? kAnswerOk : answer;
}

bool ConfirmWithOk(TextView text, std::int32_t flags, TextView caption) {
  return Ui().ShowMessage(text, flags, caption, 0) == kAnswerOk;
}
