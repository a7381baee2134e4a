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

const std::string kStale = "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1521))\r\n";
const std::string kStaleNames = "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1521)))\r\n";

int CallsOf(const RepairWorld& world, const std::string& function) {
  int count = 0;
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
         world.windows.AddRegistryKey(0x80000002u, "SYSTEM\\CurrentControlSet\\Services\\ClusSvc");
       }},
      {"a cable unplugged: loopback and link-local only",
       [](RepairWorld& world) {
         world.windows.adapterAddresses = {"127.0.0.1", "::1", "fe80::5efe:a00:11", "169.254.20.7"};
       }},
  };
  for (const Case& c : cases) {
    RepairWorld world(kStale, kStaleNames);
    c.setUp(world);
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("198.51.100.23")}))
        << c.name;
    EXPECT_EQ(world.Files().at(kListenerOra), kStale) << c.name;
    EXPECT_EQ(world.Files().at(kTnsnamesOra), kStaleNames) << c.name;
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
  EXPECT_EQ(CallsOf(world, "GetAdaptersAddresses"), 0);
}

TEST(RepairListener, AFinishedRepairIsNotRepeatedOnAnEntryAddedForTheOldHost) {
  // OLDPC -> NEWPC completed; the administrator has since added an entry
  // for OLDPC, the server this one was cloned from, still running.
  const std::string names = Fixture("tnsnames_aliases.newpc.ora") +
                            "CLONED_FROM = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\r\n";
  RepairWorld world(Fixture("listener_typical.newpc.ora"), names);
  for (const auto& [path, bytes] : BackupOf(Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora")))
    world.windows.fileSystem.AddFile(path, bytes);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, NothingToChange("NEWPC")}));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), names);
  EXPECT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
}

TEST(RepairListener, ANameRepairCutShortIsFinishedFirstAndTheStaleAddressBesideItNext) {
  const auto listening = [](const std::string& first) {
    return "LISTENER =\r\n  (DESCRIPTION_LIST =\r\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = " + first +
           ")(PORT = 1521)))\r\n    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1522)))\r\n"
           "  )\r\n";
  };
  const std::string names = "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521)))\r\n" +
                            Replaced(kStaleNames, "ORCL", "ORCL2");
  // An earlier version of the tool, which wrote listener.ora first, could
  // not write tnsnames.ora.
  RepairWorld world(listening("NEWPC"), names);
  for (const auto& [path, bytes] : BackupOf(listening("OLDPC"), names)) world.windows.fileSystem.AddFile(path, bytes);

  // The next click finishes the name, not yet the address.
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Files().at(kListenerOra), listening("NEWPC"));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), Replaced(names, "HOST = OLDPC", "HOST = NEWPC"));

  // The one after that replaces the address this computer no longer has.
  world.ui.messages.clear();
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Files().at(kListenerOra), Replaced(listening("NEWPC"), "198.51.100.23", "NEWPC"));
  EXPECT_EQ(world.Files().at(kTnsnamesOra),
            Replaced(Replaced(names, "HOST = OLDPC", "HOST = NEWPC"), "198.51.100.23", "NEWPC"));
}

}  // namespace
