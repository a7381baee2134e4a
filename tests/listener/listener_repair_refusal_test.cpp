// The repair stops before it writes anything when it cannot do its work
// safely: one message naming what is wrong, no file created, emptied or
// replaced, no backup replaced, no service touched.
#include <gtest/gtest.h>

#include <functional>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"

namespace {

using namespace repair;

std::string Refusal(const std::string& text) { return Box(text, 16, "监听修改失败"); }

// A text file one byte over the size taken as a configuration file.
std::string OverTheLimit(std::string text) {
  const std::size_t limit = 1024 * 1024;
  while (text.size() <= limit) text += "# padding line of a runaway file\r\n";
  text.resize(limit + 1);
  return text;
}

std::string WithZeroByte(std::string text) {
  text.insert(text.find("LISTENER ="), 1, '\0');
  return text;
}

// The calls that create, change or remove a file or folder.
const char* const kWritingCalls[] = {"CreateFileA",     "CreateDirectoryA", "MoveFileExA",       "DeleteFileA",
                                     "GetTempFileNameA", "ReplaceFileA",     "SetFileAttributesA"};

struct RefusalCase {
  const char* name;
  std::function<void(RepairWorld&)> setUp;
  std::string message;
};

TEST(RepairListener, RefusesWithoutWritingWhenItCannotWorkSafely) {
  const std::string noListener = "未找到Oracle监听服务，无法确定listener.ora和tnsnames.ora的位置，未做任何修改。";
  const std::string cannotRead = "无法读取监听配置文件（文件不存在或正被其他程序占用），未做任何修改。路径为\r\n";
  const std::string zeroByte = "监听配置文件中含有零字节，不是文本配置文件，未做任何修改。路径为\r\n";
  const std::string tooLarge = "监听配置文件大于1MB，不像是配置文件，未做任何修改。路径为\r\n";
  const RefusalCase cases[] = {
      {"no listener found", [](RepairWorld&) { listenerImagePath.clear(); }, noListener},
      {"image path without BIN\\TNSLSNR", [](RepairWorld&) { listenerImagePath = "C:\\oracle\\listener\\lsnr.exe"; },
       "监听服务的程序路径中没有BIN\\TNSLSNR，无法确定listener.ora和tnsnames.ora的位置，未做任何修改。程序路径为\r\n"
       "C:\\oracle\\listener\\lsnr.exe"},
      {"listener.ora missing", [](RepairWorld& w) { w.windows.fileSystem.DeleteFileAt(kListenerOra); },
       cannotRead + kListenerOra},
      {"no NETWORK\\ADMIN folder where the image path leads",
       [](RepairWorld&) { listenerImagePath = "D:\\oracle\\product\\10.2.0\\db_1\\BIN\\TNSLSNR"; },
       cannotRead + "D:\\oracle\\product\\10.2.0\\db_1\\NETWORK\\ADMIN\\listener.ora"},
      {"tnsnames.ora held open elsewhere", [](RepairWorld& w) { w.windows.fileSystem.HoldOpenElsewhere(kTnsnamesOra); },
       cannotRead + kTnsnamesOra},
      {"listener.ora holds a zero byte",
       [](RepairWorld& w) {
         w.windows.fileSystem.AddFile(kListenerOra, WithZeroByte(Fixture("listener_typical.ora")));
       },
       zeroByte + kListenerOra},
      {"tnsnames.ora ends in a zero byte",
       [](RepairWorld& w) { w.windows.fileSystem.AddFile(kTnsnamesOra, Fixture("tnsnames_aliases.ora") + '\0'); },
       zeroByte + kTnsnamesOra},
      {"no host name", [](RepairWorld& w) { w.windows.winsockStartFails = true; },
       "无法取得本机的计算机名，未做任何修改。"},
      {"listener.ora of 1 MiB + 1 byte",
       [](RepairWorld& w) { w.windows.fileSystem.AddFile(kListenerOra, OverTheLimit(Fixture("listener_typical.ora"))); },
       tooLarge + kListenerOra},
      {"tnsnames.ora of 1 MiB + 1 byte",
       [](RepairWorld& w) {
         w.windows.fileSystem.AddFile(kTnsnamesOra, OverTheLimit(Fixture("tnsnames_aliases.ora")));
       },
       tooLarge + kTnsnamesOra},
      {"tnsnames.ora missing and listener.ora of 1 MiB + 1 byte",
       [](RepairWorld& w) {
         w.windows.fileSystem.DeleteFileAt(kTnsnamesOra);
         w.windows.fileSystem.AddFile(kListenerOra, OverTheLimit(Fixture("listener_typical.ora")));
       },
       tooLarge + kListenerOra},
      // Names GBK cannot hold: refused, never shortened, never passed over.
      {"run directory outside GBK",
       [](RepairWorld& w) {
         w.windows.moduleFileName = "";  // as the Win32 side gives such a path
         SetUpProcess();
       },
       "本程序所在文件夹的路径含有GBK编码无法表示的字符，无法备份监听配置文件，未做任何修改。"
       "请把本程序放到其他文件夹中再运行。"},
      {"listener program path outside GBK",
       [](RepairWorld&) {
         listenerImagePath.clear();
         listenerImagePathOutsideGbk = true;
       },
       "监听服务" + kListener +
           "的程序路径含有GBK编码无法表示的字符，无法确定listener.ora和tnsnames.ora的位置，未做任何修改。"},
      {"TNS_ADMIN outside GBK",
       [](RepairWorld& w) {
         w.windows.SetRegistryText(0x80000002u, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                   "TNS_ADMIN", std::string("E:\\") + SimulatedWindows::kOutsideGbk);
       },
       "监听配置文件所在文件夹（TNS_ADMIN或Oracle主目录）的路径含有GBK编码无法表示的字符，"
       "无法读写listener.ora和tnsnames.ora，未做任何修改。"},
      {"tnsnames.ora missing and listener.ora held open elsewhere",
       [](RepairWorld& w) {
         w.windows.fileSystem.DeleteFileAt(kTnsnamesOra);
         w.windows.fileSystem.HoldOpenElsewhere(kListenerOra);
       },
       cannotRead + kListenerOra},
  };
  for (const auto& c : cases) {
    RepairWorld world;
    // A backup from an earlier repair must survive a refused one.
    world.windows.fileSystem.AddFile(kBackupListener, "earlier listener backup");
    world.windows.fileSystem.AddFile(kBackupTnsnames, "earlier tnsnames backup");
    c.setUp(world);
    world.windows.calls.clear();
    const FileSet before = world.Files();
    world.ui.QueueAnswers({kAnswerOk, kAnswerOk});
    RepairListener();

    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, Refusal(c.message)})) << c.name;
    EXPECT_EQ(world.Files(), before) << c.name;
    for (const std::string& call : world.windows.calls)
      for (const char* writing : kWritingCalls) EXPECT_NE(call.rfind(writing, 0), 0u) << c.name << ": " << call;
    EXPECT_TRUE(world.windows.serviceManager.namesOpened.empty()) << c.name;
    EXPECT_EQ(world.Clock2(), 0) << c.name;
  }
}

TEST(RepairListener, AnEmptyFileIsAText) {
  // An empty tnsnames.ora is read as the empty text and written back empty,
  // not taken for a file that cannot be read.
  RepairWorld world(Fixture("listener_typical.ora"), "");
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
  EXPECT_EQ(world.Files().at(kTnsnamesOra), "");
  EXPECT_EQ(world.Files().at(kBackupTnsnames), "");
}

}  // namespace
