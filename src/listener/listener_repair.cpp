#include "listener/listener_repair.h"

#include "listener/config_backup.h"
#include "listener/config_files.h"
#include "listener/host_choice.h"
#include "listener/oracle_home.h"
#include "listener/repair_watch.h"
#include "listener/other_tnsnames.h"
#include "platform/platform.h"
#include "platform/user_interface.h"
#include "runtime/program_values.h"
#include "runtime/registry.h"
#include "runtime/system_operations.h"
#include "services/dependent_services.h"
#include "services/owed_work.h"
#include "services/repair_hold.h"
#include "services/service_control.h"

namespace {

constexpr const char* kFailureCaption = "监听修改失败";

// Why the repair stops before it writes anything.
void RefuseRepair(TextView text) { ShowMessage(text, kOkStop, kFailureCaption); }

struct ConfigPaths {
  Text folder;
  Text listenerOra;
  Text tnsnamesOra;
};

// The two files in the folder the listener reads them from, or false (after
// saying why) when neither TNS_ADMIN nor the image path leads to them.
bool DeriveConfigPaths(ConfigPaths& paths) {
  if (listenerImagePathOutsideGbk) {
    RefuseRepair(JoinTexts("监听服务", listenerServiceName,
                           "的程序路径含有GBK编码无法表示的字符，无法确定listener.ora和tnsnames.ora的位置，"
                           "未做任何修改。"));
    return false;
  }
  if (TextLength(listenerImagePath) == 0) {
    RefuseRepair("未找到Oracle监听服务，无法确定listener.ora和tnsnames.ora的位置，未做任何修改。");
    return false;
  }
  const ConfigFolder configFolder = ListenerConfigFolder(listenerServiceName, listenerImagePath);
  const Text& folder = configFolder.path;
  if (configFolder.outsideGbk) {
    RefuseRepair(
        "监听配置文件所在文件夹（TNS_ADMIN或Oracle主目录）的路径含有GBK编码无法表示的字符，"
        "无法读写listener.ora和tnsnames.ora，未做任何修改。");
    return false;
  }
  if (TextLength(folder) == 0) {
    RefuseRepair(
        JoinTexts("监听服务的程序路径中没有BIN\\TNSLSNR，无法确定listener.ora和tnsnames.ora的位置，"
                  "未做任何修改。程序路径为\r\n",
                  listenerImagePath));
    return false;
  }
  paths.folder = folder;
  paths.listenerOra = JoinTexts(folder, "\\listener.ora");
  paths.tnsnamesOra = JoinTexts(folder, "\\tnsnames.ora");
  return true;
}

// How a configuration file was found.
enum class ConfigText { Read, Missing, Refused };

// The whole file as text. Refused (after saying why) when it cannot be read,
// is too large or is not a text file; Missing, without a word, only when the
// caller can do without it and the file does not exist.
ConfigText ReadConfigText(const Text& path, Text& text, bool canDoWithout) {
  std::int32_t length = 0;
  ConfigRead outcome = ConfigRead::Done;
  const ByteBuffer bytes = ReadConfigFile(path, &length, &outcome);
  if (outcome == ConfigRead::Missing && canDoWithout) return ConfigText::Missing;
  if (outcome == ConfigRead::TooLarge) {
    RefuseRepair(JoinTexts("监听配置文件大于1MB，不像是配置文件，未做任何修改。路径为\r\n", path));
    return ConfigText::Refused;
  }
  if (outcome != ConfigRead::Done) {
    RefuseRepair(JoinTexts("无法读取监听配置文件（文件不存在或正被其他程序占用），未做任何修改。路径为\r\n", path));
    return ConfigText::Refused;
  }
  text = BytesToText(bytes);
  // Text ends at the first zero byte: short of the file's length, the file
  // holds one and rewriting it would cut it.
  if (TextLength(text) != length) {
    RefuseRepair(JoinTexts("监听配置文件中含有零字节，不是文本配置文件，未做任何修改。路径为\r\n", path));
    return ConfigText::Refused;
  }
  return ConfigText::Read;
}

// A copy as the backup holds it; false when it cannot be read whole or is
// no text (holds a zero byte).
bool ReadCopy(const Text& path, Text& text) {
  ByteBuffer bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  text = BytesToText(bytes);
  return TextLength(text) == BytesLength(bytes);
}

// The copies of the backup folders, newest first; a folder whose
// listener.ora cannot be read is left out.
std::vector<ConfigTexts> BackupCopiesNewestFirst() {
  std::vector<ConfigTexts> copies;
  for (const Text& folder : BackupFoldersNewestFirst()) {
    ConfigTexts copy;
    if (!ReadCopy(JoinTexts(folder, "\\listener.ora"), copy.listener)) continue;
    copy.hasTnsnames = ReadCopy(JoinTexts(folder, "\\tnsnames.ora"), copy.tnsnames);
    copies.push_back(copy);
  }
  return copies;
}

// This computer's addresses as the repair counts them (CountedAddresses).
// The Failover Clustering service marks a cluster node.
ComputerAddresses ThisComputersAddresses() {
  std::vector<AdapterAddress> found;
  const bool lookedUp = Sys().ListUnicastAddresses(&found) != 0;
  const bool clusterNode = lookedUp && RegistryKeyExists(JoinTexts(kServicesKey, "\\ClusSvc"));
  std::vector<IpAddress> addresses(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) addresses[i].bytes = found[i];
  return CountedAddresses(lookedUp, clusterNode, addresses);
}

// The host this repair replaces by `hostName` (ChooseOldHostByRule). The
// backup copies and this computer's addresses (put in `addresses`) are
// asked for only when listener.ora names no other computer by name, and
// before this repair's backup replaces the latest copies.
HostChoice OldHost(const ConfigTexts& live, const Text& hostName, ComputerAddresses& addresses) {
  const Text listenerName = ListenerNameOf(listenerServiceName);
  const Text named = NamedOldHost(live.listener, listenerName, hostName);
  if (TextLength(named) != 0) return {named, HostRule::Named};
  addresses = ThisComputersAddresses();
  return ChooseOldHostByRule(live, BackupCopiesNewestFirst(), listenerName, hostName, addresses);
}

// An address counts as stale by the network of the moment: an unplugged
// cable or a lapsed lease leaves a VPN's or a virtual switch's address and
// makes the server's own look gone. Only the administrator knows; only a
// real OK goes on (Cancel is the default).
bool StaleAddressConfirmed(const Text& address, const ComputerAddresses& addresses, const Text& hostName) {
  return ConfirmWithOk(JoinTexts("监听配置中的地址", address, "不是本机现有的地址。\r\n本机现有的地址：",
                                 JoinNames(ReachableAddressTexts(addresses), "、"),
                                 "\r\n如果网线已拔出或网络尚未连接，请取消，等网络恢复后再修复。\r\n"
                                 "是否将该地址改为本机计算机名",
                                 hostName, "？"),
                       kOkCancelExclamation | kSecondButtonDefault, "询问？");
}

// The hosts the listener listens on, for the user to judge.
Text ListenedHostList(const Text& listenerText) {
  const Text list = JoinNames(ListenedHosts(listenerText, ListenerNameOf(listenerServiceName)), "、");
  return TextLength(list) == 0 ? Text("无") : list;
}

// Backs the files up and reports it. After a failed backup the user decides
// whether to go on without a copy; only a real OK goes on, since what is
// rewritten then cannot be put back. False: the repair stops here.
// `others`: the other homes' files, copied too (BackUpConfigFiles).
bool BackUpOrGoOnWithout(const Text& listenerText, const Text* tnsnamesText, std::vector<SubfolderCopy>* others) {
  Text failedFolder;
  if (BackUpConfigFiles(listenerText, tnsnamesText, &failedFolder, others)) {
    ShowMessage(JoinTexts("旧文件备份成功 地址：【", GetRunDirectory(), "\\Oracle配置备份】目录下"), kOkPlain, "提示");
    return true;
  }
  ShowMessage("旧文件备份失败", kOkPlain, "提示");
  return ConfirmWithOk(JoinTexts("旧文件未能备份到【", failedFolder,
                                 "】。\r\n不备份而继续，修改前的监听配置将无法恢复。是否仍要更改监听配置并重启服务？"),
                       kOkCancelExclamation | kSecondButtonDefault, "询问？");
}

// Stops the listener and the database and brings both back: the listener
// at once when it has already stopped, else as soon as the poll of 时钟2
// sees it stopped; the database always through the poll. What depends on
// either is stopped before it and started again after it. A start is owed
// only after a stop that was taken: a service that refused its stop runs
// on, and a start owed for it would come whenever someone else stops it.
// `filesChanged`: the repair has rewritten a file, which the boxes say.
// Once the restart is asked for, the watch follows it to its verdict, which
// ends with `closingLines`. False when no watch was started.
bool RestartServices(bool filesChanged, const Text& listenerOra, const std::vector<Text>& closingLines) {
  const StopOutcome listener = StopWithDependents(ServicePair::Oracle, listenerServiceName);
  // What an earlier repair still owes stays owed when the listener is not
  // stopped.
  if (listener.cancelled) {
    // The administrator kept the listener's dependents, and so the listener.
    if (filesChanged)
      ShowMessage(JoinTexts("监听配置文件已修改。按您的选择，监听服务", listenerServiceName,
                            "及依赖它的服务没有停止，仍在运行。请手动重启监听服务，修改才会生效。"),
                  kOkExclamation, "警告");
    return false;
  }
  if (!listener.stopTaken) {
    // The files are rewritten already: without a restart the listener keeps
    // the old configuration, and the user believes the repair done.
    ShowMessage(JoinTexts("监听配置文件已修改，但无法停止监听服务", listenerServiceName, "，请手动重启该服务。"), kOkStop,
                kFailureCaption);
    return false;
  }
  // From here the repair restarts the pair itself: its stops end the Oracle
  // pair's owed starts, as 按钮4 does.
  CancelOwedStarts(ServicePair::Oracle);
  ShowMessage("在服务完全启动之前请勿关闭本程序，否则您将手动启动服务。", kOkExclamation, "警告");
  const StopOutcome database = StopWithDependents(ServicePair::Oracle, databaseServiceName);
  // A listener still stopping refuses a start: then the poll starts it.
  const bool listenerStopped = QueryServiceState(listenerServiceName) == kServiceStopped;
  if (listenerStopped) StartWithDependents(ServicePair::Oracle, listenerServiceName);
  if (database.stopTaken) {
    ArmDeferredStart(!listenerStopped);
  } else if (!listenerStopped) {
    // The database runs on (its dependents kept, or its stop refused): no
    // start is owed for it.
    OweWork(ServicePair::Oracle, OwedKind::StartWhenStopped, listenerServiceName);
  }
  StartRepairWatch(filesChanged, listenerOra, closingLines);
  return true;
}

// What became of the other homes' files (OtherTnsnamesReport), in a box of
// its own on the roads that end without a verdict, after the restart's
// requests: the services come back while it is read. Nothing when there is
// nothing to say.
void ReportOtherTnsnames(const std::vector<OtherTnsnames>& others) {
  const Text report = OtherTnsnamesReport(others);
  if (TextLength(report) != 0)
    ShowMessage(JoinTexts("本次修复还处理了本机其他Oracle主目录的tnsnames.ora：", report), kOkInformation, "提示");
}

// The repair after the user's OK, with the hold.
void RepairConfirmed() {
  // The backup goes beside the program: without a folder that can be
  // named there is no backup, and no repair.
  if (TextLength(GetRunDirectory()) == 0) {
    RefuseRepair(
        "本程序所在文件夹的路径含有GBK编码无法表示的字符，无法备份监听配置文件，未做任何修改。"
        "请把本程序放到其他文件夹中再运行。");
    return;
  }
  ConfigPaths paths;
  if (!DeriveConfigPaths(paths)) return;
  Text listenerText;
  Text tnsnamesText;
  if (ReadConfigText(paths.listenerOra, listenerText, false) != ConfigText::Read) return;
  // Many servers have no tnsnames.ora; the listener needs only listener.ora.
  const ConfigText tnsnames = ReadConfigText(paths.tnsnamesOra, tnsnamesText, true);
  if (tnsnames == ConfigText::Refused) return;
  const bool withTnsnames = tnsnames == ConfigText::Read;
  // Asked once, before anything is written, so that both files get the same
  // name and an empty one never reaches them.
  const Text hostName = GetHostName();
  if (TextLength(hostName) == 0) {
    RefuseRepair("无法取得本机的计算机名，未做任何修改。");
    return;
  }
  ConfigTexts live;
  live.listener = listenerText;
  live.tnsnames = tnsnamesText;
  live.hasTnsnames = withTnsnames;
  ComputerAddresses addresses;
  const HostChoice choice = OldHost(live, hostName, addresses);
  if (choice.rule == HostRule::StaleAddress && !StaleAddressConfirmed(choice.host, addresses, hostName)) return;
  const Text& oldHost = choice.host;
  // The clients of the other homes on this computer name the old host too;
  // read before the backup, which keeps a copy of each that will change.
  std::vector<OtherTnsnames> others = ReadOtherTnsnames(paths.folder, oldHost, hostName);
  std::vector<SubfolderCopy> copies = CopiesToKeep(others);

  if (!BackUpOrGoOnWithout(listenerText, withTnsnames ? &tnsnamesText : nullptr, &copies)) return;
  // What a repair ended midway left of the tool's own files; the hold keeps
  // any other tool from writing them now.
  RemoveLeftTemporaryFiles(FolderOfPath(paths.listenerOra));
  RemoveLeftTemporaryFilesOfOtherHomes(paths.folder);
  RemoveLeftBackupTemporaryFiles();
  if (!withTnsnames)
    ShowMessage(JoinTexts("未找到tnsnames.ora，本次只修改listener.ora。路径为\r\n", paths.tnsnamesOra), kOkInformation,
                "提示");

  const Text newListenerText = RewriteOldHost(listenerText, oldHost, hostName);
  const Text newTnsnamesText = RewriteOldHost(tnsnamesText, oldHost, hostName);
  const bool listenerChanges = newListenerText != listenerText;
  const bool tnsnamesChanges = withTnsnames && newTnsnamesText != tnsnamesText;
  if (!listenerChanges && !tnsnamesChanges) {
    // Said, not hidden: a restart alone must not pass for a repair.
    if (ConfirmWithOk(JoinTexts("监听配置文件中没有需要改成本机计算机名的主机名，未修改任何文件。监听的主机为：",
                                ListenedHostList(listenerText), "。是否仍要重启监听和数据库服务？路径为\r\n",
                                paths.listenerOra),
                      kOkCancelExclamation | kSecondButtonDefault, "询问？"))
      RestartServices(false, paths.listenerOra, {});
    return;
  }
  // Before listener.ora: a repair cut short is found only while listener.ora
  // still names the old host, so every cut leaves it so or these files done.
  // A client file that fails stops nothing; it is named at the end.
  WriteOtherTnsnames(others, copies);
  // Only a file that changes is written: one with nothing to replace keeps
  // its time stamp and is not put at risk. listener.ora, which names the
  // old host, goes last: a repair ended between the two still has it there,
  // and the next repair finishes the job even without a backup to go by.
  const Text* failedPath = nullptr;
  if (tnsnamesChanges && WriteBytesFile(paths.tnsnamesOra, TextToBytes(newTnsnamesText)) != 1)
    failedPath = &paths.tnsnamesOra;
  else if (listenerChanges && WriteBytesFile(paths.listenerOra, TextToBytes(newListenerText)) != 1)
    failedPath = &paths.listenerOra;

  if (failedPath == nullptr) {
    // Where the watch runs, its verdict names them; elsewhere a box does.
    if (!RestartServices(true, paths.listenerOra, OtherTnsnamesLines(others))) ReportOtherTnsnames(others);
    return;
  }
  StartServiceByName(databaseServiceName);
  ShowMessage(JoinTexts("监听修改失败，系统拒绝操作，请手动修改，路径为\r\n", *failedPath), kOkStop, kFailureCaption);
  ReportOtherTnsnames(others);
}

}  // namespace

void RepairListener() {
  // Files are rewritten and services restarted only on a real OK: a box that
  // never appeared is no consent.
  if (!ConfirmWithOk("是否要更改监听配置并重启服务？", kOkCancelExclamation, "询问？")) return;
  if (!TakeRepairHold()) {
    ShowMessage("另一个Korvane程序（可能在其他用户的会话中）正在修复监听，请等它完成后再试。", kOkExclamation, "提示");
    return;
  }
  // This repair takes over: the watch of an earlier one ends without a
  // word, and the hold stays with this one.
  EndRepairWatch();
  RepairConfirmed();
  FinishRepairHold();
}
