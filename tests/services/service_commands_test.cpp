/*
 * Drives the four service buttons (按钮1 to 按钮4) against a simulated service manager. For each
 * button it checks which service names are opened, which start or stop requests are sent, the
 * state each service ends in, and the wait and restore cursor events. Every command runs once per
 * scenario with a fresh SimulatedWindows and RecordingUi, so nothing carries over between cases.
 * The click reads the listener name from the global listenerServiceName, so tests set it first, or
 * leave it empty to check the behaviour before discovery.
 */
#include "services/service_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/program_values.h"
#include "support/recording_ui.h"
#include "support/service_names.h"
#include "support/simulated_windows.h"

namespace {


// One button: the function its click runs, the two services it acts on in that order, and whether
// it starts or stops them.
struct Command {
  const char* button;
  void (*run)();
  std::string first;
  std::string second;
  bool starts;  // else stops
};

// Indexes 2 and 3 must stay the Oracle commands, because the second test takes them by position.
const Command kCommands[] = {
    {"按钮1", StartSqlServices, "MSSQLSERVER", "MSSQL$SQLEXPRESS", true},
    {"按钮3", StopSqlServices, "MSSQLSERVER", "MSSQL$SQLEXPRESS", false},
    {"按钮2", StartOracleServices, kListener, "OracleServiceORCL", true},
    {"按钮4", StopOracleServices, kListener, "OracleServiceORCL", false},
};

// The state in which the command's request changes the service.
std::int32_t Actionable(const Command& command) { return command.starts ? kSimStopped : kSimRunning; }
// The state in which the command has nothing to change: running for a start, stopped for a stop.
std::int32_t AlreadyThere(const Command& command) { return command.starts ? kSimRunning : kSimStopped; }

struct Scenario {
  const char* what;
  bool firstPresent;
  bool secondPresent;
  bool alreadyThere;  // the services are already in the state asked for
  bool elevated;
  // True only when both services are present and the process is elevated. Being already in the
  // asked-for state still restores the cursor, while a missing service or a refused request leaves
  // the wait cursor up.
  bool restored;
};

const Scenario kScenarios[] = {
    {"both handed to Windows", true, true, false, true, true},
    {"both already there: still handed over", true, true, true, true, true},
    {"first missing: second still asked", false, true, false, true, false},
    {"second missing", true, false, false, true, false},
    {"not elevated", true, true, false, false, false},
};

TEST(ServiceCommands, EveryCommandInEveryScenario) {
  for (const Command& command : kCommands) {
    for (const Scenario& s : kScenarios) {
      SCOPED_TRACE(std::string(command.button) + ": " + s.what);
      SimulatedWindows windows;
      RecordingUi ui;
      // Set on every pass because the click reads the global name; left empty, the Oracle commands
      // open an empty name, as the second test shows.
      listenerServiceName = kListener;
      windows.elevated = s.elevated;
      // Already-there cases begin in the target state (e.g. running services for a start); the
      // others begin where the request changes them.
      const std::int32_t before = s.alreadyThere ? AlreadyThere(command) : Actionable(command);
      if (s.firstPresent) windows.serviceManager.AddService(command.first, before);
      if (s.secondPresent) windows.serviceManager.AddService(command.second, before);

      command.run();

      const SimulatedServiceManager& manager = windows.serviceManager;
      // A stop first asks for each service's dependents, and for a SQL
      // Server instance whether its Agent runs.
      const bool sql = command.first == "MSSQLSERVER";
      // The names opened are the same in every scenario: each name is opened even when its service
      // is missing or the process is not elevated. For a stop, each service's first open and, for
      // SQL, the Agent check come before the open that sends the stop.
      EXPECT_EQ(manager.namesOpened,
                (command.starts ? std::vector<std::string>{command.first, command.second}
                 : sql ? std::vector<std::string>{command.first, "SQLSERVERAGENT", command.first, command.second,
                                                  "SQLAgent$SQLEXPRESS", command.second}
                       : std::vector<std::string>{command.first, command.first, command.second, command.second}));
      // Control code 1 is the Windows stop control.
      const std::string request = command.starts ? "start " : "control 1 ";
      std::vector<std::string> expected;
      // When elevated, a request goes out for each present service, even one already in the
      // asked-for state; a missing first service does not keep the second from being asked.
      if (s.elevated && s.firstPresent) expected.push_back(request + command.first);
      if (s.elevated && s.secondPresent) expected.push_back(request + command.second);
      EXPECT_EQ(manager.requests, expected);
      // Example: an elevated start from stopped leaves start pending; already-there and
      // non-elevated cases leave the state they began in.
      const std::int32_t after = s.alreadyThere || !s.elevated ? before
                                 : command.starts              ? kSimStartPending
                                                               : kSimStopPending;
      if (s.firstPresent) {
        EXPECT_EQ(windows.serviceManager.StateOf(command.first), after);
      }
      if (s.secondPresent) {
        EXPECT_EQ(windows.serviceManager.StateOf(command.second), after);
      }
      const std::vector<std::string> cursor =
          s.restored ? std::vector<std::string>{"wait cursor", "restore cursor"} : std::vector<std::string>{"wait cursor"};
      EXPECT_EQ(ui.events, cursor);
    }
  }
}

TEST(ServiceCommands, BeforeDiscoveryTheOracleCommandsStillReachTheDatabase) {
  // listenerServiceName is not set here, so the listener is opened under the empty name and is not
  // found.
  const Command* oracle[] = {&kCommands[2], &kCommands[3]};
  for (const Command* command : oracle) {
    SCOPED_TRACE(command->button);
    SimulatedWindows windows;
    RecordingUi ui;
    windows.serviceManager.AddService("OracleServiceORCL", Actionable(*command));
    command->run();
    // A start opens the empty name once; a stop opens it twice, for dependents and then for the
    // stop, before the same pair for OracleServiceORCL.
    EXPECT_EQ(windows.serviceManager.namesOpened,
              (command->starts ? std::vector<std::string>{"", "OracleServiceORCL"}
                               : std::vector<std::string>{"", "", "OracleServiceORCL", "OracleServiceORCL"}));
    EXPECT_EQ(windows.serviceManager.requests,
              std::vector<std::string>{(command->starts ? "start " : "control 1 ") + std::string("OracleServiceORCL")});
    // The listener that was not found keeps the cursor waiting, yet the Oracle service is still
    // asked.
    EXPECT_EQ(ui.events, std::vector<std::string>{"wait cursor"});
  }
}

// Pressing 按钮2 before and after the name is set shows that each click takes the name afresh.
TEST(ServiceCommands, TheListenerNameIsReadAtTheClick) {
  SimulatedWindows windows;
  RecordingUi ui;
  windows.serviceManager.AddService("OracleServiceORCL", kSimStopped);
  windows.serviceManager.AddService(kListener, kSimStopped);
  // This click sees no listener name, so only OracleServiceORCL is started and the cursor stays
  // waiting.
  StartOracleServices();
  listenerServiceName = kListener;
  // This click sees the name, so the listener is started first, OracleServiceORCL is asked again
  // though already pending, and with both found the cursor is restored.
  StartOracleServices();
  EXPECT_EQ(windows.serviceManager.requests,
            (std::vector<std::string>{"start OracleServiceORCL", "start " + kListener, "start OracleServiceORCL"}));
  EXPECT_EQ(ui.events, (std::vector<std::string>{"wait cursor", "wait cursor", "restore cursor"}));
}

}  // namespace
