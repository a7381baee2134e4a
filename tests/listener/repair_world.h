// A computer ready for a listener repair: the listener found at start-up,
// its two configuration files, the services running, the tool in C:\Tools.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "listener/fixtures.h"
#include "runtime/program_values.h"
#include "runtime/system_operations.h"
#include "support/recording_ui.h"
#include "support/service_names.h"
#include "support/simulated_windows.h"

namespace repair {

const std::string kHome = "C:\\app\\Administrator\\product\\11.2.0\\dbhome_1";
const std::string kImagePath = kHome + "\\BIN\\TNSLSNR";
const std::string kAdmin = kHome + "\\NETWORK\\ADMIN";
const std::string kListenerOra = kAdmin + "\\listener.ora";
const std::string kTnsnamesOra = kAdmin + "\\tnsnames.ora";
const std::string kRun = "C:\\Tools";
const std::string kBackup = kRun + "\\Oracle配置备份";
const std::string kBackupListener = kBackup + "\\listener.ora";
const std::string kBackupTnsnames = kBackup + "\\tnsnames.ora";
// A repair's own folder in the backup folder, named by its sequence number
// and the time of the simulated clock; the first repair's at the clock's
// start.
inline std::string Numbered(const std::string& name) { return kBackup + "\\" + name; }
const std::string kFirstCopies = Numbered("0001 2026-12-12 163045");

const std::string kAsk = Box("是否要更改监听配置并重启服务？", 49, "询问？");
const std::string kBackedUp = Box("旧文件备份成功 地址：【C:\\Tools\\Oracle配置备份】目录下", 0, "提示");
const std::string kBackupFailed = Box("旧文件备份失败", 0, "提示");
const std::string kCreateFailed = Box("创建文件失败!", 0, "信息：");
const std::string kWarning = Box("在服务完全启动之前请勿关闭本程序，否则您将手动启动服务。", 48, "警告");
// Neither file has anything to replace: the question, naming the hosts the
// listener listens on; OK and Cancel, exclamation, Cancel the default.
inline std::string NothingToChange(const std::string& hosts) {
  return Box("监听配置文件中没有需要改成本机计算机名的主机名，未修改任何文件。监听的主机为：" + hosts +
                 "。是否仍要重启监听和数据库服务？路径为\r\n" + kListenerOra,
             49 + 0x100, "询问？");
}
// The question after a failed backup, naming the folder it could not write.
inline std::string GoOnWithoutBackup(const std::string& folder) {
  return Box("旧文件未能备份到【" + folder +
                 "】。\r\n不备份而继续，修改前的监听配置将无法恢复。是否仍要更改监听配置并重启服务？",
             49 + 0x100, "询问？");
}
// The question before the backup when the old host is an address this
// computer does not have now: `own` its addresses, joined with "、".
inline std::string StaleAddressQuestion(const std::string& address, const std::string& own,
                                        const std::string& hostName = "NEWPC") {
  return Box("监听配置中的地址" + address + "不是本机现有的地址。\r\n本机现有的地址：" + own +
                 "\r\n如果网线已拔出或网络尚未连接，请取消，等网络恢复后再修复。\r\n是否将该地址改为本机计算机名" +
                 hostName + "？",
             49 + 0x100, "询问？");
}
inline std::string WriteBackFailed(const std::string& path) {
  return Box("监听修改失败，系统拒绝操作，请手动修改，路径为\r\n" + path, 16, "监听修改失败");
}

using FileSet = std::map<std::string, std::string>;  // path -> bytes

// One repair's backup as it leaves it: its numbered folder and the latest
// copies, of tnsnames.ora only when there is one (`tnsnames` null).
inline FileSet BackupOf(const std::string& listener, const std::string* tnsnames,
                        const std::string& folder = kFirstCopies) {
  FileSet files{{folder + "\\listener.ora", listener}, {kBackupListener, listener}};
  if (tnsnames != nullptr) {
    files[folder + "\\tnsnames.ora"] = *tnsnames;
    files[kBackupTnsnames] = *tnsnames;
  }
  return files;
}
inline FileSet BackupOf(const std::string& listener, const std::string& tnsnames,
                        const std::string& folder = kFirstCopies) {
  return BackupOf(listener, &tnsnames, folder);
}
inline FileSet Joined(FileSet files, const FileSet& more) {
  files.insert(more.begin(), more.end());
  return files;
}

struct RepairWorld {
  SimulatedWindows windows;
  RecordingUi ui;

  RepairWorld(const std::string& listenerOra = Fixture("listener_typical.ora"),
              const std::string& tnsnamesOra = Fixture("tnsnames_aliases.ora")) {
    windows.fileSystem.AddFolder(kRun);
    // The tool started from kRun: its run directory.
    windows.moduleFileName = kRun + "\\korvane.exe";
    SetUpProcess();
    listenerServiceName = kListener;
    listenerImagePath = kImagePath;
    windows.hostName = "NEWPC";
    windows.fileSystem.AddFile(kListenerOra, listenerOra);
    windows.fileSystem.AddFile(kTnsnamesOra, tnsnamesOra);
    windows.serviceManager.AddService(kListener, kSimRunning);
    windows.serviceManager.AddService(kDatabase, kSimRunning);
    windows.serviceManager.AddService("MSSQLSERVER", kSimRunning);
  }

  FileSet Files() const {
    FileSet files;
    for (const std::string& path : windows.fileSystem.Files()) files[path] = windows.fileSystem.Bytes(path);
    return files;
  }
  std::vector<std::string> Requests() const { return windows.serviceManager.requests; }
  std::int32_t Clock2() const { return ui.clock2.period; }
};

}  // namespace repair
