// Drives one repair on the demo machine for scripts/demo.sh when there is no
// screen to show the tool on: starts korvane.exe, prints its status text,
// clicks the repair button, prints and answers each message box with OK,
// waits until the listener and the database run again (printing the states
// the status box showed them in), prints and answers the repair's verdict and prints the status text and the host
// entries of both configuration files before and after, and what the
// backup folder then holds.
// Screenshots of the main window (the listener stopped before the repair),
// of the repair's warning, of the verdict over the window and of the window
// after it go to
// KORVANE_SCREENSHOT_DIR (scripts/wine-gui.sh answers them).
//
//   korvane_demo_drive <korvane.exe> [<layout>]
//   korvane_demo_drive --english [<layout>]
//
// --english: an English Windows (ANSI code page 1252) with the tool in the
// folder with Chinese characters that `korvane_demo_machine english`
// prepared; texts are read as UTF-16 and converted with code page 936.
//
// The layout is the demo machine's (korvane_demo_machine layouts), by
// default "oracle11g".
//
// Texts are printed as the tool shows them: GBK bytes, CR LF line breaks.
#include <cstdio>
#include <string>

#include "demo_machine_win.h"
#include "tool_run_win.h"

namespace {

constexpr DWORD kServiceTimeoutMs = 120000;
// The watch gives the listener and the database two minutes each.
constexpr DWORD kVerdictTimeoutMs = 150000;
const char kRepairButton[] = "修复监听 启动Oracle服务";
const char kWarningCaption[] = "警告";

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// What a folder holds, one name a line, a folder's with its own files; read
// by the wide names, whatever the code page.
std::string Listing(const std::string& folder, const std::string& indent = "  ") {
  std::string lines;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(gui::WideOfGbk(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return lines;
  do {
    const std::string name = gui::GbkOfWide(found.cFileName);
    if (name == "." || name == "..") continue;
    lines += indent + name + "\r\n";
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) lines += Listing(folder + "\\" + name, indent + "  ");
  } while (FindNextFileW(search, &found) != FALSE);
  FindClose(search);
  return lines;
}

// The lines of a configuration file that name a host.
std::string HostLines(const std::string& path) {
  const std::string bytes = demo::ReadBytes(path);
  std::string lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(begin, end - begin + 1);
    if (line.find("HOST") != std::string::npos || line.find("host") != std::string::npos ||
        line.find("NEWPC") != std::string::npos || line.find("oldpc") != std::string::npos)
      lines += "    " + line;
    begin = end + 1;
  }
  return lines;
}

void PrintHostEntries(const char* when) {
  Print(std::string("== host entries ") + when + "\r\n");
  const demo::Layout& machine = demo::Machine();
  Print(std::string("  ") + machine.listenerOraPath + "\r\n" + HostLines(machine.listenerOraPath));
  Print(std::string("  ") + machine.tnsnamesOraPath + "\r\n" + HostLines(machine.tnsnamesOraPath));
  if (machine.decoyFile != nullptr)
    Print("  " + demo::DecoyPath() + " (not read by the listener: stays as it is)\r\n" + HostLines(demo::DecoyPath()));
  if (machine.clientHome != nullptr)
    Print("  " + demo::ClientTnsnamesPath() + " (the 32-bit client's own)\r\n" + HostLines(demo::ClientTnsnamesPath()));
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "demo: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return Fail("usage: korvane_demo_drive <korvane.exe>|--english [<layout>]");
  if (argc == 3 && !demo::UseLayout(argv[2])) return Fail(std::string("no layout ") + argv[2]);
  const bool english = std::string(argv[1]) == "--english";
  if (english) gui::ReadTextsAsUtf16();
  const std::string exe = english ? std::string(demo::kChineseRunFolder) + "\\korvane.exe" : std::string(argv[1]);
  const std::string runFolder = exe.substr(0, exe.find_last_of('\\'));

  // The services start with the prefix; wait until they run. The listener
  // does not: its files name a host it cannot listen on, so it stops again.
  const demo::Layout& machine = demo::Machine();
  const char* listener = machine.serviceNames[demo::kListener];
  for (const char* name : machine.serviceNames)
    if (!demo::StartAndWait(name, kServiceTimeoutMs) && name != listener) return Fail(std::string(name) + " does not run");
  const bool listenerRuns = demo::StateOf(listener) == SERVICE_RUNNING;

  e2e::ToolRun tool(exe, machine.serviceNames[demo::kListener], machine.serviceNames[demo::kDatabase],
                    {machine.serviceNames[demo::kSqlServer], machine.serviceNames[demo::kSqlExpress]});
  std::string problem;
  if (!tool.Started() || !tool.OpenMainWindow(&problem)) return Fail("korvane.exe: " + problem);
  e2e::States shown{};
  const e2e::States before{4, 4, listenerRuns ? 4 : 1, 4};
  if (!gui::WaitFor([&] { return tool.ShownStates(&shown) && shown == before; }, 60000))
    return Fail("the status box does not show the services as they are");
  Print("== status before the repair\r\n" + tool.Status());
  if (!listenerRuns)
    Print(std::string("  the listener stopped again: TNS-") + std::to_string(demo::ExitCodeOf(listener)) +
          " (12545: a host it cannot resolve, 12542: an address it cannot listen on)\r\n");
  PrintHostEntries("before the repair");
  gui::TakeScreenshot("demo-main-window", gui::OuterRect(tool.Window()), 16, 60000);

  Print("== clicking \"" + std::string(kRepairButton) + "\", answering every box with OK\r\n");
  if (!tool.Click(kRepairButton)) return Fail("no repair button");
  // Up to the warning, after which the services restart.
  bool warned = false;
  while (!warned) {
    const gui::MessageBoxView box = tool.WaitForBox();
    if (box.box == nullptr) break;
    Print("[" + box.caption + "] " + box.text + "\r\n");
    warned = box.caption == kWarningCaption;
    if (warned) gui::TakeScreenshot("demo-repair-warning", gui::OuterRect(box.box), 16, 60000);
    if (!tool.Answer(box, IDOK)) return Fail("a box does not close");
  }
  if (!warned) return Fail("the repair did not restart the services");

  const e2e::StatusTrail trail = e2e::AwaitRestart(tool, {demo::kListener, demo::kDatabase});
  if (!trail.reached) return Fail("the listener and the database do not run again");
  for (int which : {demo::kListener, demo::kDatabase}) {
    std::string path = std::string("  ") + demo::Machine().serviceNames[which] + ":";
    for (int state : trail.PathOf(which)) path += " " + e2e::StateWord(state);
    Print(path + "\r\n");
  }
  // The verdict comes once the listener has run for a while, its addresses
  // take connections and the database runs; it ends with the other Oracle
  // homes' files, where there are any.
  const gui::MessageBoxView verdict = tool.WaitForBox(kVerdictTimeoutMs);
  if (verdict.box == nullptr) return Fail("no verdict after the restart");
  Print("[" + verdict.caption + "] " + verdict.text + "\r\n");
  RECT both = gui::OuterRect(tool.Window());
  const RECT box = gui::OuterRect(verdict.box);
  UnionRect(&both, &both, &box);
  gui::TakeScreenshot("demo-verdict", both, 16, 60000);
  if (!tool.Answer(verdict, IDOK)) return Fail("the verdict does not close");
  Print("== status after the repair\r\n" + tool.Status());
  gui::TakeScreenshot("demo-after-repair", gui::OuterRect(tool.Window()), 16, 60000);
  PrintHostEntries("after the repair");
  Print("== backup folder " + runFolder + "\\Oracle配置备份\r\n" + Listing(runFolder + "\\Oracle配置备份"));
  DWORD exitCode = 1;
  if (!tool.Close(30000, &exitCode)) return Fail("korvane.exe does not end when its window is closed");
  return 0;
}
