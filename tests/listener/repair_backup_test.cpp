// The backup a repair keeps before it rewrites anything: a numbered folder
// of its own that is never written again, the latest copies beside the
// numbered folders, what an earlier version of the tool left, and the
// question after a backup that failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"
#include "services/owed_work.h"

namespace {

using namespace repair;

// Tests the backup taken before a repair rewrites the live files. Each repair makes a new folder
// under kBackup, numbered one above the highest number already there, and also keeps latest copies
// directly in kBackup. Latest copies left by an earlier version that no numbered folder holds are
// first moved into a folder of their own. When a backup step fails, the repair removes what it
// half made and asks whether to go on, and only OK continues. The helpers read the simulated file
// system: InBackup and FoldersInBackup report what lies under kBackup, FoldersHolding derives the
// folders a FileSet implies, and RepairAnsweringOk runs a full repair including the database start
// owed after it.
std::string ListenerBefore() { return Fixture("listener_typical.ora"); }
std::string TnsnamesBefore() { return Fixture("tnsnames_aliases.ora"); }
std::string ListenerAfter() { return Fixture("listener_typical.newpc.ora"); }
std::string TnsnamesAfter() { return Fixture("tnsnames_aliases.newpc.ora"); }

// What the backup folder holds (the folder's own path included, for a file
// standing in its place).
FileSet InBackup(const RepairWorld& world) {
  FileSet held;
  for (const auto& [path, bytes] : world.Files())
    if (path.compare(0, kBackup.size(), kBackup) == 0) held[path] = bytes;
  return held;
}

// The folders in the backup folder, by full path.
std::vector<std::string> FoldersInBackup(const RepairWorld& world) {
  std::vector<std::string> folders;
  for (const std::string& path : world.windows.fileSystem.Folders())
    if (path.compare(0, kBackup.size() + 1, kBackup + "\\") == 0) folders.push_back(path);
  return folders;
}

// The folders that hold the files of `files` that are in the backup folder.
std::vector<std::string> FoldersHolding(const FileSet& files) {
  std::vector<std::string> folders;
  for (const auto& [path, bytes] : files) {
    // The parent folder: everything before the last backslash.
    const std::string folder = path.substr(0, path.rfind('\\'));
    // The folder must be longer than kBackup and start with it. Latest copies, whose parent is
    // kBackup itself, therefore add no folder, while kFirstCopies\listener.ora adds kFirstCopies.
    if (folder.size() > kBackup.size() && folder.compare(0, kBackup.size(), kBackup) == 0) folders.push_back(folder);
  }
  std::sort(folders.begin(), folders.end());
  // Sorted and made unique, so each folder appears once in sorted order, as FoldersInBackup
  // returns them.
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

// Runs one repair whose boxes are all answered OK and whose restart goes
// through; the live files are then as the host name `host` makes them.
void RepairAnsweringOk(RepairWorld& world, std::size_t boxes = 3) {
  // The default of three answers the first question, the backed-up notice and the warning.
  for (std::size_t i = 0; i < boxes; ++i) world.ui.QueueAnswers({kAnswerOk});
  world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
  RepairListener();
  // Enough time after the repair for the database to stop, so StartDatabaseWhenStopped makes its
  // owed start.
  world.windows.serviceManager.AdvanceTime(300);
  StartDatabaseWhenStopped();
}

// An earlier repair's backup: a numbered folder holding both files, and the
// latest copies the same.
void PutEarlierBackup(RepairWorld& world, const std::string& folder, const std::string& listener,
                      const std::string& tnsnames) {
  // BackupOf given a folder yields both the numbered copies and the matching latest copies.
  for (const auto& [path, bytes] : BackupOf(listener, tnsnames, folder)) world.windows.fileSystem.AddFile(path, bytes);
}

// One way the backup can fail, with what the repair must show and leave behind.
struct FailureCase {
  const char* name;
  std::function<void(RepairWorld&)> setUp;
  std::vector<std::string> reports;  // the boxes before the question
  std::string folder;                // the folder the question names
  FileSet backupLeft;                // what the backup folder holds afterwards, whatever the answer
};

// An answer to the go-on question; goesOn says whether the repair carries on after it.
struct Answer {
  const char* name;
  std::int32_t answer;
  bool goesOn;
};

TEST(RepairBackup, AFailedBackupIsFollowedByAQuestionAndOnlyOkGoesOn) {
  const std::string earlier = Numbered("0001 2026-11-02 101500");
  const std::string second = Numbered("0002 2026-12-12 163045");
  const FileSet earlierBackup = BackupOf("earlier listener.ora", "earlier tnsnames.ora", earlier);
  const FailureCase cases[] = {
      {"the backup folder cannot be made (run directory not writable)",
       [](RepairWorld& w) { w.windows.fileSystem.DenyWritesIn(kRun); },
       {kBackupFailed},
       kBackup,
       {}},
      {"a file stands where the backup folder should be",
       [](RepairWorld& w) { w.windows.fileSystem.AddFile(kBackup, "not a folder"); },
       {kBackupFailed},
       kBackup,
       {{kBackup, "not a folder"}}},
      {"the numbered folder cannot be made; the latest copies are not touched",
       [&](RepairWorld& w) {
         PutEarlierBackup(w, earlier, "earlier listener.ora", "earlier tnsnames.ora");
         // The earlier backup is there, but nothing may be written in kBackup. Folder 0002 is
         // never made, the question names it, and the earlier backup stays as it was.
         w.windows.fileSystem.DenyWritesIn(kBackup);
       },
       {kBackupFailed},
       second,
       earlierBackup},
      {"a copy in the numbered folder reads back differently; the folder goes again",
       [](RepairWorld& w) { w.windows.fileSystem.AlterReadsOf(kFirstCopies + "\\tnsnames.ora"); },
       {kBackupFailed},
       kFirstCopies,
       {}},
      {"the disk fills up in the numbered folder; the folder goes again",
       [](RepairWorld& w) { w.windows.fileSystem.freeBytes = static_cast<std::int64_t>(ListenerBefore().size()) + 10; },
       {kBackupFailed},
       kFirstCopies,
       {}},
      {"a latest copy reads back differently; it is deleted, the numbered folder stays",
       [](RepairWorld& w) { w.windows.fileSystem.AlterReadsOf(kBackupListener); },
       {kBackupFailed},
       kBackup,
       {{kFirstCopies + "\\listener.ora", ListenerBefore()}, {kFirstCopies + "\\tnsnames.ora", TnsnamesBefore()}}},
      {"a latest copy is read-only",
       [&](RepairWorld& w) {
         PutEarlierBackup(w, earlier, "earlier listener.ora", "earlier tnsnames.ora");
         // A read-only latest listener copy: the create failure is reported first, then the backup
         // failure. Folder 0002 with its two copies is kept, and the earlier latest copies are
         // unchanged.
         w.windows.fileSystem.SetReadOnly(kBackupListener);
       },
       {kCreateFailed, kBackupFailed},
       kBackup,
       Joined(earlierBackup, {{second + "\\listener.ora", ListenerBefore()}, {second + "\\tnsnames.ora", TnsnamesBefore()}})},
  };
  // A question that failed to appear counts as not going on, like Cancel.
  const Answer answers[] = {
      {"OK", kAnswerOk, true},
      {"Cancel", kAnswerCancel, false},
      {"the question failed to appear", kAnswerNotShown, false},
  };
  for (const auto& c : cases) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(c.name) + ", answered " + a.name);
      RepairWorld world;
      c.setUp(world);
      // No disk room for the rewrite would make the OK road a write-back failure.
      const bool diskFull = world.windows.fileSystem.freeBytes >= 0;
      if (diskFull && a.goesOn) continue;
      std::vector<std::string> boxes{kAsk};
      boxes.insert(boxes.end(), c.reports.begin(), c.reports.end());
      boxes.push_back(GoOnWithoutBackup(c.folder));
      // One OK for each report box: with one report, boxes holds three entries and the loop queues
      // one answer. Every answer before the last is OK, so queuing the report answers ahead of the
      // first question's changes nothing.
      for (std::size_t i = 1; i < boxes.size() - 1; ++i) world.ui.QueueAnswers({kAnswerOk});
      world.ui.QueueAnswers({kAnswerOk, a.answer});
      if (a.goesOn) {
        boxes.push_back(kWarning);
        world.ui.QueueAnswers({kAnswerOk});
      }
      world.ui.whileMessageOpen = [&] { world.windows.serviceManager.AdvanceTime(300); };
      RepairListener();

      EXPECT_EQ(Shown(world.ui), boxes);
      // The question is last when the repair stops and second to last when the warning follows. It
      // offers OK and Cancel, with Cancel as the default.
      EXPECT_EQ(world.ui.messages[boxes.size() - (a.goesOn ? 2 : 1)].flags, kOkCancelExclamation | kSecondButtonDefault);
      EXPECT_EQ(InBackup(world), c.backupLeft);
      EXPECT_EQ(FoldersInBackup(world), FoldersHolding(c.backupLeft)) << "no empty or half-made folder is left";
      if (a.goesOn) {
        EXPECT_EQ(world.Files(),
                  Joined({{kListenerOra, ListenerAfter()}, {kTnsnamesOra, TnsnamesAfter()}}, c.backupLeft));
        // After OK the repair runs as it would with a good backup: both files rewritten, the same
        // three requests, and Clock2 at 100.
        EXPECT_EQ(world.Requests(), (std::vector<std::string>{"control 1 " + kListener, "control 1 " + kDatabase,
                                                              "start " + kListener}));
        EXPECT_EQ(world.Clock2(), 100);
      } else {
        // Nothing written, nothing left beside the live files, no service asked.
        EXPECT_EQ(world.Files(),
                  Joined({{kListenerOra, ListenerBefore()}, {kTnsnamesOra, TnsnamesBefore()}}, c.backupLeft));
        // When the repair stops, no service is even opened.
        EXPECT_TRUE(world.windows.serviceManager.namesOpened.empty());
        EXPECT_EQ(world.Clock2(), 0);
      }
    }
  }
}

TEST(RepairBackup, StoppingAfterAFailedBackupLeavesWhatAnEarlierRepairOwes) {
  RepairWorld world;
  // The first repair's listener is slow to stop: its start is owed to the poll.
  world.windows.serviceManager.Service(kListener).pendingDelay = 2000;
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerOk});
  RepairListener();
  ASSERT_EQ(world.Clock2(), 100);
  // Kept to show that the second repair adds no request.
  const std::vector<std::string> requestsBefore = world.Requests();

  // The second repair's numbered folder cannot be made.
  world.windows.fileSystem.DenyWritesIn(kBackup);
  world.ui.QueueAnswers({kAnswerOk, kAnswerOk, kAnswerCancel});
  RepairListener();
  // Folder 0002, since the first repair made 0001.
  EXPECT_EQ(Shown(world.ui).back(), GoOnWithoutBackup(Numbered("0002 2026-12-12 163045")));
  EXPECT_EQ(world.Requests(), requestsBefore);
  EXPECT_EQ(world.Clock2(), 100) << "the poll still runs for the first repair";

  world.windows.serviceManager.AdvanceTime(300);
  // After 300 units the database is stopped and started first.
  StartDatabaseWhenStopped();
  EXPECT_EQ(world.Requests().back(), "start " + kDatabase);
  // 1700 more makes 2000 in all, the listener's delay, so the listener's owed start follows.
  world.windows.serviceManager.AdvanceTime(1700);
  StartDatabaseWhenStopped();
  EXPECT_EQ(world.Requests().back(), "start " + kListener) << "the listener's owed start is still made";
  // Nothing is owed any more.
  EXPECT_EQ(world.Clock2(), 0);
}

struct NamingCase {
  const char* name;
  std::vector<std::string> folders;  // already in the backup folder
  std::vector<std::string> files;
  const char* expected;
};

TEST(RepairBackup, ANewNumberedFolderTakesTheNumberAboveTheHighestThere) {
  // Only names starting with four or more digits and a space count. In "names that are not
  // numbered", 0012 alone, 12, 0003x, abcd and a file named 0009 are all ignored, so the new
  // folder is 0001. In "five digits" the highest number wins, 12345 over 9999, even though 9999
  // sorts later as text.
  const NamingCase cases[] = {
      {"the first repair", {}, {}, "0001 2026-12-12 163045"},
      {"after three", {"0001 2026-01-05 090000", "0002 2026-02-05 090000", "0003 2026-03-05 090000"}, {},
       "0004 2026-12-12 163045"},
      {"numbers, not dates, give the order", {"0002 2027-01-01 000000", "0005 2020-01-01 000000"}, {},
       "0006 2026-12-12 163045"},
      {"a folder the administrator renamed keeps its number", {"0008 before the upgrade"}, {},
       "0009 2026-12-12 163045"},
      {"a file's number counts too: the new name is never taken", {}, {"0007 notes.txt"}, "0008 2026-12-12 163045"},
      {"names that are not numbered",
       {"notes", "0012", "12 2026-01-01 000000", "0003x 2026-01-01 000000", "abcd 2026-01-01 000000"},
       {"0009"},
       "0001 2026-12-12 163045"},
      {"past 9999 the number grows a digit", {"9999 2026-12-01 120000"}, {}, "10000 2026-12-12 163045"},
      {"five digits", {"12345 2026-12-01 120000", "9999 2026-12-01 120000"}, {}, "12346 2026-12-12 163045"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RepairWorld world;
    for (const std::string& folder : c.folders) world.windows.fileSystem.AddFolder(Numbered(folder));
    for (const std::string& file : c.files) world.windows.fileSystem.AddFile(Numbered(file), "kept");
    RepairAnsweringOk(world);
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
    std::vector<std::string> folders;
    for (const std::string& folder : c.folders) folders.push_back(Numbered(folder));
    // Expected folders: those put there plus this repair's, sorted as FoldersInBackup returns
    // them.
    folders.push_back(Numbered(c.expected));
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(FoldersInBackup(world), folders);
    FileSet backup = BackupOf(ListenerBefore(), TnsnamesBefore(), Numbered(c.expected));
    // Files put in kBackup stay untouched beside the new folder.
    for (const std::string& file : c.files) backup[Numbered(file)] = "kept";
    EXPECT_EQ(InBackup(world), backup);
  }
}

TEST(RepairBackup, EveryRepairKeepsItsOwnFolderWhateverTheClockSays) {
  struct Case {
    const char* name;
    std::vector<CalendarTime> clocks;  // at each repair
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {"two repairs in the same second",
       {{2026, 12, 12, 16, 30, 45}, {2026, 12, 12, 16, 30, 45}},
       {"0001 2026-12-12 163045", "0002 2026-12-12 163045"}},
      {"the clock goes back between two repairs (a restored snapshot)",
       {{2026, 12, 12, 16, 30, 45}, {2026, 3, 1, 8, 0, 0}, {2025, 1, 9, 7, 5, 3}},
       {"0001 2026-12-12 163045", "0002 2026-03-01 080000", "0003 2025-01-09 070503"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RepairWorld world;
    FileSet expected;
    for (std::size_t i = 0; i < c.clocks.size(); ++i) {
      // Each folder name takes its time from localTime. The number alone keeps folders apart when
      // times repeat or go backwards.
      world.windows.localTime = c.clocks[i];
      // Each repair gives the computer another name, so that each finds other files.
      world.windows.hostName = i == 0 ? "NEWPC" : "PC" + std::to_string(i + 1);
      // Read before the repair, since its backup must hold the files as this repair found them.
      const std::string listener = world.windows.fileSystem.Bytes(kListenerOra);
      const std::string tnsnames = world.windows.fileSystem.Bytes(kTnsnamesOra);
      RepairAnsweringOk(world);
      for (const auto& [path, bytes] : BackupOf(listener, tnsnames, Numbered(c.folders[i]))) expected[path] = bytes;
    }
    EXPECT_EQ(InBackup(world), expected);
    // The first folder still holds the original listener.ora after all later repairs.
    EXPECT_EQ(world.Files().at(Numbered(c.folders[0]) + "\\listener.ora"), ListenerBefore());
  }
}

TEST(RepairBackup, TenRepairsLeaveTenFoldersTheFirstHoldingTheOriginalFiles) {
  RepairWorld world;
  std::vector<std::string> found;  // listener.ora as each repair found it
  for (int repair = 1; repair <= 10; ++repair) {
    // A different minute per repair; the names would differ anyway by their numbers.
    world.windows.localTime.minute = static_cast<std::uint16_t>(repair);
    world.windows.hostName = "PC" + std::to_string(repair);
    found.push_back(world.windows.fileSystem.Bytes(kListenerOra));
    RepairAnsweringOk(world);
  }
  const std::vector<std::string> folders = FoldersInBackup(world);
  ASSERT_EQ(folders.size(), 10u);
  for (int repair = 1; repair <= 10; ++repair) {
    char name[32];
    // Expected name: the repair number padded to four digits, with the repair's number as the
    // minute of the time.
    std::snprintf(name, sizeof name, "%04d 2026-12-12 16%02d45", repair, repair);
    EXPECT_EQ(folders[repair - 1], Numbered(name));
    EXPECT_EQ(world.Files().at(Numbered(name) + "\\listener.ora"), found[repair - 1]) << name;
  }
  EXPECT_EQ(world.Files().at(folders.front() + "\\listener.ora"), ListenerBefore());
  EXPECT_EQ(world.Files().at(folders.front() + "\\tnsnames.ora"), TnsnamesBefore());
  // The latest copy holds what the tenth repair found.
  EXPECT_EQ(world.Files().at(kBackupListener), found.back());
  EXPECT_EQ(InBackup(world).size(), 22u) << "ten folders of two files, and the two latest copies";
}

struct EarlierCase {
  const char* name;
  std::function<void(RepairWorld&)> setUp;
  FileSet expected;  // the backup folder afterwards, without this repair's folder and latest copies
  const char* folder;  // this repair's
};

TEST(RepairBackup, LatestCopiesNoNumberedFolderHoldsAreKeptInOneOfTheirOwn) {
  // Writes the latest copies directly in kBackup and sets their write times, as an earlier version
  // would have left them.
  const auto putLatest = [](RepairWorld& w, const std::string& listener, const std::string& tnsnames,
                            CalendarTime listenerTime, CalendarTime tnsnamesTime) {
    w.windows.fileSystem.AddFile(kBackupListener, listener);
    w.windows.fileSystem.SetLastWriteTime(kBackupListener, listenerTime);
    w.windows.fileSystem.AddFile(kBackupTnsnames, tnsnames);
    w.windows.fileSystem.SetLastWriteTime(kBackupTnsnames, tnsnamesTime);
  };
  const std::string older = Numbered("0001 2026-11-02 101500");
  const std::string newer = Numbered("0002 2026-11-09 101500");
  // With no numbered folder, an earlier version's two copies go to 0000, named by the later of
  // their two write times.
  const EarlierCase cases[] = {
      {"an earlier version's two files: 0000, dated by the later of their times",
       [&](RepairWorld& w) { putLatest(w, "old listener", "old tnsnames", {2025, 6, 1, 9, 15, 0}, {2025, 6, 1, 9, 15, 2}); },
       {{Numbered("0000 2025-06-01 091502") + "\\listener.ora", "old listener"},
        {Numbered("0000 2025-06-01 091502") + "\\tnsnames.ora", "old tnsnames"}},
       "0001 2026-12-12 163045"},
      {"an earlier version's listener.ora alone",
       [&](RepairWorld& w) {
         // Only listener.ora is there, so the folder holds it alone and is named by its own time.
         w.windows.fileSystem.AddFile(kBackupListener, "old listener");
         w.windows.fileSystem.SetLastWriteTime(kBackupListener, {2024, 2, 29, 23, 59, 59});
       },
       {{Numbered("0000 2024-02-29 235959") + "\\listener.ora", "old listener"}},
       "0001 2026-12-12 163045"},
      {"copies an earlier version wrote after this one's folders: the next number",
       [&](RepairWorld& w) {
         PutEarlierBackup(w, older, "listener 1", "tnsnames 1");
         // The latest listener copy differs from folder 0001's and is the later write, so it alone
         // gets the next number, 0002, named by its time. The tnsnames copy equals 0001's and
         // needs no folder, and this repair then takes 0003.
         putLatest(w, "listener by an earlier version", "tnsnames 1", {2026, 11, 20, 10, 0, 0}, {2026, 11, 2, 10, 15, 0});
       },
       Joined(BackupOf("listener 1", "tnsnames 1", older),
              {{Numbered("0002 2026-11-20 100000") + "\\listener.ora", "listener by an earlier version"}}),
       "0003 2026-12-12 163045"},
      {"copies the newest folder holds: no folder of their own",
       [&](RepairWorld& w) {
         PutEarlierBackup(w, older, "listener 1", "tnsnames 1");
         // The latest copies are those of folder 0002, so no extra folder is made.
         PutEarlierBackup(w, newer, "listener 2", "tnsnames 2");
       },
       Joined(BackupOf("listener 1", "tnsnames 1", older), BackupOf("listener 2", "tnsnames 2", newer)),
       "0003 2026-12-12 163045"},
      {"a tnsnames.ora copy an older folder holds (a repair without one since)",
       [&](RepairWorld& w) {
         PutEarlierBackup(w, older, "listener 1", "tnsnames 1");
         PutEarlierBackup(w, newer, "listener 2", "tnsnames 1");
         // The newest folder now lacks tnsnames.ora, and the latest tnsnames copy equals the older
         // folder's, so it too gets no folder.
         w.windows.fileSystem.DeleteFileAt(newer + "\\tnsnames.ora");
       },
       Joined(BackupOf("listener 1", "tnsnames 1", older), {{newer + "\\listener.ora", "listener 2"}}),
       "0003 2026-12-12 163045"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RepairWorld world;
    c.setUp(world);
    RepairAnsweringOk(world);
    EXPECT_EQ(Shown(world.ui), (std::vector<std::string>{kAsk, kBackedUp, kWarning}));
    FileSet expected = c.expected;
    // This repair's folder and latest copies are laid over the expected set, replacing the earlier
    // latest copies.
    for (const auto& [path, bytes] : BackupOf(ListenerBefore(), TnsnamesBefore(), Numbered(c.folder)))
      expected[path] = bytes;
    EXPECT_EQ(InBackup(world), expected);
  }
}

}  // namespace
