/*
 * ToolRun drives one run of the tool. The constructor starts the program in its own folder, and
 * OpenMainWindow must come next: it answers the start-up notice and finds the main window and its
 * status box, which Status, ShownStates, Click, WatchStatus and Close rely on. Message boxes are
 * found with WaitForBox and answered with Answer. WatchStatus records every change of the status
 * text, AwaitRestart and IsOneRestart judge these trails, and DifferencesFrom compares a box with
 * the one that was expected.
 */
#include "tool_run_win.h"

#include <cstring>

#include <algorithm>

namespace e2e {

namespace {

constexpr DWORD kRestartTimeoutMs = 60000;
const std::string kTitle = "Korvane";
const std::string kMainWindowClass = "KorvaneMainWindow";

// A path with no backslash comes back whole.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// A box that is destroyed and a box that is hidden both count as gone.
bool IsGone(HWND box) { return IsWindow(box) == FALSE || IsWindowVisible(box) == FALSE; }

// A message box keeps its icon control also when it has no icon; the
// control then holds none.
bool HoldsIcon(HWND box) {
  for (HWND child : gui::Children(box)) {
    if (gui::ClassOf(child) != "Static" || (gui::StyleOf(child) & SS_TYPEMASK) != SS_ICON) continue;
    DWORD_PTR icon = 0;
    // STM_GETICON gives the handle of the icon set on the control; a zero handle means the control
    // holds no icon.
    if (SendMessageTimeoutA(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon) != 0 && icon != 0 &&
        gui::IsShown(child))
      return true;
  }
  return false;
}

// One WM_GETTEXT into a buffer with room to spare: asking for the length
// first and the text then would cut a text that grew in between, as the
// status text does whenever a state word gets longer.
std::string TextOfStatusBox(HWND statusBox) {
  if (gui::TextsAreUtf16()) return gui::TextOf(statusBox);  // reads with room to spare
  std::string text(4096, '\0');
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutA(statusBox, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                          5000, &copied) == 0)
    return std::string();
  // Across processes Wine counts the copy in characters, not bytes, so the
  // count would cut a Chinese text short: the text ends at its zero byte.
  (void)copied;
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The first Edit child in z-order is taken as the status box.
HWND StatusBoxOf(HWND window) {
  for (HWND child : gui::Children(window))
    if (gui::ClassOf(child) == "Edit") return child;
  return nullptr;
}

}  // namespace

// Drops consecutive repeats: listener states 4,4,3,3,1,2,4 give the path 4,3,1,2,4.
std::vector<int> StatusTrail::PathOf(int which) const {
  std::vector<int> path;
  for (const States& shown : states)
    if (path.empty() || path.back() != shown[which]) path.push_back(shown[which]);
  return path;
}

// The exe path is quoted so that a path with spaces stays one argument; the tool starts in its own
// folder.
ToolRun::ToolRun(const std::string& exe, const std::string& listenerName, const std::string& databaseName,
                 const SqlNames& sqlNames)
    : process_(new gui::Process("\"" + exe + "\"", FolderOf(exe))),
      listenerName_(listenerName),
      databaseName_(databaseName),
      sqlNames_(sqlNames) {}

bool ToolRun::OpenMainWindow(std::string* problem, std::string* statusDuringNotice) {
  // The first box must be the notice captioned 提示; any other first box ends the start.
  const gui::MessageBoxView notice = WaitForBox(kAppearTimeoutMs);
  if (notice.box == nullptr || notice.caption != "提示") {
    *problem = notice.box == nullptr ? "no start-up notice" : "first box is not the notice: " + Shown(notice.caption);
    return false;
  }
  if (statusDuringNotice != nullptr) {
    // MainWindow exists, hidden, behind the notice.
    HWND box = nullptr;
    // While the notice is open the main window is still hidden, so hidden windows are searched as
    // well; the status is read before the notice is answered.
    const bool written = gui::WaitFor(
        [&] {
          for (HWND window : gui::TopLevelWindows(Id(), false))
            if (gui::ClassOf(window) == kMainWindowClass && (box = StatusBoxOf(window)) != nullptr)
              return !(*statusDuringNotice = TextOfStatusBox(box)).empty();
          return false;
        },
        kBoxTimeoutMs);
    if (!written) {
      *problem = box == nullptr ? "no hidden MainWindow with a status box behind the notice"
                                : "the status box stays empty while the notice is open";
      return false;
    }
  }
  if (!Answer(notice, IDOK)) {
    *problem = "the start-up notice does not close";
    return false;
  }
  // Looks for a visible window with the main window class and the title "Korvane".
  if (!gui::WaitFor([&] { return (window_ = gui::FindTopLevel(Id(), kMainWindowClass, &kTitle)) != nullptr; },
                    kBoxTimeoutMs)) {
    *problem = "MainWindow did not appear";
    return false;
  }
  statusBox_ = StatusBoxOf(window_);
  if (statusBox_ == nullptr) {
    *problem = "MainWindow has no status box";
    return false;
  }
  // MainWindow exists, hidden, from the start; the tool shows it once
  // discovery has named the services, and the next tick of 时钟1 puts their
  // names in the box. Until then the box shows the text from before
  // discovery, which names no listener.
  States states{};
  // Done only when the window is shown and its text parses with the listener and database names
  // this run was given.
  if (!gui::WaitFor([&] { return IsWindowVisible(window_) != FALSE && ShownStates(&states); }, kBoxTimeoutMs)) {
    *problem = "MainWindow does not show the status of " + listenerName_ + " and " + databaseName_ + ": " +
               Shown(Status());
    return false;
  }
  return true;
}

std::string ToolRun::Status() const { return TextOfStatusBox(statusBox_); }

bool ToolRun::ShownStates(States* states) const {
  return ParseStatus(Status(), listenerName_, states, databaseName_, sqlNames_);
}

// Only direct children are searched; the first Button whose caption matches exactly is pressed.
// The press is posted, so this returns before the handler runs.
bool ToolRun::Click(const std::string& caption) {
  for (HWND child : gui::Children(window_)) {
    if (gui::ClassOf(child) == "Button" && gui::TextOf(child) == caption) {
      gui::Press(child);
      return true;
    }
  }
  return false;
}

gui::MessageBoxView ToolRun::WaitForBox(DWORD timeoutMs) {
  HWND box = nullptr;
  gui::WaitFor([&] { return (box = gui::FindMessageBox(Id())) != nullptr; }, timeoutMs, 50);
  if (box == nullptr) return gui::MessageBoxView{};
  // The box is on screen before its text is set: read once it settles.
  gui::MessageBoxView view = gui::ReadMessageBox(box);
  // Up to ten rereads, 30 ms apart (about 300 ms at most), ending as soon as the text and the
  // number of buttons match the previous read.
  for (int i = 0; i < 10; ++i) {
    Sleep(30);
    gui::MessageBoxView again = gui::ReadMessageBox(box);
    if (again.text == view.text && again.buttons.size() == view.buttons.size()) break;
    view = again;
  }
  return view;
}

bool ToolRun::Answer(const gui::MessageBoxView& box, int buttonId) {
  // buttonId is a dialog control id such as IDOK; a box without that button gives false without
  // pressing anything.
  const HWND button = GetDlgItem(box.box, buttonId);
  if (button == nullptr) return false;
  gui::Press(button);
  return gui::WaitFor([&] { return IsGone(box.box); }, kBoxTimeoutMs, 20);
}

// Each new text is recorded once: texts that parse go to states, the others to malformed. `done`
// is only asked about new texts that parse; polling is every 25 ms until `done` holds or the time
// is up.
StatusTrail ToolRun::WatchStatus(const std::function<bool(const States&)>& done, DWORD timeoutMs) {
  StatusTrail trail;
  const DWORD begin = GetTickCount();
  for (;;) {
    const std::string text = Status();
    if (trail.texts.empty() || trail.texts.back() != text) {
      trail.texts.push_back(text);
      States states{};
      if (ParseStatus(text, listenerName_, &states, databaseName_, sqlNames_)) {
        trail.states.push_back(states);
        if (done(states)) {
          trail.reached = true;
          return trail;
        }
      } else {
        trail.malformed.push_back(text);
      }
    }
    if (GetTickCount() - begin >= timeoutMs) return trail;
    Sleep(25);
  }
}

bool ToolRun::Close(DWORD timeoutMs, DWORD* exitCode) {
  gui::Close(window_);
  return process_->WaitForExit(timeoutMs, exitCode);
}

void ToolRun::PressCloseBox() { gui::Close(window_); }

// Accepts an optional leading running state, then stop pending, an optional stopped, start pending
// and running, and nothing after. [4,3,1,2,4] and [3,2,4] pass; [4,3,1,4] fails.
bool IsOneRestart(const std::vector<int>& path) {
  std::size_t at = !path.empty() && path[0] == SERVICE_RUNNING ? 1 : 0;
  auto next = [&](int state) { return at < path.size() && path[at] == state ? (++at, true) : false; };
  if (!next(SERVICE_STOP_PENDING)) return false;
  next(SERVICE_STOPPED);
  return next(SERVICE_START_PENDING) && next(SERVICE_RUNNING) && at == path.size();
}

// Each listed service must first be seen not running and later seen running; the stopped flags
// live outside the lambda, so they hold across all the texts. A service that stays running
// throughout never completes, and the watch gives up after 60 s.
StatusTrail AwaitRestart(ToolRun& tool, const std::vector<int>& which) {
  std::vector<bool> stopped(4, false);
  return tool.WatchStatus(
      [&](const States& states) {
        bool all = true;
        for (int service : which) {
          if (states[service] != SERVICE_RUNNING) stopped[service] = true;
          all = all && stopped[service] && states[service] == SERVICE_RUNNING;
        }
        return all;
      },
      kRestartTimeoutMs);
}

// Gives an empty string when everything matches. The icon is judged by whether the control holds
// one (HoldsIcon), and buttons are compared as sorted control ids, so their order does not matter.
std::string DifferencesFrom(const gui::MessageBoxView& box, const ExpectedBox& expected) {
  if (box.box == nullptr) return "no message box (expected \"" + Shown(expected.text) + "\")";
  std::string differences = "box \"" + Shown(expected.text) + "\": ";
  // The length of the prefix; if the text is still this long at the end, no difference was found.
  const std::size_t nothing = differences.size();
  if (box.caption != expected.caption)
    differences += "caption \"" + Shown(box.caption) + "\", expected \"" + Shown(expected.caption) + "\"; ";
  if (box.text != expected.text)
    differences += "text \"" + Shown(box.text) + "\", expected \"" + Shown(expected.text) + "\"; ";
  const bool icon = HoldsIcon(box.box);
  if (icon != expected.icon) differences += icon ? "shows an icon; " : "shows no icon; ";
  std::vector<int> ids;
  for (const gui::MessageBoxView::Button& button : box.buttons) ids.push_back(GetDlgCtrlID(button.handle));
  std::vector<int> sortedIds = ids, sortedExpected = expected.buttons;
  std::sort(sortedIds.begin(), sortedIds.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  if (sortedIds != sortedExpected) differences += "buttons " + std::to_string(ids.size()) + " differ; ";
  return differences.size() == nothing ? std::string() : differences;
}

}  // namespace e2e
