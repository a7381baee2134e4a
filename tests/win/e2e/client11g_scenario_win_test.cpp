// The demo machine laid out as an 11g server with a 32-bit Oracle 11g client
// beside the database (demo/machine/layouts.cpp, "client11g"): the client's
// key KEY_OraClient11g_home1 in the 32-bit registry, and its own
// tnsnames.ora naming the server OLDPC and an ERP server. The real
// korvane.exe repairs the client's file along with the listener's, keeps
// its copy in a subfolder of the repair's numbered backup folder, and says
// so at the end of its verdict.
#include <gtest/gtest.h>

#include "scenario_win.h"

namespace e2e {
namespace {

const char kClientKey[] = "KEY_OraClient11g_home1";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class Client11g : public Scenario {};

TEST_F(Client11g, RepairsTheClientsTnsnamesAlongWithTheListenersFiles) {
  ASSERT_STREQ(demo::Machine().clientKey, kClientKey);
  const std::string clientOra = demo::ClientTnsnamesPath();
  const std::string clientBefore = demo::ReadBytes(clientOra);
  ASSERT_NE(clientBefore.find("(HOST = OLDPC)"), std::string::npos) << "the client names the old host";
  ASSERT_NE(clientBefore.find("(HOST = erpdb.corp.example)"), std::string::npos);

  ToolRun& tool = StartWithAllRunning();
  if (HasFatalFailure()) return;
  SYSTEMTIME clicked{};
  GetLocalTime(&clicked);
  ASSERT_TRUE(tool.Click(kRepairButton));
  ExpectBoxAndAnswerOk(QuestionBox());
  const gui::MessageBoxView backupDone = ExpectBox(BackupDoneBox(RunFolder()));
  SYSTEMTIME reported{};
  GetLocalTime(&reported);
  // The latest copies at the top stay the listener's two; the client's copy
  // is in the numbered folder's subfolder named after its key.
  const std::vector<std::string> backup = FilesIn(BackupFolder());
  ASSERT_EQ(backup.size(), 3u) << ::testing::PrintToString(backup);
  EXPECT_TRUE(IsNumberedFolder(backup[0], 1, clicked, reported));
  EXPECT_EQ(std::vector<std::string>(backup.begin() + 1, backup.end()), kConfigFiles);
  const std::string numbered = BackupFolder() + "\\" + backup[0];
  EXPECT_EQ(FilesIn(numbered), (std::vector<std::string>{kClientKey, "listener.ora", "tnsnames.ora"}));
  EXPECT_EQ(FilesIn(numbered + "\\" + kClientKey), std::vector<std::string>{"tnsnames.ora"});
  EXPECT_EQ(demo::ReadBytes(numbered + "\\" + kClientKey + "\\tnsnames.ora"), clientBefore) << "byte for byte";
  EXPECT_EQ(demo::ReadBytes(clientOra), clientBefore) << "not written before the backup is reported";
  Answer(backupDone, IDOK);

  // Its ORCL entry names NEWPC; the ERP server stays; nothing else changes.
  const gui::MessageBoxView warning = ExpectBox(WarningBox());
  EXPECT_EQ(demo::ReadBytes(clientOra), Replaced(clientBefore, "(HOST = OLDPC)", "(HOST = NEWPC)"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().listenerOraPath), Fixture("listener_typical.newpc.ora"));
  EXPECT_EQ(demo::ReadBytes(demo::Machine().tnsnamesOraPath), Fixture("tnsnames_aliases.newpc.ora"));
  EXPECT_EQ(FilesIn(std::string(demo::Machine().clientHome) + "\\NETWORK\\ADMIN"),
            std::vector<std::string>{"tnsnames.ora"})
      << "nothing left beside it";
  Answer(warning, IDOK);

  const StatusTrail trail = AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  ASSERT_TRUE(trail.reached) << "the box shows " << Shown(tool.Status());
  // No box of its own: the verdict ends with the client's file.
  AwaitVerdict(SuccessVerdictBox("NEWPC:1521", false, "\r\n另外修改了：\r\n" + clientOra));
  ExpectNoMoreBoxes();
}

}  // namespace
}  // namespace e2e
