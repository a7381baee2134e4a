#include "app/main_window_created.h"

#include "app/shell.h"
#include "platform/user_interface.h"
#include "listener/listener_discovery.h"
#include "services/sql_instances.h"

void MainWindowCreated() {
  SetControlSkin(kToolSkinScheme);
  ShowMessage(kStartupNoticeText, kStartupNoticeFlags, kStartupNoticeCaption);  // the answer does not matter
  // The SQL lines show their starting services while the notice is open.
  DiscoverSqlInstances();
  DiscoverListener();
}
