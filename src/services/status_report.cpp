#include "services/status_report.h"

#include "platform/user_interface.h"
#include "runtime/program_values.h"
#include "services/service_control.h"
#include "services/sql_instances.h"

namespace {

// The state words for 0 to 6; every other value takes the stopped one.
const char* const kStateWords[] = {
    "无服务", "已停止", "正在启动中，请稍后...", "正在停止中，请稍后...", "已启动", "发送继续命令中", "发送暂停命令中",
};

const char* StateWord(ServiceState state) {
  if (state < 0 || state > 6) state = kServiceStopped;
  return kStateWords[state];
}

// "-word\r\n\r\n": the hyphen, the state word and the blank line after it.
Text Suffix(ServiceState state) { return JoinTexts("-", StateWord(state), "\r\n\r\n"); }

// The first line, the only one that begins with a line break. Its stopping
// entry is written without the hyphen for the default instance only, as
// users of the tool have always seen it; any other instance there has it.
Text FirstSqlEntry(TextView name, ServiceState state) {
  if (state == kServiceStopPending && SameIgnoringCase(name, kSqlDefaultInstanceService))
    return JoinTexts("\r\nSQL——", kSqlDefaultInstanceService, StateWord(state), "\r\n\r\n");
  return JoinTexts("\r\nSQL——", name, Suffix(state));
}

Text ComposeStatusText(TextView firstSqlName, ServiceState firstSql, TextView secondSqlName, ServiceState secondSql,
                       TextView listenerName, ServiceState listener, TextView databaseName, ServiceState database) {
  return JoinTexts(FirstSqlEntry(firstSqlName, firstSql), "SQL——", secondSqlName, Suffix(secondSql), "Oracle——",
                   listenerName, Suffix(listener), "Oracle——", databaseName, Suffix(database));
}

}  // namespace

void RefreshStatusReport() {
  // One query after the other, in the order of the entries.
  const ServiceState firstSql = QueryServiceState(firstSqlServiceName);
  const ServiceState secondSql = QueryServiceState(secondSqlServiceName);
  const ServiceState listener = QueryServiceState(listenerServiceName);
  const ServiceState database = QueryServiceState(databaseServiceName);
  Ui().SetStatusText(ComposeStatusText(firstSqlServiceName, firstSql, secondSqlServiceName, secondSql,
                                       listenerServiceName, listener, databaseServiceName, database));
}
