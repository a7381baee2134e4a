// The repair on a server with more Oracle software than the listener's
// home: a 32-bit client, an older home, a read-only home. Each other home's
// tnsnames.ora that names the old host is copied into the repair's numbered
// folder and rewritten before the listener's files; one that cannot be is
// named at the end (in the verdict where the watch runs, else in a box of
// its own), and stops nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listener/config_backup.h"
#include "listener/listener_repair.h"
#include "listener/repair_watch.h"
#include "listener/watch_world.h"
#include "services/owed_work.h"

namespace {

using namespace repair;

constexpr std::uint32_t kHklm = 0x80000002u;
const std::string kOracle64 = "SOFTWARE\\ORACLE\\";
const std::string kOracle32 = "SOFTWARE\\WOW6432Node\\ORACLE\\";
const std::string kClientHome = "C:\\app\\client\\product\\11.2.0\\client_1";
const std::string kClientOra = kClientHome + "\\NETWORK\\ADMIN\\tnsnames.ora";
const std::string kClientKey = "KEY_OraClient11g_home1";

// A client's file: this server, as it was called, and another server.
std::string ClientNames(const std::string& host) {
  return "ORCL =\r\n  (DESCRIPTION =\r\n    (ADDRESS = (PROTOCOL = TCP)(HOST = " + host +
         ")(PORT = 1521))\r\n    (CONNECT_DATA = (SERVICE_NAME = orcl))\r\n  )\r\n\r\n"
         "SALES =\r\n  (DESCRIPTION =\r\n    (ADDRESS = (PROTOCOL = TCP)(HOST = DBSRV2)(PORT = 1521))\r\n"
         "    (CONNECT_DATA = (SERVICE_NAME = sales))\r\n  )\r\n";
}
const std::string kOtherServerOnly =
    "SALES = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = DBSRV2)(PORT = 1521))(CONNECT_DATA = (SID = sales)))\r\n";

void HomeKey(RepairWorld& w, const std::string& view, const std::string& key, const std::string& home,
             const std::string& tnsAdmin = "") {
  w.windows.SetRegistryText(kHklm, view + key, "ORACLE_HOME", home);
  if (!tnsAdmin.empty()) w.windows.SetRegistryText(kHklm, view + key, "TNS_ADMIN", tnsAdmin);
}
// The usual pair: the database home's key, and a 32-bit client naming OLDPC.
void WithClient(RepairWorld& w) {
  HomeKey(w, kOracle64, "KEY_OraDb11g_home1", kHome);
  HomeKey(w, kOracle32, kClientKey, kClientHome);
  w.windows.fileSystem.AddFile(kClientOra, ClientNames("OLDPC"));
}
std::string CopyOf(const std::string& subfolder) { return kFirstCopies + "\\" + subfolder + "\\tnsnames.ora"; }
// The box after the warning on the roads without a verdict, naming what
// became of the other files.
std::string Closing(const std::string& lines) {
  return Box("本次修复还处理了本机其他Oracle主目录的tnsnames.ora：" + lines, 64, "提示");
}

struct Layout {
  const char* name;
  std::function<void(RepairWorld&)> install;
  FileSet others;    // the other homes' files after the repair
  FileSet copies;    // their copies in the numbered folder
  std::string lines;  // the lines that end the verdict, as shown
};

TEST(RepairOtherHomes, EachLayoutRewritesTheClientsThatNameTheOldHost) {
  const std::string home12 = "C:\\app\\oracle\\product\\12.2.0\\dbhome_1";
  const std::string home21 = "C:\\app\\client\\product\\21.0.0\\client_1";
  const std::string readOnly21 = "C:\\app\\client\\homes\\OraClient21Home1\\network\\admin\\tnsnames.ora";
  const Layout layouts[] = {
      {"a 64-bit database home and a 32-bit client", WithClient, {{kClientOra, ClientNames("NEWPC")}},
       {{CopyOf(kClientKey), ClientNames("OLDPC")}}, "\r\n另外修改了：\r\n" + kClientOra},
      {"two database homes",
       [&](RepairWorld& w) {
         HomeKey(w, kOracle64, "KEY_OraDb11g_home1", kHome);
         HomeKey(w, kOracle64, "KEY_OraDB12Home1", home12);
         w.windows.fileSystem.AddFile(home12 + "\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("oldpc"));
       },
       {{home12 + "\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("NEWPC")}},
       {{CopyOf("KEY_OraDB12Home1"), ClientNames("oldpc")}},
       "\r\n另外修改了：\r\n" + home12 + "\\NETWORK\\ADMIN\\tnsnames.ora"},
      {"an old HOME0 key",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, "HOME0", "C:\\orant");
         w.windows.fileSystem.AddFile("C:\\orant\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC"));
       },
       {{"C:\\orant\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("NEWPC")}},
       {{CopyOf("HOME0"), ClientNames("OLDPC")}},
       "\r\n另外修改了：\r\nC:\\orant\\NETWORK\\ADMIN\\tnsnames.ora"},
      {"a client whose key has TNS_ADMIN",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, kClientKey, kClientHome, "D:\\tns\\");
         w.windows.fileSystem.AddFile(kClientOra, ClientNames("OLDPC"));  // not read: TNS_ADMIN wins
         w.windows.fileSystem.AddFile("D:\\tns\\tnsnames.ora", ClientNames("OLDPC"));
       },
       {{kClientOra, ClientNames("OLDPC")}, {"D:\\tns\\tnsnames.ora", ClientNames("NEWPC")}},
       {{CopyOf(kClientKey), ClientNames("OLDPC")}},
       "\r\n另外修改了：\r\nD:\\tns\\tnsnames.ora"},
      {"a read-only 21c client home",
       [&](RepairWorld& w) {
         HomeKey(w, kOracle64, "KEY_OraClient21Home1", home21);
         w.windows.fileSystem.AddFile(home21 + "\\install\\orabasetab", home21 + ":C:\\app\\client:OraClient21Home1:Y:\n");
         w.windows.fileSystem.AddFile(readOnly21, ClientNames("OLDPC"));
       },
       {{readOnly21, ClientNames("NEWPC")}},
       {{CopyOf("KEY_OraClient21Home1"), ClientNames("OLDPC")}},
       "\r\n另外修改了：\r\n" + readOnly21},
      {"the machine-wide TNS_ADMIN: one file for every program, the listener's",
       [](RepairWorld& w) {
         WithClient(w);
         w.windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                   "TNS_ADMIN", kAdmin);
       },
       {{kClientOra, ClientNames("OLDPC")}},
       {},
       ""},
      {"a client folder that is the listener's own",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, kClientKey, kClientHome, "c:\\APP\\administrator\\product\\11.2.0\\dbhome_1\\network\\admin\\");
       },
       {},
       {},
       ""},
      {"a client file with another server only: unchanged, and not backed up",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, kClientKey, kClientHome);
         w.windows.fileSystem.AddFile(kClientOra, kOtherServerOnly);
       },
       {{kClientOra, kOtherServerOnly}},
       {},
       ""},
      {"a client file that is read-only: named, and the next client is still rewritten",
       [](RepairWorld& w) {
         WithClient(w);
         w.windows.fileSystem.SetReadOnly(kClientOra);
         HomeKey(w, kOracle64, "KEY_OraClient19Home1", "C:\\client19");
         w.windows.fileSystem.AddFile("C:\\client19\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC"));
       },
       {{kClientOra, ClientNames("OLDPC")}, {"C:\\client19\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("NEWPC")}},
       {{CopyOf(kClientKey), ClientNames("OLDPC")}, {CopyOf("KEY_OraClient19Home1"), ClientNames("OLDPC")}},
       "\r\n另外修改了：\r\nC:\\client19\\NETWORK\\ADMIN\\tnsnames.ora\r\n未修改：\r\n" + kClientOra + "（无法写入）"},
      {"a client whose TNS_ADMIN is \\\\fileserver\\oracle\\network: skipped, and named",
       [](RepairWorld& w) { HomeKey(w, kOracle32, kClientKey, kClientHome, "\\\\fileserver\\oracle\\network"); },
       {},
       {},
       "\r\n未修改：\r\n\\\\fileserver\\oracle\\network\\tnsnames.ora（网络路径）"},
      {"the same key name in both views",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, "KEY_OraClient19Home1", "C:\\client32");
         HomeKey(w, kOracle64, "KEY_OraClient19Home1", "C:\\client64");
         w.windows.fileSystem.AddFile("C:\\client32\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC"));
         w.windows.fileSystem.AddFile("C:\\client64\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OldPc"));
       },
       {{"C:\\client32\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("NEWPC")},
        {"C:\\client64\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("NEWPC")}},
       {{CopyOf("KEY_OraClient19Home1"), ClientNames("OldPc")},
        {CopyOf("KEY_OraClient19Home1 (32位)"), ClientNames("OLDPC")}},
       "\r\n另外修改了：\r\nC:\\client64\\NETWORK\\ADMIN\\tnsnames.ora\r\nC:\\client32\\NETWORK\\ADMIN\\tnsnames.ora"},
      {"client files that cannot be read: a zero byte, held open, over 1 MiB",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, "KEY_A", "C:\\a");
         HomeKey(w, kOracle32, "KEY_B", "C:\\b");
         HomeKey(w, kOracle32, "KEY_C", "C:\\c");
         w.windows.fileSystem.AddFile("C:\\a\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC") + '\0');
         w.windows.fileSystem.AddFile("C:\\b\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC"));
         w.windows.fileSystem.HoldOpenElsewhere("C:\\b\\NETWORK\\ADMIN\\tnsnames.ora");
         w.windows.fileSystem.AddFile("C:\\c\\NETWORK\\ADMIN\\tnsnames.ora", std::string(1024 * 1024 + 1, ' '));
       },
       {{"C:\\a\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC") + '\0'},
        {"C:\\b\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC")},
        {"C:\\c\\NETWORK\\ADMIN\\tnsnames.ora", std::string(1024 * 1024 + 1, ' ')}},
       {},
       "\r\n未修改：\r\nC:\\a\\NETWORK\\ADMIN\\tnsnames.ora（无法读取）\r\nC:\\b\\NETWORK\\ADMIN\\tnsnames.ora（无法读取）"
       "\r\nC:\\c\\NETWORK\\ADMIN\\tnsnames.ora（无法读取）"},
      {"a client whose copy reads back differently is not rewritten, and leaves no copy",
       [](RepairWorld& w) {
         WithClient(w);
         w.windows.fileSystem.AlterReadsOf(CopyOf(kClientKey));
       },
       {{kClientOra, ClientNames("OLDPC")}},
       {},
       "\r\n未修改：\r\n" + kClientOra + "（无法备份）"},
      {"homes whose folder or file does not exist are passed over without a word",
       [](RepairWorld& w) {
         HomeKey(w, kOracle32, "KEY_NoFolder", "C:\\gone");
         HomeKey(w, kOracle32, "KEY_NoFile", "C:\\empty");
         w.windows.fileSystem.AddFolder("C:\\empty\\NETWORK\\ADMIN");
       },
       {},
       {},
       ""},
      {"a home GBK cannot name is named by its key",
       [](RepairWorld& w) { HomeKey(w, kOracle32, kClientKey, SimulatedWindows::kOutsideGbk); },
       {},
       {},
       "\r\n未修改：\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\ORACLE\\" + kClientKey + "（路径含有GBK编码无法表示的字符）"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    WatchWorld world;
    layout.install(world);
    world.Repair();
    // The listener's own repair goes on whatever became of the others.
    EXPECT_EQ(world.Requests(),
              (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase, "start " + kListener}));
    EXPECT_EQ(world.Clock2(), 100);
    world.ui.QueueAnswers({kAnswerOk});
    world.Run(100);
    // No box of its own: the verdict ends with the lines.
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning,
                                                         Success("修复完成", "NEWPC:1521", layout.lines)}));
    FileSet expected = Joined({{kListenerOra, Fixture("listener_typical.newpc.ora")},
                               {kTnsnamesOra, Fixture("tnsnames_aliases.newpc.ora")}},
                              BackupOf(Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora")));
    expected = Joined(Joined(expected, layout.copies), layout.others);
    FileSet files = world.Files();
    files.erase("C:\\app\\client\\product\\21.0.0\\client_1\\install\\orabasetab");
    EXPECT_EQ(files, expected);
    // A subfolder only where a copy is kept.
    std::size_t subfolders = 0;
    for (const std::string& folder : world.windows.fileSystem.Folders())
      if (folder.compare(0, kFirstCopies.size() + 1, kFirstCopies + "\\") == 0) ++subfolders;
    EXPECT_EQ(subfolders, layout.copies.size());
    // The network is never looked at.
    for (const std::string& call : world.windows.calls) EXPECT_EQ(call.find("fileserver"), std::string::npos) << call;
  }
}

// Every file written after its copy; the client files first, then the
// listener's tnsnames.ora, listener.ora last: a cut anywhere between them
// leaves listener.ora on the old host, which the next repair finds.
TEST(RepairOtherHomes, ClientFilesAreWrittenAfterTheirCopyAndBeforeTheListenersFiles) {
  RepairWorld world;
  WithClient(world);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  std::vector<std::string> order;
  for (const std::string& call : world.windows.calls) {
    for (const std::string& path : {CopyOf(kClientKey), kClientOra, kListenerOra, kTnsnamesOra}) {
      const bool replaced = call.rfind("ReplaceFileA(\"" + path + "\"", 0) == 0;
      const bool moved = call.find("MoveFileExA(") == 0 && call.find(", \"" + path + "\"") != std::string::npos;
      if (replaced || moved) order.push_back(path);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{CopyOf(kClientKey), kClientOra, kTnsnamesOra, kListenerOra}));
}

// A cut after the client file and before listener.ora: the next repair
// takes the old host from listener.ora, finishes the listener's files and
// leaves the client as the first one made it.
TEST(RepairOtherHomes, ARepairCutAfterTheClientFilesIsFinishedByTheNext) {
  RepairWorld world;
  WithClient(world);
  world.windows.fileSystem.SetReadOnly(kListenerOra);  // the first repair gets no further than the client
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(world.windows.fileSystem.Bytes(kClientOra), ClientNames("NEWPC"));
  EXPECT_EQ(world.windows.fileSystem.Bytes(kListenerOra), Fixture("listener_typical.ora"));
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kCreateFailed, WriteBackFailed(kListenerOra),
                                                       Closing("\r\n另外修改了：\r\n" + kClientOra)}));

  world.windows.fileSystem.SetReadOnly(kListenerOra, false);
  world.windows.localTime.second = 50;
  world.ui.messages.clear();
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.windows.fileSystem.Bytes(kListenerOra), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(world.windows.fileSystem.Bytes(kTnsnamesOra), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(world.windows.fileSystem.Bytes(kClientOra), ClientNames("NEWPC"));
}

// The box comes last whichever way the repair ends: here the listener
// refuses its stop, and runs on.
TEST(RepairOtherHomes, TheLastBoxNamesTheClientFilesAlsoWhenTheListenerRefusesItsStop) {
  RepairWorld world;
  WithClient(world);
  world.windows.serviceManager.Service(kListener).refusesStop = true;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui),
            (std::vector<std::string>{
                kAsk, kBackedUp,
                Box("监听配置文件已修改，但无法停止监听服务" + kListener + "，请手动重启该服务。", 16, "监听修改失败"),
                Closing("\r\n另外修改了：\r\n" + kClientOra)}));
  EXPECT_EQ(world.windows.fileSystem.Bytes(kClientOra), ClientNames("NEWPC"));
}

// Without a backup there is no copy: after "go on without one" the client
// files stay as they are, and are named.
TEST(RepairOtherHomes, AfterAFailedBackupNoClientFileIsWritten) {
  WatchWorld world;
  WithClient(world);
  world.windows.fileSystem.DenyWritesIn(kRun);
  world.Repair({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
  world.ui.QueueAnswers({kAnswerOk});
  world.Run(100);
  EXPECT_EQ(world.windows.fileSystem.Bytes(kClientOra), ClientNames("OLDPC"));
  EXPECT_EQ(world.windows.fileSystem.Bytes(kListenerOra), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(Shown(world.ui).back(), Success("修复完成", "NEWPC:1521", "\r\n未修改：\r\n" + kClientOra + "（无法备份）"));
}

// A verdict that says the repair failed still names the client files, at
// its end: they were changed all the same.
TEST(RepairOtherHomes, AFailureVerdictEndsWithTheClientFiles) {
  WatchWorld world;
  WithClient(world);
  HomeKey(world, kOracle64, "KEY_OraClient19Home1", "C:\\client19");
  world.windows.fileSystem.AddFile("C:\\client19\\NETWORK\\ADMIN\\tnsnames.ora", ClientNames("OLDPC"));
  world.windows.fileSystem.SetReadOnly("C:\\client19\\NETWORK\\ADMIN\\tnsnames.ora");
  world.windows.serviceManager.Service(kListener).runsForMs = 1000;
  world.windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::Refuses, 0});
  world.Repair();
  world.ui.QueueAnswers({kAnswerOk});
  world.Run(1500);
  EXPECT_EQ(Shown(world.ui),
            (std::vector<std::string>{kAsk, kBackedUp, kWarning,
                                      Failure({"监听服务" + kListener + "启动后又停止了。"},
                                              "\r\n另外修改了：\r\n" + kClientOra +
                                                  "\r\n未修改：\r\nC:\\client19\\NETWORK\\ADMIN\\tnsnames.ora（无法写入）")}));
  EXPECT_FALSE(RepairWatchRunning());
}

// The lines are the repair's own: the verdict of the next repair, during
// the watch or after its verdict, does not carry them over. The next one
// finds nothing left to change, and restarts only.
TEST(RepairOtherHomes, TheNextRepairsVerdictHasNoneOfTheLines) {
  const struct {
    const char* name;
    int secondRepairAt;  // the period of the second repair's click
  } cases[] = {{"during the first one's watch", 10}, {"after the first one's verdict", 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WatchWorld world;
    WithClient(world);
    world.Repair();
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});  // the second repair's
    if (c.secondRepairAt > 50) world.ui.QueueAnswers({kAnswerOk});  // the first verdict
    world.Run(200, [&](int period) {
      if (period != c.secondRepairAt) return;
      world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
      RepairListener();
      world.ui.whileMessageOpen = nullptr;
    });
    std::vector<std::string> expected{kAsk, kBackedUp, kWarning};
    if (c.secondRepairAt > 50) expected.push_back(Success("修复完成", "NEWPC:1521", "\r\n另外修改了：\r\n" + kClientOra));
    for (const std::string& box : {kAsk, kBackedUp, NothingToChange("NEWPC"), kWarning, Success("重启完成", "NEWPC:1521")})
      expected.push_back(box);
    EXPECT_EQ(Shown(world.ui), expected);
  }
}

// A subfolder is made new for each copy: a second home whose name comes to
// the same folder gets no copy, rather than overwrite the first one's.
TEST(RepairOtherHomes, ACopyNeverLandsOnAnotherHomesCopy) {
  RepairWorld world;
  std::vector<SubfolderCopy> others{{"KEY_A", "first", false}, {"key_a", "second", false},
                                    {"KEY_A.", "third", false}, {"KEY_B", "fourth", false}};
  Text failedFolder;
  const Text listener = Fixture("listener_typical.ora").c_str();
  EXPECT_TRUE(BackUpConfigFiles(listener, nullptr, &failedFolder, &others));
  std::vector<bool> written;
  for (const SubfolderCopy& copy : others) written.push_back(copy.written);
  EXPECT_EQ(written, (std::vector<bool>{true, false, false, true}));
  FileSet backup;
  for (const auto& [path, bytes] : world.Files())
    if (path.compare(0, kBackup.size(), kBackup) == 0) backup[path] = bytes;
  EXPECT_EQ(backup, Joined(BackupOf(Fixture("listener_typical.ora"), nullptr),
                                  {{CopyOf("KEY_A"), "first"}, {CopyOf("KEY_B"), "fourth"}}));
}

// The subfolder names a backup can take: any other would land elsewhere,
// or on another home's copy.
TEST(RepairOtherHomes, OnlyPlainNamesBecomeSubfolders) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"KEY_OraClient11g_home1", true}, {"KEY_OraClient19Home1 (32位)", true}, {"HOME0", true},
      {"KEY_\xD5\x5C", true},  // 誠: its second byte is a backslash
      {"", false},             {"KEY_a\\..", false},  {"KEY_a/b", false},  {"KEY_a:b", false},
      {"KEY_a*", false},       {"KEY_a?", false},     {"KEY_\"a\"", false}, {"KEY_<a>", false},
      {"KEY_a|b", false},      {"KEY_a.", false},     {"KEY_a ", false},    {"KEY_\x01", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SubfolderNameIsPlain(c.name), c.plain) << c.name;
}

}  // namespace
