/*
 * Checks the global table that ties shell events to handlers. BindProgramHandlers must install the
 * program's eight handlers, and DeliverEvent must call only the handler bound to the delivered
 * event. The loading guard must count raises and lowers and drop every event while it is up.
 * Because the binding is global state, the fixture resets it before and after each test and clears
 * the shared `ran` log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event_binding.h"
#include "app/main_window_created.h"
#include "listener/listener_repair.h"
#include "services/owed_work.h"
#include "services/service_commands.h"
#include "services/status_report.h"

namespace {

// Log shared by the two test handlers. Each delivery that reaches one appends a word, so the order
// of deliveries can be compared.
std::vector<std::string> ran;
void Tick() { ran.push_back("tick"); }
void Click() { ran.push_back("click"); }

class EventBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventBinding();
    ran.clear();
  }
  void TearDown() override { ResetEventBinding(); }
};

TEST_F(EventBinding, TheToolBindsEachEventToItsHandler) {
  BindProgramHandlers();
  const std::pair<ShellEvent, EventHandler> table[] = {
      {ShellEvent::MainWindowCreated, &MainWindowCreated},
      {ShellEvent::Clock1Tick, &RefreshStatusReport},
      {ShellEvent::Clock2Tick, &StartDatabaseWhenStopped},
      {ShellEvent::Button1Clicked, &StartSqlServices},
      {ShellEvent::Button2Clicked, &StartOracleServices},
      {ShellEvent::Button3Clicked, &StopSqlServices},
      {ShellEvent::Button4Clicked, &StopOracleServices},
      {ShellEvent::Button5Clicked, &RepairListener},
  };
  // Compares the function pointers themselves, so a handler bound to the wrong event fails even
  // though it would run.
  for (const auto& [event, handler] : table)
    EXPECT_EQ(BoundHandler(event), handler) << "event " << static_cast<int>(event);
}

TEST_F(EventBinding, DeliversOnlyToTheBoundHandlerOfTheEvent) {
  BindHandler(ShellEvent::Clock1Tick, Tick);
  BindHandler(ShellEvent::Button5Clicked, Click);
  DeliverEvent(ShellEvent::Button5Clicked);
  DeliverEvent(ShellEvent::Clock2Tick);  // nothing bound: nothing happens
  DeliverEvent(ShellEvent::Clock1Tick);
  // Binding nullptr unbinds, so the next delivery must run nothing; that is why `ran` ends with a
  // single tick.
  BindHandler(ShellEvent::Clock1Tick, nullptr);
  DeliverEvent(ShellEvent::Clock1Tick);
  EXPECT_EQ(ran, (std::vector<std::string>{"click", "tick"}));
}

TEST_F(EventBinding, TheLoadingGuardDropsEventsUntilItIsDownAgain) {
  BindHandler(ShellEvent::Clock1Tick, Tick);
  // Two raises need two lowers; after the first lower the guard is still up.
  RaiseLoadingGuard();
  RaiseLoadingGuard();
  DeliverEvent(ShellEvent::Clock1Tick);
  LowerLoadingGuard();
  DeliverEvent(ShellEvent::Clock1Tick);  // still up: it counts
  EXPECT_TRUE(ran.empty()) << "an event while the guard is up must be dropped";
  LowerLoadingGuard();
  DeliverEvent(ShellEvent::Clock1Tick);
  EXPECT_EQ(ran.size(), 1u) << "dropped events are not delivered later";

  // Lowering a guard that is down must not let a later raise count for nothing.
  LowerLoadingGuard();
  // If the extra lower had driven the count below zero, this raise would only bring it back to
  // zero and the tick would get through.
  RaiseLoadingGuard();
  DeliverEvent(ShellEvent::Clock1Tick);
  EXPECT_EQ(ran.size(), 1u);
}

}  // namespace
