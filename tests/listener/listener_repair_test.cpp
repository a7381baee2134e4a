#include "listener/listener_repair.h"

#include <gtest/gtest.h>

#include <functional>

#include "listener/repair_world.h"
#include "listener/repair_watch.h"
#include "services/owed_work.h"

namespace {

using namespace repair;

struct RoadCase {
  const char* name;
  std::string listener;
  const char* tnsnamesFixture;
  const char* expectedListener;
  const char* expectedTnsnames;
};

TEST(RepairListener, RewritesBothFilesBacksThemUpAndRestartsTheServices) {
  const RoadCase cases[] = {
      {"OLDPC to NEWPC", Fixture("listener_typical.ora"), "tnsnames_aliases.ora", "listener_typical.newpc.ora",
       "tnsnames_aliases.newpc.ora"},
      {"tnsnames.ora longer than 10000 bytes", Fixture("listener_typical.ora"), "tnsnames_long.ora",
       "listener_typical.newpc.ora", "tnsnames_long.newpc.ora"},
      {"DBSRV beside DBSRV9", Replaced(Fixture("listener_typical.ora"), "OLDPC", "DBSRV"), "tnsnames_neighbours.ora",
       "listener_typical.newpc.ora", "tnsnames_neighbours.newpc.ora"},
  };
  for (const auto& c : cases) {
    RepairWorld world(c.listener, Fixture(c.tnsnamesFixture));
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
    // The listener stops while the user reads the warning.
    world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
    RepairListener();

    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning})) << c.name;
    EXPECT_EQ(world.Requests(),
              (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase, "start " + kListener}))
        << c.name;
    EXPECT_EQ(world.Clock2(), 100) << c.name;
    EXPECT_EQ(world.Files(), Joined({{kListenerOra, Fixture(c.expectedListener)},
                                     {kTnsnamesOra, Fixture(c.expectedTnsnames)}},
                                    BackupOf(c.listener, Fixture(c.tnsnamesFixture))))
        << c.name;

    // The poll of 时钟2 brings the database back once it has stopped.
    world.windows.serviceManager.AdvanceTime(300);
    StartDatabaseWhenStopped();
    EXPECT_EQ(world.Requests().back(), "start " + kDatabase) << c.name;
    EXPECT_TRUE(OwedWorkList().empty()) << c.name;
    EXPECT_TRUE(RepairWatchRunning()) << c.name << ": 时钟2 runs on for the watch until its verdict";
  }
}

TEST(RepairListener, AListenerStillStoppingIsStartedByThePollOnceStopped) {
  RepairWorld world;
  world.windows.serviceManager.Service(kListener).pendingDelay = 2000;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Requests(), (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase}))
      << "no start asked of a listener that is still stopping: it would be refused";
  EXPECT_EQ(world.Clock2(), 100);

  world.windows.serviceManager.AdvanceTime(300);
  StartDatabaseWhenStopped();
  EXPECT_EQ(world.Requests().back(), "start " + kDatabase);
  EXPECT_EQ(world.Clock2(), 100) << "the listener's start is still owed";

  world.windows.serviceManager.AdvanceTime(1700);
  StartDatabaseWhenStopped();
  EXPECT_EQ(world.Requests().back(), "start " + kListener);
  EXPECT_EQ(world.windows.serviceManager.StateOf(kListener), kSimStartPending);
  EXPECT_TRUE(OwedWorkList().empty());
}

TEST(RepairListener, AListenerAlreadyStoppedIsStillAskedToStopThenStartedAtOnce) {
  RepairWorld world;
  world.windows.serviceManager.Service(kListener).state = kSimStopped;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Requests(),
            (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase, "start " + kListener}));
  EXPECT_EQ(world.Clock2(), 100);
}

TEST(RepairListener, AListenerServiceThatCannotBeOpenedAfterTheRewriteIsNamedInABox) {
  RepairWorld world;
  listenerServiceName = "OracleOraDb12c_home2TNSListener";  // not installed
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui),
            (std::vector<std::string>{
                kAsk, kBackedUp,
                Box("监听配置文件已修改，但无法停止监听服务OracleOraDb12c_home2TNSListener，请手动重启该服务。", 16,
                    "监听修改失败")}));
  EXPECT_TRUE(world.Requests().empty());
  EXPECT_EQ(world.Clock2(), 0);
  EXPECT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), Fixture("tnsnames_aliases.newpc.ora"));
}

TEST(RepairListener, OnlyARealOkInTheQuestionGoesOn) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"Cancel", kAnswerCancel},
      {"the question box failed to appear", kAnswerNotShown},
  };
  for (const auto& [name, answer] : cases) {
    RepairWorld world;
    const FileSet before = world.Files();
    world.windows.calls.clear();
    world.ui.QueueAnswers({answer});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), std::vector<std::string>{kAsk}) << name;
    EXPECT_EQ(world.Files(), before) << name;
    EXPECT_FALSE(world.windows.fileSystem.FolderExists(kBackup)) << name;
    EXPECT_TRUE(world.windows.calls.empty()) << name << ": nothing is read or asked of Windows";
    EXPECT_TRUE(world.windows.serviceManager.namesOpened.empty()) << name;
    EXPECT_EQ(world.Clock2(), 0) << name;
  }
}

TEST(RepairListener, OtherBoxesThatFailToAppearStillCountAsOk) {
  RepairWorld world;
  world.ui.QueueAnswers({kAnswerOk, kAnswerNotShown, kAnswerNotShown});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Requests(), (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase}));
  EXPECT_EQ(world.Clock2(), 100);
}

TEST(RepairListener, WithoutTnsnamesOraOnlyListenerOraIsBackedUpAndRewritten) {
  const std::string notice =
      Box("未找到tnsnames.ora，本次只修改listener.ora。路径为\r\n" + kTnsnamesOra, 64, "提示");
  // The latest copy of tnsnames.ora an earlier version left: no numbered
  // folder holds it, so it is kept in one of its own, dated by the file.
  const std::string earlier = "tnsnames.ora of an earlier repair";
  const std::string earlierFolder = Numbered("0000 2025-06-01 091500");
  struct Case {
    const char* name;
    bool backupWritable;
    std::vector<std::string> boxes;
    FileSet backup;
  };
  const Case cases[] = {
      {"backup written",
       true,
       {kAsk, kBackedUp, notice, kWarning},
       Joined({{earlierFolder + "\\tnsnames.ora", earlier}, {kBackupTnsnames, earlier}},
              BackupOf(Fixture("listener_typical.ora"), nullptr))},
      {"backup not written, answered OK",
       false,
       {kAsk, kBackupFailed, GoOnWithoutBackup(earlierFolder), notice, kWarning},
       {{kBackupTnsnames, earlier}}},
  };
  for (const auto& c : cases) {
    RepairWorld world;
    world.windows.fileSystem.DeleteFileAt(kTnsnamesOra);
    world.windows.fileSystem.AddFile(kBackupTnsnames, earlier);
    world.windows.fileSystem.SetLastWriteTime(kBackupTnsnames, {2025, 6, 1, 9, 15, 0});
    if (!c.backupWritable) world.windows.fileSystem.DenyWritesIn(kBackup);
    for (std::size_t i = 0; i < c.boxes.size(); ++i) world.ui.QueueAnswers({kAnswerOk});
    world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
    RepairListener();

    EXPECT_EQ(Shown(world.ui), c.boxes) << c.name;
    EXPECT_EQ(world.Files(), Joined({{kListenerOra, Fixture("listener_typical.newpc.ora")}}, c.backup))
        << c.name << ": no tnsnames.ora is made, the earlier latest copy stays";
    EXPECT_EQ(world.Requests(),
              (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase, "start " + kListener}))
        << c.name;
    EXPECT_EQ(world.Clock2(), 100) << c.name;
  }
}

TEST(RepairListener, AHiddenListenerOraWithItsOwnAclKeepsBothThroughTheRepair) {
  for (const bool wineLike : {false, true}) {
    RepairWorld world;
    world.windows.fileSystem.SetAttributes(kListenerOra, 0x22);  // hidden, archive
    world.windows.fileSystem.SetAclAndStreams(kListenerOra, "ACL: DBA group only");
    world.windows.fileSystem.replaceDropsAttributes = wineLike;
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
    RepairListener();
    EXPECT_EQ(world.Files().at(kListenerOra), Fixture("listener_typical.newpc.ora")) << wineLike;
    EXPECT_EQ(world.windows.fileSystem.Attributes(kListenerOra), 0x22u) << wineLike;
    EXPECT_EQ(world.windows.fileSystem.AclAndStreams(kListenerOra), "ACL: DBA group only") << wineLike;
    EXPECT_EQ(world.Files().size(), 6u) << wineLike << ": no temporary or replaced file is left";
  }
}

TEST(RepairListener, ASecondRepairReplacesTheBackupWithTheFilesAsTheFirstLeftThem) {
  RepairWorld world;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  world.windows.hostName = "NEWERPC";
  RepairListener();
  EXPECT_EQ(world.Files().at(kBackupListener), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(world.Files().at(kBackupTnsnames), Fixture("tnsnames_aliases.newpc.ora"));
  std::string listener = Fixture("listener_typical.newpc.ora");
  listener.replace(listener.find("NEWPC"), 5, "NEWERPC");
  EXPECT_EQ(world.Files().at(kListenerOra), listener);
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning, kAsk, kBackedUp, kWarning}));
}

TEST(RepairListener, AListenerHostWrittenOtherwiseIsFoundAndOneThatIsNoHostNameChangesNothing) {
  const std::string typical = Fixture("listener_typical.ora");
  const std::string tcp = "(ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))";
  const auto withAddress = [&](const std::string& address) {
    return typical.substr(0, typical.find(tcp)) + address + typical.substr(typical.find(tcp) + tcp.size());
  };
  const std::string other = "\r\nOTHER = (ADDRESS = (PROTOCOL = TCP)(HOST = X)(PORT = 1))\r\n";
  struct Case {
    const char* name;
    std::string listener;
    std::string expected;                 // listener.ora after the repair
    const char* listenedHosts = nullptr;  // nothing to change: the hosts the question names
  };
  const Case cases[] = {
      {"no TCP address", withAddress(""), withAddress(""), "无"},
      {"no blanks", withAddress("(ADDRESS=(PROTOCOL=TCP)(HOST=OLDPC)(PORT=1521))"),
       withAddress("(ADDRESS=(PROTOCOL=TCP)(HOST=NEWPC)(PORT=1521))")},
      {"spaced differently", withAddress("(ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC) (PORT = 1521))") + other,
       withAddress("(ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC) (PORT = 1521))") + other},
      {"the wildcard", withAddress("(ADDRESS = (PROTOCOL = TCP)(HOST = 0.0.0.0)(PORT = 1521))"),
       withAddress("(ADDRESS = (PROTOCOL = TCP)(HOST = 0.0.0.0)(PORT = 1521))"), "0.0.0.0"},
  };
  for (const auto& c : cases) {
    RepairWorld world(c.listener);
    std::vector<std::string> boxes{kAsk, kBackedUp};
    if (c.listenedHosts != nullptr) boxes.push_back(NothingToChange(c.listenedHosts));
    boxes.push_back(kWarning);
    for (std::size_t i = 0; i < boxes.size(); ++i) world.ui.QueueAnswers({kAnswerOk});
    RepairListener();
    EXPECT_EQ(Shown(world.ui), boxes) << c.name;
    // tnsnames.ora names OLDPC: renamed only when listener.ora names it.
    EXPECT_EQ(world.Files(),
              Joined({{kListenerOra, c.expected},
                      {kTnsnamesOra,
                       Fixture(c.listenedHosts == nullptr ? "tnsnames_aliases.newpc.ora" : "tnsnames_aliases.ora")}},
                     BackupOf(c.listener, Fixture("tnsnames_aliases.ora"))))
        << c.name;
  }
}

struct WriteBackFailure {
  const char* name;
  std::function<void(SimulatedFileSystem&)> setUp;
  std::vector<std::string> messages;  // after the question and the backup report
  bool tnsnamesRewritten;             // tnsnames.ora goes first, listener.ora last
};

TEST(RepairListener, AFailedWriteBackLeavesTheFileIntactAndNamesIt) {
  // The backup writes each file twice: into its numbered folder and as the latest copy.
  const std::size_t backupBytes =
      2 * (Fixture("listener_typical.ora").size() + Fixture("tnsnames_aliases.ora").size());
  const std::size_t tnsnamesBytes = Fixture("tnsnames_aliases.newpc.ora").size();
  const WriteBackFailure cases[] = {
      {"listener.ora read-only",
       [](SimulatedFileSystem& files) { files.SetReadOnly(kListenerOra); },
       {kCreateFailed, WriteBackFailed(kListenerOra)},
       true},
      {"tnsnames.ora read-only",
       [](SimulatedFileSystem& files) { files.SetReadOnly(kTnsnamesOra); },
       {kCreateFailed, WriteBackFailed(kTnsnamesOra)},
       false},
      {"disk fills up while tnsnames.ora is written",
       [backupBytes](SimulatedFileSystem& files) { files.freeBytes = static_cast<std::int64_t>(backupBytes) + 100; },
       {WriteBackFailed(kTnsnamesOra)},
       false},
      {"disk fills up while listener.ora is written",
       [backupBytes, tnsnamesBytes](SimulatedFileSystem& files) {
         files.freeBytes = static_cast<std::int64_t>(backupBytes + tnsnamesBytes) + 100;
       },
       {WriteBackFailed(kListenerOra)},
       true},
  };
  for (const auto& c : cases) {
    RepairWorld world;
    c.setUp(world.windows.fileSystem);
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk});
    for (std::size_t i = 0; i < c.messages.size(); ++i) world.ui.QueueAnswers({kAnswerOk});
    RepairListener();

    std::vector<std::string> expected{kAsk, kBackedUp};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(Shown(world.ui), expected) << c.name;
    EXPECT_EQ(world.Requests(), std::vector<std::string>{"start " + kDatabase}) << c.name;
    EXPECT_EQ(world.Clock2(), 0) << c.name;
    EXPECT_EQ(world.Files(),
              Joined({{kListenerOra, Fixture("listener_typical.ora")},
                      {kTnsnamesOra,
                       Fixture(c.tnsnamesRewritten ? "tnsnames_aliases.newpc.ora" : "tnsnames_aliases.ora")}},
                     BackupOf(Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora"))))
        << c.name;
  }
}

}  // namespace
