#include "app/close_question.h"

#include "platform/user_interface.h"
#include "services/owed_work.h"

bool MayCloseMainWindow() {
  if (!StartOwed()) return true;
  return ConfirmWithOk("服务尚未全部启动，现在关闭本程序，您将需要手动启动服务。\r\n确定要关闭吗？",
                       kOkCancelExclamation | kSecondButtonDefault, "询问？");
}
