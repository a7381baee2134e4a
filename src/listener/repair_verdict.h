// The verdict of a repair: one box, once the watch has decided everything
// (repair_watch.h), saying whether the listener and the database came back
// and the listener takes connections where it listens, or what went wrong.
#pragma once

#include <cstdint>
#include <vector>

#include "listener/listener_addresses.h"
#include "runtime/text.h"

// How a service the repair started came out.
enum class ServiceOutcome {
  Good,              // running (the listener: still running 3 s later)
  StoppedAfterStart,  // reported stopped after its start was handed to Windows
  NotStartedInTime,  // not running within 120 s
};

// How an address of the listener came out.
enum class AddressOutcome {
  Reachable,       // a connection was accepted while the listener ran
  Unreachable,     // the listener runs, but no connection was accepted (`error`)
  HeldByOther,     // accepted while the listener had stopped: another program listens there
  Free,            // the listener had stopped and nothing listens there
  NotResolved,     // the HOST resolves to nothing
  NotLocal,        // the HOST resolves only to addresses this computer does not have
  NotChecked,      // this Windows cannot look the name up in the background
  NotTried,        // the listener failed without stopping: nothing was checked
};

struct CheckedAddress {
  ListenerAddress address;
  AddressOutcome outcome = AddressOutcome::NotTried;
  std::int32_t error = 0;  // Unreachable: the Winsock error of the first connection
};

struct WatchFindings {
  bool filesChanged = true;  // false: the services were only restarted
  Text listenerService;
  ServiceOutcome listener = ServiceOutcome::Good;
  std::vector<CheckedAddress> addresses;
  Text databaseService;
  ServiceOutcome database = ServiceOutcome::Good;
  Text listenerLog;  // the log to read when the listener failed; empty when there is none
};

struct Verdict {
  bool success = false;
  bool filesChanged = true;
  // Success: what its first lines name.
  Text listenerService;
  Text addresses;  // every address, HOST:PORT, joined with "、"
  Text databaseService;
  // Failure: every cause, a line each. Lines appended here (on either road)
  // come at the end of the box.
  std::vector<Text> lines;
};

// The verdict for what the watch found. Pure.
Verdict JudgeRepair(const WatchFindings& findings);

// The box's text: `first`, then each of `lines` on a line of its own (CR LF).
Text VerdictText(TextView first, const std::vector<Text>& lines);

// Shows the verdict's box.
void ShowVerdict(const Verdict& verdict);
