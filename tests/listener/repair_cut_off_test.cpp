// A repair ended at any point comes out right: the tool ended by Task
// Manager, a remote session logged off, a restart by Windows Update or a
// power cut, then started again and its repair clicked again.
//
// Every call of a repair that changes something outside the tool is a point
// where it may end; at each, a write not yet flushed may have reached the
// disk only in part (a torn variant), while a rename or replace has happened
// whole or not at all. On every such state a fresh tool repairs again,
// answering OK to everything, and must leave the files, the backup and the
// services as one whole repair leaves them.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "app/program.h"
#include "listener/listener_repair.h"
#include "listener/repair_world.h"
#include "runtime/function_binding.h"
#include "services/owed_work.h"
#include "services/repair_hold.h"

namespace {

using namespace repair;

// Thrown from the simulation where the tool ends.
struct ToolEnded {};

// Files of the computer that a repair has no business with; one of them is
// named much like the tool's temporary files, but not as GetTempFileNameA
// names them.
const std::string kSqlnetOra = kAdmin + "\\sqlnet.ora";
const std::string kLookalike = kAdmin + "\\korean.tmp";
const std::string kOtherProgramsFile = kRun + "\\korvane.ini";

// Another Oracle home's tnsnames.ora, repaired along with the listener's.
struct OtherFile {
  std::string path;
  std::string original;
  std::string subfolder;  // its copy's, in a numbered folder of the backup
};

struct Layout {
  const char* name;
  std::string listener;
  std::string tnsnames;  // empty: there is no tnsnames.ora
  bool backupKept;       // the backup can be written
  std::function<void(RepairWorld&)> setUp = [](RepairWorld&) {};
  std::vector<OtherFile> others = {};  // added by setUp
};

// A 32-bit client beside the database, its tnsnames.ora naming this server
// as it was called and another server.
const std::string kClientKey = "KEY_OraClient11g_home1";
const std::string kClientAdmin = "C:\\app\\client\\product\\11.2.0\\client_1\\NETWORK\\ADMIN";
const std::string kClientOra = kClientAdmin + "\\tnsnames.ora";
const std::string kClientNames =
    "ORCL = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))(CONNECT_DATA = (SID = orcl)))\r\n"
    "SALES = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = DBSRV2)(PORT = 1521))(CONNECT_DATA = (SID = sales)))\r\n";

void WithClientHome(RepairWorld& w) {
  constexpr std::uint32_t kHklm = 0x80000002u;
  w.windows.SetRegistryText(kHklm, "SOFTWARE\\ORACLE\\KEY_OraDb11g_home1", "ORACLE_HOME", kHome);
  w.windows.SetRegistryText(kHklm, "SOFTWARE\\WOW6432Node\\ORACLE\\" + kClientKey, "ORACLE_HOME",
                            "C:\\app\\client\\product\\11.2.0\\client_1");
  w.windows.fileSystem.AddFile(kClientOra, kClientNames);
}

std::vector<Layout> Layouts() {
  const std::string stale = "198.51.100.23";  // an address this computer no longer has
  return {
      {"the typical pair", Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora"), true},
      {"listener.ora alone", Fixture("listener_typical.ora"), "", true},
      {"a listener on a stale address", Replaced(Fixture("listener_typical.ora"), "OLDPC", stale),
       Replaced(Fixture("tnsnames_aliases.ora"), "OLDPC", stale), true},
      {"a backup that fails and is gone on with", Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora"),
       false, [](RepairWorld& w) { w.windows.fileSystem.DenyWritesIn(kRun); }},
      {"a 32-bit client home beside the database", Fixture("listener_typical.ora"), Fixture("tnsnames_aliases.ora"),
       true, WithClientHome, {{kClientOra, kClientNames, kClientKey}}},
  };
}

// A computer of the layout, before any repair.
void SetUpLayout(RepairWorld& w, const Layout& layout) {
  if (layout.tnsnames.empty()) w.windows.fileSystem.DeleteFileAt(kTnsnamesOra);
  w.windows.fileSystem.AddFile(kListenerOra, layout.listener);
  if (!layout.tnsnames.empty()) w.windows.fileSystem.AddFile(kTnsnamesOra, layout.tnsnames);
  w.windows.fileSystem.AddFile(kSqlnetOra, "SQLNET.AUTHENTICATION_SERVICES = (NTS)\r\n");
  w.windows.fileSystem.AddFile(kLookalike, "not the tool's");
  w.windows.fileSystem.AddFile(kOtherProgramsFile, "[korvane]\r\n");
  layout.setUp(w);
  w.windows.calls.clear();
}

// One run of the tool's repair: the click, every box answered OK, then
// the ticks of 时钟2 until nothing is owed. Services take their time while
// a box is open and between ticks.
void RepairAndPoll(RepairWorld& w) {
  w.ui.okToEveryBox = true;
  w.ui.whileMessageOpen = [&w] { w.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  for (int tick = 0; tick < 200 && w.ui.clock2.running; ++tick) {
    w.windows.serviceManager.AdvanceTime(100);
    StartDatabaseWhenStopped();
  }
}

// The tool started again after it was ended: a new process, as the shell
// starts it, with the listener discovery has found.
void StartToolAgain(RepairWorld& w) {
  ReleaseBoundLibraries();
  ResetProgram();
  w.ui.clock2 = TimerState{};
  w.ui.messages.clear();
  w.ui.events.clear();
  SetUpProcess();
  listenerServiceName = kListener;
  listenerImagePath = kImagePath;
}

// Where a repair is ended: after its `after`th change (0: before any), or
// after the first change whose log line holds every one of `atCall`; then,
// when `torn` is not empty, that unflushed file keeps half its bytes
// (kEveryUnflushedFile: every one does).
const std::string kEveryUnflushedFile = "*";

struct Cut {
  int after = 0;
  std::string torn;
  std::vector<std::string> atCall;
};

bool IsCutPoint(const Cut& cut, int changes, const std::string& call) {
  if (cut.atCall.empty()) return changes == cut.after;
  for (const std::string& part : cut.atCall)
    if (call.find(part) == std::string::npos) return false;
  return true;
}

// Runs the first repair up to the cut and ends the tool there; gives the
// log line of the change it ended after, and the files that were written
// but not flushed at that moment.
std::string RepairCutOff(RepairWorld& w, const Cut& cut, std::vector<std::string>* unflushed = nullptr) {
  std::string last = "before any change";
  if (cut.after > 0 || !cut.atCall.empty()) {
    int changes = 0;
    bool ended = false;
    w.windows.afterChange = [&](const std::string& call) {
      if (ended || !IsCutPoint(cut, ++changes, call)) return;
      ended = true;
      last = call;
      throw ToolEnded{};
    };
    try {
      RepairAndPoll(w);
    } catch (const ToolEnded&) {
    }
    w.windows.afterChange = nullptr;
    EXPECT_TRUE(ended) << "the repair never reached its cut point";
  }
  if (unflushed != nullptr) *unflushed = w.windows.fileSystem.UnflushedFiles();
  w.windows.EndProcessFromOutside();
  if (cut.torn == kEveryUnflushedFile) {
    EXPECT_FALSE(w.windows.fileSystem.UnflushedFiles().empty()) << "nothing unflushed to tear";
    for (const std::string& file : w.windows.fileSystem.UnflushedFiles()) w.windows.fileSystem.TearUnflushedFile(file);
  } else if (!cut.torn.empty()) {
    w.windows.fileSystem.TearUnflushedFile(cut.torn);
  }
  // Windows goes on without the tool: what it was asked to do, it does.
  w.windows.serviceManager.AdvanceTime(1000);
  return last;
}

// The number of changes a whole repair makes, and what it leaves.
struct WholeRepair {
  int changes = 0;
  FileSet files;
};

WholeRepair RepairWhole(const Layout& layout) {
  RepairWorld w;
  SetUpLayout(w, layout);
  WholeRepair whole;
  w.windows.afterChange = [&whole](const std::string&) { ++whole.changes; };
  RepairAndPoll(w);
  w.windows.afterChange = nullptr;
  whole.files = w.Files();
  return whole;
}

bool IsToolTemporaryName(const std::string& path) {
  static const std::regex kMade(R"(kor[0-9a-f]{1,4}\.tmp)", std::regex::icase);
  return std::regex_match(path.substr(path.rfind('\\') + 1), kMade);
}

bool InBackupFolder(const std::string& path) { return path.compare(0, kBackup.size() + 1, kBackup + "\\") == 0; }

bool InFolder(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size() + 1, folder + "\\") == 0 && path.find('\\', folder.size() + 1) == std::string::npos;
}

// The folder of a file the repair rewrites: the listener's, or another
// home's.
bool InConfigFolder(const std::string& path, const Layout& layout) {
  if (InFolder(path, kAdmin)) return true;
  for (const OtherFile& other : layout.others)
    if (InFolder(path, other.path.substr(0, other.path.rfind('\\')))) return true;
  return false;
}

bool IsLiveFile(const std::string& path, const Layout& layout) {
  if (path == kListenerOra || path == kTnsnamesOra) return true;
  for (const OtherFile& other : layout.others)
    if (path == other.path) return true;
  return false;
}

// The checks after the second repair, each failure naming the point.
void ExpectRepairedWhole(const RepairWorld& w, const Layout& layout, const FileSet& before, const WholeRepair& whole,
                         const std::string& point) {
  const FileSet files = w.Files();
  const std::string where = std::string(layout.name) + ", " + point;
  std::vector<std::string> lives{kListenerOra, kTnsnamesOra};
  for (const OtherFile& other : layout.others) lives.push_back(other.path);
  for (const std::string& live : lives) {
    if (whole.files.count(live) == 0) {
      EXPECT_EQ(files.count(live), 0u) << live << " made; " << where;
      continue;
    }
    EXPECT_TRUE(files.count(live) != 0 && files.at(live) == whole.files.at(live))
        << live << " is not the repaired file; " << where;
  }

  if (layout.backupKept) {
    std::vector<std::string> folders{kBackup};
    for (const std::string& folder : w.windows.fileSystem.Folders())
      if (InBackupFolder(folder)) folders.push_back(folder);
    bool held = false;
    for (const std::string& folder : folders) {
      const auto listener = files.find(folder + "\\listener.ora");
      const auto tnsnames = files.find(folder + "\\tnsnames.ora");
      held = held || (listener != files.end() && listener->second == layout.listener &&
                      (layout.tnsnames.empty() || (tnsnames != files.end() && tnsnames->second == layout.tnsnames)));
    }
    EXPECT_TRUE(held) << "no folder of the backup holds the original files; " << where;
    for (const OtherFile& other : layout.others) {
      bool copied = false;
      for (const std::string& folder : folders) {
        const auto copy = files.find(folder + "\\" + other.subfolder + "\\tnsnames.ora");
        copied = copied || (folder != kBackup && copy != files.end() && copy->second == other.original);
      }
      EXPECT_TRUE(copied) << "no numbered folder holds the copy of " << other.path << "; " << where;
    }
  }

  for (const auto& [path, bytes] : files) {
    if (InConfigFolder(path, layout) || InBackupFolder(path)) {
      EXPECT_FALSE(IsToolTemporaryName(path) && before.count(path) == 0) << path << " left; " << where;
    }
    if (IsLiveFile(path, layout) || InBackupFolder(path)) continue;
    EXPECT_TRUE(before.count(path) != 0 && before.at(path) == bytes) << path << " written; " << where;
  }
  for (const auto& [path, bytes] : before) {
    if (IsLiveFile(path, layout)) continue;
    EXPECT_EQ(files.count(path), 1u) << path << " removed; " << where;
  }
  for (const std::string& folder : w.windows.fileSystem.Folders())
    EXPECT_TRUE(folder == kBackup || InBackupFolder(folder) || kAdmin.compare(0, folder.size(), folder) == 0 ||
                kRun.compare(0, folder.size(), folder) == 0 ||
                (!layout.others.empty() && kClientAdmin.compare(0, folder.size(), folder) == 0))
        << "folder " << folder << " made; " << where;

  auto& services = const_cast<RepairWorld&>(w).windows.serviceManager;
  EXPECT_EQ(services.StateOf(kListener), kSimRunning) << "listener; " << where;
  EXPECT_EQ(services.StateOf(kDatabase), kSimRunning) << "database; " << where;
  EXPECT_TRUE(OwedWorkList().empty()) << where;
  EXPECT_FALSE(w.windows.MutexOpenHere(kRepairMutexName)) << "the repair's hold kept; " << where;
}

// Ends the first repair at `cut`, repairs again in a fresh tool and checks
// the outcome; gives the unflushed files at the cut.
std::vector<std::string> CutAndRepairAgain(const Layout& layout, const WholeRepair& whole, const Cut& cut) {
  RepairWorld w;
  SetUpLayout(w, layout);
  const FileSet before = w.Files();
  std::vector<std::string> unflushed;
  const std::string last = RepairCutOff(w, cut, &unflushed);
  StartToolAgain(w);
  RepairAndPoll(w);
  w.windows.serviceManager.AdvanceTime(1000);  // the last start handed over takes its time
  ExpectRepairedWhole(w, layout, before, whole,
                      "ended after change " + std::to_string(cut.after) + " (" + last + ")" +
                          (cut.torn.empty() ? std::string() : ", torn " + cut.torn));
  return unflushed;
}

TEST(RepairCutOff, EveryPointAndEveryTornWriteComesOutRightOnTheNextRepair) {
  for (const Layout& layout : Layouts()) {
    const WholeRepair whole = RepairWhole(layout);
    int torn = 0;
    for (int after = 0; after <= whole.changes; ++after) {
      for (const std::string& file : CutAndRepairAgain(layout, whole, Cut{after, "", {}})) {
        CutAndRepairAgain(layout, whole, Cut{after, file, {}});
        ++torn;
      }
    }
    std::cout << "[ cut-off  ] " << layout.name << ": " << whole.changes + 1 << " points, " << torn
              << " torn variants\n";
  }
}

// The points where the test found the repair wrong, each kept by name; and
// the cut the write order is for: a client file done, listener.ora not.
TEST(RepairCutOff, ThePointsThatFoundFaultsComeOutRight) {
  const std::vector<Layout> layouts = Layouts();
  const Layout& typical = layouts[0];
  const Layout& withoutBackup = layouts[3];
  const Layout& withClient = layouts[4];
  const std::string numbered = kFirstCopies;
  struct Case {
    const char* name;
    const Layout& layout;
    Cut cut;
  };
  const Case cases[] = {
      {"a write-back ended before its flush: a torn temporary file beside tnsnames.ora", typical,
       Cut{0, kEveryUnflushedFile, {"WriteFile(\"" + kAdmin + "\\kor"}}},
      {"tnsnames.ora replaced, its old bytes still under the temporary backup name", typical,
       Cut{0, "", {"ReplaceFileA(\"" + kTnsnamesOra + "\""}}},
      {"a copy in the numbered folder written, not yet flushed", typical,
       Cut{0, kEveryUnflushedFile, {"WriteFile(\"" + numbered + "\\kor"}}},
      {"a latest copy's temporary file made in the backup folder", typical,
       Cut{0, "", {"GetTempFileNameA(\"" + kBackup + "\""}}},
      {"no backup, ended between tnsnames.ora and listener.ora", withoutBackup,
       Cut{0, "", {"ReplaceFileA(\"" + kTnsnamesOra + "\""}}},
      {"no backup, ended while tnsnames.ora's new bytes were being written", withoutBackup,
       Cut{0, kEveryUnflushedFile, {"WriteFile(\"" + kAdmin + "\\kor"}}},
      {"a client file rewritten, the listener's files not yet", withClient,
       Cut{0, "", {"ReplaceFileA(\"" + kClientOra + "\""}}},
      {"a client file's write-back ended before its flush: a torn temporary file beside it", withClient,
       Cut{0, kEveryUnflushedFile, {"WriteFile(\"" + kClientAdmin + "\\kor"}}},
      {"a client's copy in its subfolder of the numbered folder written, not yet flushed", withClient,
       Cut{0, kEveryUnflushedFile, {"WriteFile(\"" + numbered + "\\" + kClientKey + "\\kor"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutAndRepairAgain(c.layout, RepairWhole(c.layout), c.cut);
  }
}

}  // namespace
