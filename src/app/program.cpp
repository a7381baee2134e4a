/*
 * Runs the tool through a WindowSystem: process and OLE set-up, handler binding, loading of
 * MainWindow between raising and lowering the loading guard, the message loop, then shutdown;
 * ResetProgram clears the shared state between test runs in one process.
 */
#include "app/program.h"

#include "app/event_binding.h"
#include "app/exit_handlers.h"
#include "listener/repair_watch.h"
#include "runtime/fatal_error.h"
#include "runtime/program_values.h"
#include "runtime/system_operations.h"
#include "services/dependent_services.h"
#include "services/owed_work.h"
#include "services/repair_hold.h"

std::int32_t RunProgram(WindowSystem& windows) {
  SetUpProcess();
  windows.InitializeOle();
  RegisterExitHandler(ReleaseListenerTexts);
  BindProgramHandlers();

  RaiseLoadingGuard();
  // FatalRuntimeError ends the process, so the guard is lowered and MainWindowCreated delivered
  // only after a successful load.
  if (!windows.LoadMainWindow()) FatalRuntimeError(0, kWindowLoadFailedMessage);
  LowerLoadingGuard();
  DeliverEvent(ShellEvent::MainWindowCreated);

  // A window gone before the loop starts would leave an invisible process
  // waiting for a WM_QUIT that nothing posts.
  if (windows.MainWindowExists()) {
    windows.ShowMainWindow();
    windows.RunMessageLoop();
  }

  RaiseLoadingGuard();
  // Exit handlers, ReleaseListenerTexts among them, run before system resources are released and
  // OLE is uninitialized.
  RunExitHandlers();
  ReleaseSystemResources();
  windows.UninitializeOle();
  return 0;
}

void ResetProgram() {
  ResetProgramValues();
  ResetOwedWork();
  ResetRepairWatch();
  ResetRepairHold();
  ResetStoppedDependents();
  ResetSystemOperations();
  ResetEventBinding();
  ForgetExitHandlers();
}
