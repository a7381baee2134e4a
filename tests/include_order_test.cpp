// The folders of src/ form a line, each standing on those below it:
// app, then listener, then services, then runtime, then platform. A file
// includes nothing from a folder above its own; runtime's text and memory
// operations are the ground every folder stands on. Only the Win32 side
// (files ending in _win) includes Windows' own headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kFoldersBottomUp = {"platform", "runtime", "services", "listener", "app"};
const std::vector<std::string> kGround = {"runtime/text.h", "runtime/memory.h"};
const std::vector<std::string> kWindowsHeaders = {"windows.h", "winsock2.h", "ws2tcpip.h", "winsvc.h",
                                                  "commctrl.h", "objbase.h", "ole2.h"};

// The folder's place in the line, or -1 for a path outside the five.
int LevelOf(const std::string& path) {
  const std::string folder = path.substr(0, path.find('/'));
  const auto at = std::find(kFoldersBottomUp.begin(), kFoldersBottomUp.end(), folder);
  return at == kFoldersBottomUp.end() ? -1 : static_cast<int>(at - kFoldersBottomUp.begin());
}

// Whether `file` (a path under src/) may include the project header `header`.
bool MayInclude(const std::string& file, const std::string& header) {
  if (std::find(kGround.begin(), kGround.end(), header) != kGround.end()) return true;
  const int from = LevelOf(file);
  const int to = LevelOf(header);
  return from >= 0 && to >= 0 && to <= from;
}

bool IsWin32Side(const std::string& file) {
  const std::string stem = std::filesystem::path(file).stem().string();
  return stem.size() > 4 && stem.compare(stem.size() - 4, 4, "_win") == 0;
}

struct Include {
  std::string file;    // under src/
  std::string header;  // as written between the quotes or brackets
  bool system;         // <...>
};

std::vector<Include> IncludesOfSourceTree() {
  const std::filesystem::path src = std::filesystem::path(KORVANE_SOURCE_TREE) / "src";
  const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string file = std::filesystem::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_search(line, match, directive)) includes.push_back({file, match[2], match[1] == "<"});
  }
  return includes;
}

TEST(IncludeOrder, TheRuleItself) {
  const struct {
    const char* file;
    const char* header;
    bool allowed;
  } cases[] = {
      {"app/program.cpp", "services/owed_work.h", true},
      {"listener/listener_repair.cpp", "services/service_control.h", true},
      {"services/status_report.cpp", "listener/listener_discovery.h", false},
      {"services/owed_work.cpp", "platform/user_interface.h", true},
      {"runtime/registry.cpp", "platform/platform.h", true},
      {"runtime/registry.cpp", "services/service_control.h", false},
      {"platform/platform.h", "runtime/text.h", true},
      {"platform/platform.cpp", "runtime/system_operations.h", false},
      {"platform/user_interface.h", "app/shell.h", false},
      {"services/x.cpp", "runtime/memory.h", true},
      {"app/x.cpp", "tools/elsewhere.h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MayInclude(c.file, c.header), c.allowed) << c.file << " -> " << c.header;
}

TEST(IncludeOrder, NoFileIncludesAFolderAboveItsOwn) {
  const std::vector<Include> includes = IncludesOfSourceTree();
  ASSERT_GT(includes.size(), 100u) << "the source tree was not read";
  for (const Include& include : includes) {
    if (include.system) continue;
    EXPECT_TRUE(MayInclude(include.file, include.header)) << include.file << " includes " << include.header;
  }
}

TEST(IncludeOrder, OnlyTheWin32SideIncludesWindowsHeaders) {
  int win32Side = 0;
  for (const Include& include : IncludesOfSourceTree()) {
    std::string header = include.header;
    std::transform(header.begin(), header.end(), header.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool windowsHeader = std::find(kWindowsHeaders.begin(), kWindowsHeaders.end(), header) != kWindowsHeaders.end();
    if (!windowsHeader) continue;
    if (IsWin32Side(include.file)) {
      ++win32Side;
      continue;
    }
    ADD_FAILURE() << include.file << " includes <" << include.header << "> outside the Win32 side";
  }
  EXPECT_GT(win32Side, 0) << "no Win32-side file was found: the check would prove nothing";
}

}  // namespace
