/*
 * Logs each user-interface call of the code under test, in order, into events and the per-kind
 * lists, and answers message boxes from a queue that the test fills. The constructor installs the
 * object as the current interface and the destructor removes it, so the object must outlive the
 * code under test. The destructor also fails the test if queued answers were never used. Box and
 * Shown turn recorded boxes into strings so a whole sequence compares at once.
 */
#include "support/recording_ui.h"

#include <gtest/gtest.h>

RecordingUi::RecordingUi() { InstallUserInterface(this); }

RecordingUi::~RecordingUi() {
  InstallUserInterface(nullptr);
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " queued answer(s) were never asked for";
}

void RecordingUi::QueueAnswers(std::initializer_list<std::int32_t> answers) {
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

std::int32_t RecordingUi::ShowMessage(TextView text, std::int32_t flags, TextView caption, NativeHandle owner) {
  EXPECT_EQ(owner, 0u) << "message boxes of the handlers have no owner";
  messages.push_back({std::string(text), flags, std::string(caption)});
  events.push_back("message " + std::string(text));
  // The hook runs after the box is logged and before its answer is taken, so events it causes land
  // between this box and the next.
  if (whileMessageOpen) whileMessageOpen();
  // Queued answers still come first; okToEveryBox only covers an empty queue.
  if (answers_.empty() && okToEveryBox) return kAnswerOk;
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected message box: " << std::string(text);
    return kAnswerOk;
  }
  const std::int32_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingUi::SetWaitCursor() {
  events.push_back("wait cursor");
  waitCursorShown = true;
}

void RecordingUi::RestoreCursor() {
  events.push_back("restore cursor");
  waitCursorShown = false;
}

void RecordingUi::SetTimerPeriod(TimerId timer, std::int32_t period) {
  const bool second = timer == TimerId::Clock2;
  events.push_back(std::string(second ? "timer2 " : "timer1 ") + std::to_string(period));
  // Any timer other than Clock2 updates clock1.
  ApplyTimerPeriod(second ? clock2 : clock1, period);
}

void RecordingUi::SetStatusText(TextView text) {
  events.push_back("status");
  statusTexts.emplace_back(text);
}

std::string Box(const std::string& text, std::int32_t flags, const std::string& caption) {
  return std::to_string(flags) + " " + caption + ": " + text;
}

std::vector<std::string> Shown(const RecordingUi& ui) {
  std::vector<std::string> boxes;
  for (const ShownMessage& m : ui.messages) boxes.push_back(Box(m.text, m.flags, m.caption));
  return boxes;
}
