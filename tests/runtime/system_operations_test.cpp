/*
 * Tests the process-wide helpers. SetUpProcess limits where DLLs are searched and makes the folder
 * of the executable's path both the run directory and the current folder. GetHostName starts
 * Winsock on first use and tries again after a failed start. ReleaseSystemResources cleans up only
 * a Winsock that started, and only once.
 */
#include "runtime/system_operations.h"

#include <gtest/gtest.h>

#include "runtime/program_values.h"
#include "support/text_compare.h"
#include "support/simulated_windows.h"

namespace {

struct FolderCase {
  const char* path;
  const char* expected;
};

TEST(RunDirectory, IsTheExecutablesFolderWithoutBackslash) {
  // The folder ends at the last backslash found by stepping over whole characters, so a backslash
  // byte inside a double-byte character never splits the path. A path with no backslash gives the
  // empty text.
  const FolderCase cases[] = {
      {"C:\\Tools\\repair.exe", "C:\\Tools"},
      {"D:\\repair.exe", "D:"},
      {"repair.exe", ""},
      {"C:\\Tools\\\x95\\k.exe", "C:\\Tools"},  // \x95\x5C is one character, whatever the system's code page
      {"C:\\工具\\korvane.exe", "C:\\工具"},
      {"C:\\工具\\誠\\誠.exe", "C:\\工具\\誠"},  // 誠 is D5 5C
      {"", ""},  // a path GBK cannot hold comes as the empty text
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    windows.moduleFileName = c.path;
    SetUpProcess();
    EXPECT_EQ(GetRunDirectory(), c.expected) << c.path;
    // SetUpProcess also makes the run directory the current folder.
    EXPECT_EQ(windows.currentFolder, c.expected) << c.path;
  }
}

TEST(SetUpProcess, LimitsLibrarySearchBeforeAnythingLoads) {
  SimulatedWindows windows;
  SetUpProcess();
  ASSERT_FALSE(windows.calls.empty());
  // The search limit comes before every other call, so no library loaded later can be found
  // outside the system folder.
  EXPECT_EQ(windows.calls.front(), "SetDefaultDllDirectories(SYSTEM32)");
}

TEST(GetHostName, ReportsTheNameOfAnyLength) {
  const char* names[] = {"DBSRV", "NEWPC", "A-VERY-LONG-HOSTNAME", "db-node-01.example.corp.internal"};
  for (const char* name : names) {
    SimulatedWindows windows;
    windows.hostName = name;
    EXPECT_EQ(GetHostName(), name);
  }
}

TEST(GetHostName, StartsWinsockOnceAndRetriesAFailedStart) {
  SimulatedWindows windows;
  windows.winsockStartFails = true;
  EXPECT_EQ(GetHostName(), "");
  windows.winsockStartFails = false;
  EXPECT_EQ(GetHostName(), "NEWPC");
  EXPECT_EQ(GetHostName(), "NEWPC");
  // There are two starts: the one that failed and the retry. The third GetHostName call uses the
  // Winsock that is already started.
  EXPECT_EQ(windows.CallsStartingWith("WSAStartup(0x101)").size(), 2u);
  ReleaseSystemResources();
  ReleaseSystemResources();
  // Two releases give one cleanup, because after the first there is nothing left to clean up.
  EXPECT_EQ(windows.winsockCleanups, 1);
}

TEST(GetHostName, NoCleanupWhenWinsockNeverStarted) {
  SimulatedWindows windows;
  ReleaseSystemResources();
  EXPECT_EQ(windows.winsockCleanups, 0);
}

}  // namespace
