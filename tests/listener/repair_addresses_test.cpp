// The repair on a listener that names IP addresses: an address this computer
// no longer has is repaired, its own are left, and a finished repair is
// never taken for one cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"

namespace {

using namespace repair;

// Tests how the repair treats HOST values that are IP addresses rather than host names. The
// simulation supplies the computer's adapter addresses through GetAdaptersAddresses, and CallsOf
// counts how often they are asked for. When that list cannot be relied on (the lookup fails, the
// machine is a cluster node, or only loopback and link-local addresses remain), no address is
// taken as stale and nothing changes. An address the computer lacks is replaced by the host name
// only after the administrator answers OK to a question shown before the backup. A repair cut
// short by a failed write is finished on the next run before any address is considered.
const std::string kStale = "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1521))\r\n";
// kStale and kStaleNames name the same address, one that no case gives the computer.
const std::string kStaleNames = "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1521)))\r\n";

int CallsOf(const RepairWorld& world, const std::string& function) {
  int count = 0;
  // rfind from position 0 matches only at the start, so this counts the recorded calls that begin
  // with function.
  for (const std::string& call : world.windows.calls) count += call.rfind(function, 0) == 0 ? 1 : 0;
  return count;
}

TEST(RepairListener, WithoutThisComputersAddressesEveryAddressCountsAsItsOwn) {
  struct Case {
    const char* name;
    void (*setUp)(RepairWorld&);
  };
  const Case cases[] = {
      {"the lookup fails", [](RepairWorld& world) { world.windows.adapterLookupFails = true; }},
      {"a failover cluster node",
       [](RepairWorld& world) {
         // With the cluster service key present, the adapters' addresses are not taken as the
         // computer's full set.
         world.windows.AddRegistryKey(0x80000002u, "SYSTEM\\CurrentControlSet\\Services\\ClusSvc");
       }},
      {"a cable unplugged: loopback and link-local only",
       [](RepairWorld& world) {
         // Loopback and link-local addresses are all the adapters report, so no routable address
         // is known.
         world.windows.adapterAddresses = {"127.0.0.1", "::1", "fe80::5efe:a00:11", "169.254.20.7"};
       }},
  };
  for (const Case& c : cases) {
    RepairWorld world(kStale, kStaleNames);
    c.setUp(world);
    // Cancel answers the last box, the one saying nothing needs changing.
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
    RepairListener();
    // The backup is made before the repair finds there is nothing to change, and the last box
    // names the address it left alone.
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("198.51.100.23")}))
        << c.name;
    EXPECT_EQ(world.Files().at(kListenerOra), kStale) << c.name;
    EXPECT_EQ(world.Files().at(kTnsnamesOra), kStaleNames) << c.name;
    // The lookup is made exactly once per repair, even when it fails.
    EXPECT_EQ(CallsOf(world, "GetAdaptersAddresses"), 1) << c.name;
    EXPECT_TRUE(world.Requests().empty()) << c.name;
  }
}

TEST(RepairListener, AsksForTheAddressesOnlyWhenNoHostNameIsToBeReplaced) {
  RepairWorld world;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  EXPECT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
  // The host name is replaced, so the computer's addresses are never asked for.
  EXPECT_EQ(CallsOf(world, "GetAdaptersAddresses"), 0);
}

TEST(RepairListener, AFinishedRepairIsNotRepeatedOnAnEntryAddedForTheOldHost) {
  // OLDPC -> NEWPC completed; the administrator has since added an entry
  // for OLDPC, the server this one was cloned from, still running.
  const std::string names = Fixture("tnsnames_aliases.newpc.ora") +
                            "CLONED_FROM = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\r\n";
  // Both live files already carry NEWPC, and the backup added below holds the OLDPC originals, as
  // a completed repair leaves them.
  RepairWorld world(Fixture("listener_typical.newpc.ora"), names);
  for (const auto& [path, bytes] : BackupOf(Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora")))
    world.windows.fileSystem.AddFile(path, bytes);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  // The box names NEWPC: the OLDPC entry added since is not treated as a rename still to be
  // finished.
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("NEWPC")}));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), names);
  EXPECT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
}

TEST(RepairListener, ANameRepairCutShortIsFinishedFirstAndTheStaleAddressBesideItNext) {
  // Builds a listener.ora with two descriptions: the host passed in, on port 1521, and the stale
  // address, on 1522.
  const auto listening = [](const std::string& first) {
    return "LISTENER =\r\n  (DESCRIPTION_LIST =\r\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = " + first +
           ")(PORT = 1521)))\r\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1522)))\r\n"
           "  )\r\n";
  };
  // An OLDPC entry followed by the stale-address entry, renamed ORCL2.
  const std::string names = "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\r\n" +
                            Replaced(kStaleNames, "ORCL", "ORCL2");
  RepairWorld world(listening("OLDPC"), names);
  // With tnsnames.ora read-only, listener.ora gets written but the tnsnames.ora write fails,
  // leaving the repair half done.
  world.windows.fileSystem.SetReadOnly(kTnsnamesOra);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kCreateFailed, WriteBackFailed(kTnsnamesOra)}));
  // listener.ora already says NEWPC, while the stale address beside it remains.
  ASSERT_EQ(world.Files().at(kListenerOra), listening("NEWPC"));

  // The next click finishes the name, not yet the address.
  world.windows.fileSystem.SetReadOnly(kTnsnamesOra, false);
  world.ui.messages.clear();
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Files().at(kListenerOra), listening("NEWPC"));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), Replaced(names, "HOST = OLDPC", "HOST = NEWPC"));

  // The one after that replaces the address this computer no longer has,
  // once the administrator has said so.
  world.ui.messages.clear();
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  // Now the address question comes between the first question and the backup, listing the
  // computer's current address, and OK replaces the address with NEWPC in both files.
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, StaleAddressQuestion("198.51.100.23", "10.0.0.17"),
                                                        kBackedUp, kWarning}));
  EXPECT_EQ(world.Files().at(kListenerOra), Replaced(listening("NEWPC"), "198.51.100.23", "NEWPC"));
  EXPECT_EQ(world.Files().at(kTnsnamesOra),
            Replaced(Replaced(names, "HOST = OLDPC", "HOST = NEWPC"), "198.51.100.23", "NEWPC"));
}

// An address counts as stale by the network of the moment, which only the
// administrator can judge: asked before the backup, and Cancel (the
// default) leaves everything as it was.
TEST(RepairListener, AsksBeforeReplacingAnAddressThisComputerDoesNotHaveNow) {
  // The server's own address, which the adapters no longer report.
  const std::string ownGone = "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.5)(PORT = 1521))\r\n";
  const std::string ownGoneNames = "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.5)(PORT = 1521)))\r\n";
  // listener.ora holds the computer's own address and a standby's; only the standby's is stale.
  const std::string standby =
      "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 10.0.0.17)(PORT = 1521))\r\n"
      "LISTENER_STANDBY = (ADDRESS = (PROTOCOL = TCP)(HOST = 203.0.113.9)(PORT = 1521))\r\n";
  const std::string standbyNames = "STBY = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 203.0.113.9)(PORT = 1521)))\r\n";
  struct Case {
    const char* name;
    std::string listenerOra;
    std::string tnsnamesOra;
    std::vector<std::string> adapters;
    std::string question;
    std::string address;
  };
  const Case cases[] = {
      {"the cable unplugged, a virtual switch's address left: the server's own address looks gone", ownGone,
       ownGoneNames, {"127.0.0.1", "::1", "fe80::5efe:a00:11", "172.25.48.1"},
       StaleAddressQuestion("192.0.2.5", "172.25.48.1"), "192.0.2.5"},
      {"a standby's entry, chosen from the whole file", standby, standbyNames,
       {"127.0.0.1", "fe80::5efe:a00:11", "10.0.0.17", "2001:DB8:0:0::17", "10.0.0.17"},
       StaleAddressQuestion("203.0.113.9", "10.0.0.17、2001:db8::17"), "203.0.113.9"},
  };
  for (const Case& c : cases) {
    RepairWorld world(c.listenerOra, c.tnsnamesOra);
    world.windows.adapterAddresses = c.adapters;
    // OK to the first question, Cancel to the address question.
    world.ui.QueueAnswers({kAnswerOk, kAnswerCancel});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, c.question})) << c.name;
    EXPECT_EQ(world.Files(), (FileSet{{kListenerOra, c.listenerOra}, {kTnsnamesOra, c.tnsnamesOra}})) << c.name;
    // Cancel comes before the backup, so not even the backup folder is made.
    EXPECT_FALSE(world.windows.fileSystem.FolderExists(kBackup)) << c.name;
    EXPECT_TRUE(world.Requests().empty()) << c.name;
    EXPECT_EQ(world.Clock2(), 0) << c.name;
  }
  for (const Case& c : cases) {
    RepairWorld world(c.listenerOra, c.tnsnamesOra);
    world.windows.adapterAddresses = c.adapters;
    // Four OKs: the first question, the address question, the backed-up notice and the warning.
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
    world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
    RepairListener();
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, c.question, kBackedUp, kWarning})) << c.name;
    EXPECT_EQ(world.Files().at(kListenerOra), Replaced(c.listenerOra, c.address, "NEWPC")) << c.name;
    EXPECT_EQ(world.Files().at(kTnsnamesOra), Replaced(c.tnsnamesOra, c.address, "NEWPC")) << c.name;
    // The latest backup copy holds listener.ora as it was before the address was replaced.
    EXPECT_EQ(world.Files().at(kBackupListener), c.listenerOra) << c.name;
  }
}

}  // namespace
