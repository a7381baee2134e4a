#include "runtime/system_operations.h"

#include <gtest/gtest.h>

#include "runtime/program_values.h"
#include "support/text_compare.h"
#include "support/simulated_windows.h"

namespace {

struct FolderCase {
  const char* path;
  bool doubleByte;
  const char* expected;
};

TEST(RunDirectory, IsTheExecutablesFolderWithoutBackslash) {
  const FolderCase cases[] = {
      {"C:\\Tools\\repair.exe", true, "C:\\Tools"},
      {"D:\\repair.exe", true, "D:"},
      {"repair.exe", true, ""},
      {"C:\\Tools\\\x95\\k.exe", true, "C:\\Tools"},        // \x95\x5C is one character
      {"C:\\Tools\\\x95\\k.exe", false, "C:\\Tools\\\x95"},  // in a single-byte code page it is not
      {"C:\\工具\\korvane.exe", true, "C:\\工具"},
  };
  for (const auto& c : cases) {
    SimulatedWindows windows;
    windows.doubleByteCodePage = c.doubleByte;
    windows.moduleFileName = c.path;
    SetUpProcess();
    EXPECT_EQ(GetRunDirectory(), c.expected) << c.path;
    EXPECT_EQ(windows.currentFolder, c.expected) << c.path;
  }
}

TEST(SetUpProcess, LimitsLibrarySearchBeforeAnythingLoads) {
  SimulatedWindows windows;
  SetUpProcess();
  ASSERT_FALSE(windows.calls.empty());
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
  EXPECT_EQ(windows.CallsStartingWith("WSAStartup(0x101)").size(), 2u);
  ReleaseSystemResources();
  ReleaseSystemResources();
  EXPECT_EQ(windows.winsockCleanups, 1);
}

TEST(GetHostName, NoCleanupWhenWinsockNeverStarted) {
  SimulatedWindows windows;
  ReleaseSystemResources();
  EXPECT_EQ(windows.winsockCleanups, 0);
}

}  // namespace
