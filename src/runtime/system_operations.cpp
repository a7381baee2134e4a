#include "runtime/system_operations.h"

#include "platform/platform.h"
#include "runtime/function_binding.h"

namespace {

// The executable's folder without a trailing backslash; fixed at start-up.
Text runDirectory;
// Set once Windows Sockets has been started; cleared at shutdown.
bool winsockStarted = false;

constexpr std::uint16_t kWinsockVersion = 0x0101;
// Large enough for any host name (DNS names reach 255 bytes).
constexpr std::int32_t kHostNameBuffer = 256;

// Text up to the first zero byte of a buffer of `size` bytes.
Text TextOfBuffer(const char* data, std::size_t size) {
  std::size_t end = 0;
  while (end < size && data[end] != '\0') ++end;
  return Text(data, end);
}

}  // namespace

WindowsText ExpandEnvironmentText(const Text& data, TextView fallback) {
  const std::uint32_t needed = Sys().ExpandEnvironment(data.c_str(), nullptr, 0);
  if (needed == kExpansionOutsideGbk) return {Text(), true};
  if (needed == 0) return {Text(fallback)};
  Text buffer(needed, '\0');
  // The environment may have changed in between.
  if (Sys().ExpandEnvironment(data.c_str(), &buffer[0], needed) == kExpansionOutsideGbk) return {Text(), true};
  return {TextOfBuffer(buffer.data(), buffer.size())};
}

Text GetRunDirectory() { return runDirectory; }

std::int32_t MakeDirectory(TextView path) { return Sys().CreateFolder(path); }

Text GetHostName() {
  if (!winsockStarted && Sys().WsaStartup(kWinsockVersion) == 0) winsockStarted = true;
  char buffer[kHostNameBuffer] = {0};
  if (Sys().GetHostNameCall(buffer, kHostNameBuffer) == -1) return Text();
  return TextOfBuffer(buffer, sizeof buffer);
}

Text FolderOfPath(TextView fullPath) {
  std::size_t last = TextView::npos;
  for (std::size_t i = 0; i < fullPath.size(); ++i) {
    const auto byte = static_cast<unsigned char>(fullPath[i]);
    if (Sys().IsGbkLeadByte(byte) && i + 1 < fullPath.size()) {
      ++i;
    } else if (byte == '\\') {
      last = i;
    }
  }
  return last == TextView::npos ? Text() : Text(fullPath.substr(0, last));
}

void SetUpProcess() {
  Sys().RestrictLibrarySearchToSystemDirectory();
  runDirectory = FolderOfPath(Sys().ModuleFileName());
  Sys().SetCurrentFolder(runDirectory);
}

void ReleaseSystemResources() {
  ReleaseBoundLibraries();
  if (winsockStarted) {
    Sys().WsaCleanup();
    winsockStarted = false;
  }
}

void ResetSystemOperations() {
  runDirectory.clear();
  winsockStarted = false;
}
