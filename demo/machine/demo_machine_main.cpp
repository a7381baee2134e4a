// Prepares or takes down the demo machine in the current Wine prefix
// (scripts/demo-machine.sh):
//
//   korvane_demo_machine [--layout <name>] install
//       installs the four services of the layout (and its further SQL
//       Server services), puts its listener.ora and tnsnames.ora (naming
//       the host OLDPC or, laid out as moved, an address, from demo/files)
//       in place, starts every service that
//       is not disabled and waits until they run (the listener stops again:
//       its files name a host it cannot listen on). The service programs are
//       taken from beside this program.
//   korvane_demo_machine [--layout <name>] start
//       starts those services (if they do not run yet) and waits until they
//       run: after a restart of the prefix, which starts the automatic ones
//   korvane_demo_machine [--layout <name>] remove
//       stops and deletes the services of the layout
//   korvane_demo_machine layouts
//       lists the layouts
//
// The layout is "oracle11g" unless one is named. Exit code 0 on success.
#include <cstdio>
#include <string>
#include <vector>

#include "demo_machine_win.h"

namespace {

constexpr DWORD kStartWaitMs = 60000;

// This program's folder, where the build puts the service programs too.
std::string OwnFolder() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string own = path;
  return own.substr(0, own.find_last_of('\\'));
}

int Start() {
  std::string error;
  if (!demo::StartLayoutServices(kStartWaitMs, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Install() {
  const demo::Layout& machine = demo::Machine();
  const std::string files = demo::WindowsPath(KORVANE_DEMO_FILES);
  bool listenerRead = false, tnsnamesRead = false;
  const std::string listenerOra = demo::ReadBytes(files + "\\" + machine.listenerFile, &listenerRead);
  const std::string tnsnamesOra = demo::ReadBytes(files + "\\" + machine.tnsnamesFile, &tnsnamesRead);
  if (!listenerRead || !tnsnamesRead) {
    std::fprintf(stderr, "cannot read %s and %s in %s\n", machine.listenerFile, machine.tnsnamesFile, files.c_str());
    return 1;
  }
  const std::string folder = OwnFolder();
  const demo::Programs programs{folder + "\\korvane_test_service.exe", folder + "\\korvane_demo_listener.exe", ""};
  std::string error;
  if (!demo::InstallServices(programs, machine.delays, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!demo::WriteConfig(listenerOra, tnsnamesOra)) {
    std::fprintf(stderr, "cannot write %s and %s\n", machine.listenerOraPath, machine.tnsnamesOraPath);
    return 1;
  }
  if (!demo::InstallOracleSettings(KORVANE_DEMO_FILES, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  demo::ClearLogs();
  if (Start() != 0) return 1;
  std::printf("layout: %s (%s)\n", machine.name, machine.description);
  std::printf("services: %s, %s, %s (running)\n", machine.serviceNames[0], machine.serviceNames[1],
              machine.serviceNames[3]);
  const char* listener = machine.serviceNames[demo::kListener];
  if (demo::StateOf(listener) == SERVICE_RUNNING)
    std::printf("listener: %s (running)\n", listener);
  else
    std::printf("listener: %s (stopped again, TNS-%lu: its files name a host it cannot listen on)\n", listener,
                static_cast<unsigned long>(demo::ExitCodeOf(listener)));
  for (const demo::MoreService& more : machine.moreServices)
    std::printf("          %s (%s)\n", more.name, more.startType == SERVICE_DISABLED ? "disabled" : "running");
  std::printf("listener image path: %s\n", machine.listenerImagePath);
  std::printf("configuration: %s\n               %s\n", machine.listenerOraPath, machine.tnsnamesOraPath);
  if (machine.tnsAdmin != nullptr)
    std::printf("TNS_ADMIN: %s (HKLM\\SOFTWARE\\ORACLE\\KEY_%s)\n", machine.tnsAdmin, machine.homeName);
  if (machine.oracleBase != nullptr)
    std::printf("read-only home: %s\\install\\orabasetab, ORACLE_BASE %s\n", machine.oracleHome, machine.oracleBase);
  if (machine.decoyFile != nullptr) std::printf("not read by the listener: %s\n", demo::DecoyPath().c_str());
  return 0;
}

int Remove() {
  int result = 0;
  // Dependents first: an Agent goes before its instance.
  const std::vector<const char*> services = demo::LayoutServices();
  for (auto name = services.rbegin(); name != services.rend(); ++name) {
    if (!demo::RemoveService(*name)) {
      std::fprintf(stderr, "cannot remove %s\n", *name);
      result = 1;
    }
  }
  return result;
}

int ListLayouts() {
  for (const demo::Layout* layout : demo::Layouts()) std::printf("%-12s %s\n", layout->name, layout->description);
  return 0;
}

// An English Windows: the tool copied into the folder with Chinese
// characters, and the Chinese face linked as Windows links it.
int English(const char* exe) {
  std::string error;
  if (!demo::LinkChineseFont(&error) || !demo::CopyToolIntoChineseFolder(demo::WindowsPath(exe), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: korvane_demo_machine [--layout <name>] install|start|remove\n"
               "       korvane_demo_machine layouts\n"
               "       korvane_demo_machine english <korvane.exe>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  if (argc > 2 && std::string(argv[1]) == "--layout") {
    if (!demo::UseLayout(argv[2])) {
      std::fprintf(stderr, "no layout %s; korvane_demo_machine layouts lists them\n", argv[2]);
      return 2;
    }
    at = 3;
  }
  if (argc == 3 && std::string(argv[1]) == "english") return English(argv[2]);
  if (argc != at + 1) return Usage();
  const std::string command = argv[at];
  if (command == "install") return Install();
  if (command == "start") return Start();
  if (command == "remove") return Remove();
  if (command == "layouts" && at == 1) return ListLayouts();
  return Usage();
}
