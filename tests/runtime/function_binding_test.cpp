/*
 * Tests the lazy binding of Windows functions. ResolveBoundFunction loads an entry's library from
 * the system folder on first use and keeps the address for later calls. When the library or the
 * export is missing, it ends the process with a fatal box. An entry with an empty library name is
 * tried against a search list, and each library that lacks the function is released.
 * ReleaseBoundLibraries frees every kept library, so the next call resolves again. ExpectFatal
 * holds the checks the failing cases share.
 */
#include "runtime/function_binding.h"

#include <gtest/gtest.h>

#include "support/simulated_windows.h"

namespace {

// Every load is expected under this folder. The tests compare loaded paths with it either as a
// prefix or as the whole path.
const std::string kSystem = "C:\\windows\\system32\\";

// ADD_FAILURE is used rather than FAIL, so the box checks below still run when resolution wrongly
// returns.
void ExpectFatal(SimulatedWindows& windows, BoundFunction entry, const std::string& message) {
  try {
    ResolveBoundFunction(entry);
    ADD_FAILURE() << "resolution did not end the process";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, -1);
  }
  ASSERT_EQ(windows.fatalBoxes.size(), 1u);
  EXPECT_EQ(windows.fatalBoxes[0].text, "运行时出错!\r\n\r\n错误信息：" + message + "\r\n");
}

TEST(FunctionBinding, ResolvesANamedLibraryFromTheSystemFolderOnce) {
  SimulatedWindows windows;
  const ProcAddress first = ResolveBoundFunction(kOpenSCManagerW);
  EXPECT_NE(first, 0u);
  // The second call returns the kept address and loads nothing, as the single path in
  // loadedLibraries shows.
  EXPECT_EQ(ResolveBoundFunction(kOpenSCManagerW), first);
  EXPECT_EQ(windows.loadedLibraries, std::vector<std::string>{kSystem + "advapi32.dll"});
}

TEST(FunctionBinding, NameWithoutExtensionMeansTheDll) {
  SimulatedWindows windows;
  ResolveBoundFunction(kReadFile);
  EXPECT_EQ(windows.loadedLibraries, std::vector<std::string>{kSystem + "kernel32.dll"});
}

TEST(FunctionBinding, EmptyLibraryNameWalksTheSearchListReleasingMisses) {
  SimulatedWindows windows;
  EXPECT_NE(ResolveBoundFunction(kQueryServiceStatus), 0u);
  // The search list is tried in this order, and advapi32 is the fourth library and the first that
  // holds QueryServiceStatus. Each name keeps the letter case the list gives it.
  EXPECT_EQ(windows.loadedLibraries, (std::vector<std::string>{kSystem + "Kernel32.dll", kSystem + "Gdi32.dll",
                                                               kSystem + "User32.dll", kSystem + "Advapi32.dll"}));
  EXPECT_EQ(windows.releasedLibraries,
            (std::vector<std::string>{kSystem + "Kernel32.dll", kSystem + "Gdi32.dll", kSystem + "User32.dll"}));
  windows.loadedLibraries.clear();
  ResolveBoundFunction(kQueryServiceStatus);
  EXPECT_TRUE(windows.loadedLibraries.empty()) << "a resolved entry loads nothing more";
}

TEST(FunctionBinding, NeverLoadsALibraryPlantedBesideTheExecutable) {
  SimulatedWindows windows;
  // Copies beside the executable, and one registered under a bare name, must all be passed over;
  // every loaded path must begin with kSystem.
  windows.AddLibrary("C:\\Tools\\advapi32.dll", {"OpenSCManagerA"});
  windows.AddLibrary("C:\\Tools\\kernel32.dll", {"ReadFile"});
  windows.AddLibrary("advapi32.dll", {"OpenSCManagerA"});
  ResolveBoundFunction(kOpenSCManagerW);
  ResolveBoundFunction(kReadFile);
  ResolveBoundFunction(kQueryServiceStatus);
  for (const std::string& loaded : windows.loadedLibraries)
    EXPECT_EQ(loaded.rfind(kSystem, 0), 0u) << "loaded from outside the system folder: " << loaded;
}

TEST(FunctionBinding, MissingLibraryEndsTheProcessNamingItAsWritten) {
  SimulatedWindows windows;
  // kReadFile names its library without an extension, and the message keeps that spelling rather
  // than the path that was loaded.
  windows.libraries.erase(FoldCase(kSystem + "kernel32.dll"));
  ExpectFatal(windows, kReadFile, "无法找到指定DLL库文件“kernel32”中的输出命令“ReadFile”");
}

TEST(FunctionBinding, MissingExportReleasesTheLibraryThenEndsTheProcess) {
  SimulatedWindows windows;
  // kCreateFileW spells its library with .dll, so the message shows .dll. The library loaded for
  // the lookup is released before the process ends.
  windows.libraries[FoldCase(kSystem + "kernel32.dll")].erase("CreateFileW");
  ExpectFatal(windows, kCreateFileW, "无法找到指定DLL库文件“kernel32.dll”中的输出命令“CreateFileW”");
  EXPECT_EQ(windows.releasedLibraries, std::vector<std::string>{kSystem + "kernel32.dll"});
}

TEST(FunctionBinding, SearchListWithoutTheFunctionEndsTheProcess) {
  SimulatedWindows windows;
  windows.libraries[FoldCase(kSystem + "advapi32.dll")].erase("QueryServiceStatus");
  ExpectFatal(windows, kQueryServiceStatus, "无法找到指定DLL库文件中的输出命令“QueryServiceStatus”");
  // Here none of the six libraries in the search list has the function, so each is loaded and each
  // is released again.
  EXPECT_EQ(windows.loadedLibraries.size(), 6u);
  EXPECT_EQ(windows.releasedLibraries.size(), 6u) << "every library tried in vain is released";
}

TEST(FunctionBinding, ReleaseFreesEveryLibraryKept) {
  SimulatedWindows windows;
  ResolveBoundFunction(kOpenSCManagerW);
  ResolveBoundFunction(kOpenServiceW);
  ResolveBoundFunction(kQueryServiceStatus);
  ResolveBoundFunction(kCloseHandle);
  ReleaseBoundLibraries();
  EXPECT_EQ(windows.releasedLibraries.size(), 3u + 4u);  // three misses of the search, four entries kept
  windows.loadedLibraries.clear();
  ResolveBoundFunction(kOpenSCManagerW);
  EXPECT_EQ(windows.loadedLibraries.size(), 1u) << "released entries resolve afresh";
}

}  // namespace
