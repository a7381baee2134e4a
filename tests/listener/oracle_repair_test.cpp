// The repair on servers whose listener reads its files from TNS_ADMIN or a
// read-only home, and whose database is not ORCL.
#include <gtest/gtest.h>

#include "listener/listener_discovery.h"
#include "listener/listener_repair.h"
#include "listener/repair_world.h"
#include "services/owed_work.h"
#include "support/text_compare.h"

namespace {

using namespace repair;

// Drives the listener repair on worlds whose live files are not in the home's own NETWORK\ADMIN.
// TnsAdminWorld extends RepairWorld with a PROD database service, a machine-wide TNS_ADMIN and
// decoy files in the home. Its constructor then calls DiscoverListener, which has to come last
// because it reads what the constructor set and fills the globals RepairListener uses, such as
// databaseServiceName. Each test queues one answer per message box, runs RepairListener and
// compares the boxes shown, the files and the service requests. The database's start is made later
// by StartDatabaseWhenStopped, once simulated time has passed.
constexpr std::uint32_t kHklm = 0x80000002u;
const std::string kTnsAdmin = "E:\\oracle\\tns_admin";
// Stale text put into the home's listener.ora and tnsnames.ora. The tests assert it is still there
// byte for byte, so reading or writing the home's files instead of the TNS_ADMIN ones shows up as
// a difference.
const std::string kDecoyText = "LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = ANCIENT)(PORT = 1521))\r\n";

// The 11g listener of the world, found by discovery; the database PROD;
// TNS_ADMIN set machine-wide; the home's NETWORK\ADMIN holds a stale decoy.
struct TnsAdminWorld : RepairWorld {
  TnsAdminWorld() {
    // Only ControlSet001 holds the listener service's ImagePath here, so discovery has to find the
    // listener through that control set.
    windows.SetRegistryText(kHklm, "SYSTEM\\ControlSet001\\services\\" + kListener, "ImagePath", kImagePath);
    // The database service's ImagePath names ORACLE.EXE in the same home with PROD after it. From
    // this, discovery settles on OracleServicePROD rather than kDatabase.
    windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Services\\OracleServicePROD", "ImagePath",
                            kHome + "\\bin\\ORACLE.EXE PROD");
    // Stored with a trailing backslash while the files sit at kTnsAdmin plus \listener.ora, so the
    // repair has to join the two without a doubled separator to read them.
    windows.SetRegistryText(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "TNS_ADMIN",
                            kTnsAdmin + "\\");
    windows.serviceManager.AddService("OracleServicePROD", kSimRunning);
    windows.fileSystem.AddFile(kListenerOra, kDecoyText);
    windows.fileSystem.AddFile(kTnsnamesOra, kDecoyText);
    windows.fileSystem.AddFile(kTnsAdmin + "\\listener.ora", Fixture("listener_typical.ora"));
    windows.fileSystem.AddFile(kTnsAdmin + "\\tnsnames.ora", Fixture("tnsnames_aliases.ora"));
    DiscoverListener();
  }
};

TEST(RepairListenerElsewhere, RewritesTheFilesInTnsAdminAndRestartsTheDatabaseFound) {
  TnsAdminWorld world;
  ASSERT_EQ(databaseServiceName, "OracleServicePROD");
  // One answer for each of the three boxes: the first question, the backed-up notice and the final
  // warning.
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  // Each open box lets 300 units of simulated time pass. Both stops finish while the box is open,
  // so the listener can be started within the repair.
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();

  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Files(), Joined({{kListenerOra, kDecoyText},
                                   {kTnsnamesOra, kDecoyText},
                                   {kTnsAdmin + "\\listener.ora", Fixture("listener_typical.newpc.ora")},
                                   {kTnsAdmin + "\\tnsnames.ora", Fixture("tnsnames_aliases.newpc.ora")}},
                                  BackupOf(Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora"))));
  // The listener and PROD each get one control request. Only the listener is started here; the
  // database's start is left for later.
  EXPECT_EQ(world.Requests(), (std::vector<std::string>{"control 1 " + kListener, "control 1 OracleServicePROD",
                                                        "start " + kListener}));
  world.windows.serviceManager.AdvanceTime(300);
  // Another 300 units on, the database is stopped, so this call starts PROD.
  StartDatabaseWhenStopped();
  EXPECT_EQ(world.Requests().back(), "start OracleServicePROD");
  EXPECT_EQ(world.windows.serviceManager.StateOf(kDatabase), kSimRunning) << "ORCL is not this server's database";
}

TEST(RepairListenerElsewhere, MessagesNameThePathsInTnsAdmin) {
  {
    TnsAdminWorld world;
    // The TNS_ADMIN listener.ora is gone while the home's decoy exists. The failure box must name
    // the missing TNS_ADMIN path, which shows the repair does not fall back to the home's file.
    world.windows.fileSystem.DeleteFileAt(kTnsAdmin + "\\listener.ora");
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk});
    RepairListener();
    EXPECT_EQ(Shown(world.ui),
              (std::vector<std::string>{kAsk, Box("无法读取监听配置文件（文件不存在或正被其他程序占用），未做任何修改。路径为\r\n" +
                                                      kTnsAdmin + "\\listener.ora",
                                                  16, "监听修改失败")}))
        << "not the home's listener.ora, which is there";
  }
  {
    TnsAdminWorld world;
    // A read-only listener.ora in TNS_ADMIN lets the backup pass but makes writing the repaired
    // file back fail.
    world.windows.fileSystem.SetReadOnly(kTnsAdmin + "\\listener.ora");
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk, kAnswerOk});
    RepairListener();
    EXPECT_EQ(Shown(world.ui).back(), WriteBackFailed(kTnsAdmin + "\\listener.ora"));
    // After the failed write, the only service request is a start of PROD; the listener gets no
    // request at all.
    EXPECT_EQ(world.Requests(), (std::vector<std::string>{"start OracleServicePROD"}));
    EXPECT_EQ(world.windows.fileSystem.Bytes(kListenerOra), kDecoyText);
  }
}

TEST(RepairListenerElsewhere, RewritesTheFilesOfAReadOnlyHome) {
  RepairWorld world;
  const std::string network = "C:\\app\\oracle\\homes\\OraDb11g_home1\\network\\admin";
  // With this orabasetab line the home counts as read-only. Its files are then looked for under
  // the base folder, then homes, the home name and network\admin, which gives the path held in
  // network above.
  world.windows.fileSystem.AddFile(kHome + "\\install\\orabasetab", kHome + ":C:\\app\\oracle:OraDb11g_home1:Y:\r\n");
  world.windows.fileSystem.AddFile(kListenerOra, kDecoyText);
  world.windows.fileSystem.AddFile(network + "\\listener.ora", Fixture("listener_typical.ora"));
  world.windows.fileSystem.AddFile(network + "\\tnsnames.ora", Fixture("tnsnames_aliases.ora"));
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();

  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.windows.fileSystem.Bytes(network + "\\listener.ora"), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(world.windows.fileSystem.Bytes(network + "\\tnsnames.ora"), Fixture("tnsnames_aliases.newpc.ora"));
  // The home's own folder keeps what it had: the decoy listener.ora and the unrepaired aliases
  // file.
  EXPECT_EQ(world.windows.fileSystem.Bytes(kListenerOra), kDecoyText);
  EXPECT_EQ(world.windows.fileSystem.Bytes(kTnsnamesOra), Fixture("tnsnames_aliases.ora"));
}

}  // namespace
