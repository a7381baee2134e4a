/*
 * Checks the rules behind message boxes and timers. It covers the style a box gets, how a box's
 * result becomes an answer, and how ShowMessage and ConfirmWithOk treat a box that was not shown.
 * It also covers what a new period does to a timer. RecordingUi answers ShowMessage from its
 * queue, so no real box appears.
 */
#include <gtest/gtest.h>

#include "app/user_interface_rules.h"
#include "support/recording_ui.h"

namespace {

TEST(MessageBoxStyle, TaskModalUnlessSystemModal) {
  // 0x2000 is added to every style unless 0x1000 is already set, in which case the flags pass
  // through unchanged; 49 gives 0x2031.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {0, 0x2000}, {16, 0x2010}, {48, 0x2030}, {49, 0x2031}, {64, 0x2040}, {0x1000, 0x1000}, {0x1030, 0x1030},
  };
  for (const auto& [flags, style] : cases) EXPECT_EQ(MessageBoxStyleFor(flags), style) << flags;
}

TEST(MessageBoxAnswer, MapsButtonIdsAndFailureToAnswers) {
  // Ids 1 to 7 map to answers 0 to 6. The ids 0 and -1 and any id above 7 also give 0, the same
  // answer as id 1.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {0, 0}, {8, 0}, {-1, 0},
  };
  for (const auto& [result, answer] : cases) EXPECT_EQ(AnswerForMessageBoxResult(result), answer) << result;
}

TEST(MessageBoxAnswer, OnlyTheShellSeamTellsAFailedBoxApart) {
  // Unlike AnswerForMessageBoxResult, 0 and -1 give kAnswerNotShown here, while 1 to 7 give the
  // same answers.
  EXPECT_EQ(AnswerOrNotShown(0), kAnswerNotShown);
  EXPECT_EQ(AnswerOrNotShown(-1), kAnswerNotShown);
  for (std::int32_t result = 1; result <= 7; ++result)
    EXPECT_EQ(AnswerOrNotShown(result), AnswerForMessageBoxResult(result)) << result;
}

TEST(ConfirmWithOk, IsTrueOnlyForARealOkWhileShowMessageTakesAFailedBoxForOk) {
  struct Case {
    std::int32_t answer;
    std::int32_t shown;  // what ShowMessage gives
    bool confirmed;      // what ConfirmWithOk gives
  };
  const Case cases[] = {
      {kAnswerOk, kAnswerOk, true},
      {kAnswerCancel, kAnswerCancel, false},
      {kAnswerNotShown, kAnswerOk, false},
  };
  for (const auto& c : cases) {
    RecordingUi ui;
    // Three answers for the three boxes of one case: two ShowMessage calls and one ConfirmWithOk.
    ui.QueueAnswers({c.answer, c.answer, c.answer});
    EXPECT_EQ(ShowMessage("正文", 49, "标题"), c.shown) << c.answer;
    EXPECT_EQ(ShowMessage("正文", 0), c.shown) << c.answer;
    EXPECT_EQ(ConfirmWithOk("正文", 49, "标题"), c.confirmed) << c.answer;
    // ConfirmWithOk passes its flags and caption on to the box unchanged.
    EXPECT_EQ(ui.messages.back().flags, 49);
    EXPECT_EQ(ui.messages.back().caption, "标题");
  }
}

struct TimerCase {
  TimerState before;
  std::int32_t period;
  TimerState after;
  bool kill;
  bool start;
};

TEST(TimerPeriod, FollowsTheShellRules) {
  // A running timer is killed when its period changes, and a timer is started when the new period
  // is positive and it is not already running at that period. An unchanged period changes nothing,
  // and a negative period is stored as 0.
  const TimerCase cases[] = {
      {{0, false}, 100, {100, true}, false, true},
      {{100, true}, 100, {100, true}, false, false},  // same period keeps the rhythm
      {{100, true}, 0, {0, false}, true, false},
      {{100, true}, -5, {0, false}, true, false},     // negative counts as 0
      {{0, false}, -5, {0, false}, false, false},
      {{100, true}, 250, {250, true}, true, true},
  };
  for (const auto& c : cases) {
    TimerState state = c.before;
    const TimerChange change = ApplyTimerPeriod(state, c.period);
    EXPECT_EQ(state.period, c.after.period);
    EXPECT_EQ(state.running, c.after.running);
    EXPECT_EQ(change.kill, c.kill);
    EXPECT_EQ(change.start, c.start);
  }
}

}  // namespace
