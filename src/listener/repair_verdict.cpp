/*
 * Turns what the repair watch found into a Verdict and shows it as a single message box.
 * JudgeRepair takes the success path only when both services are Good and every address is
 * Reachable. Otherwise it collects failure lines in a fixed order: the listener, then the
 * addresses grouped by outcome, then the database, then the listener log. ShowVerdict picks the
 * text, icon and title from the verdict, and VerdictText appends any extra lines after the first
 * text.
 */
#include "listener/repair_verdict.h"

#include "platform/user_interface.h"
#include "runtime/fatal_error.h"

namespace {

// Free and NotTried addresses also fail this check; an empty address list passes.
bool AllGood(const WatchFindings& findings) {
  if (findings.listener != ServiceOutcome::Good || findings.database != ServiceOutcome::Good) return false;
  for (const CheckedAddress& checked : findings.addresses)
    if (checked.outcome != AddressOutcome::Reachable) return false;
  return true;
}

Text ServiceLine(TextView kind, TextView name, ServiceOutcome outcome) {
  // Any outcome other than StoppedAfterStart is reported as not started within 120 seconds.
  return JoinTexts(kind, name, outcome == ServiceOutcome::StoppedAfterStart ? "启动后又停止了。" : "在120秒内没有启动。");
}

// A line about a HOST, once however many of its ports it stands for.
void AddHostLine(std::vector<Text>& lines, std::vector<Text>& named, const Text& host, TextView said) {
  // Names are compared ignoring case. The named list lives for one AddAddressLines call, so a host
  // can appear once under NotResolved and again under NotLocal.
  for (const Text& seen : named)
    if (SameIgnoringCase(seen, host)) return;
  named.push_back(host);
  lines.push_back(JoinTexts(host, said));
}

// Called once per outcome so the box groups lines by kind. Free, NotTried and Reachable produce no
// line here.
void AddAddressLines(std::vector<Text>& lines, const std::vector<CheckedAddress>& addresses, AddressOutcome outcome) {
  std::vector<Text> named;
  for (const CheckedAddress& checked : addresses) {
    if (checked.outcome != outcome) continue;
    const Text shown = AddressForShow(checked.address);
    switch (outcome) {
      case AddressOutcome::HeldByOther: lines.push_back(JoinTexts(shown, "已被其他程序占用。")); break;
      case AddressOutcome::NotResolved: AddHostLine(lines, named, checked.address.host, "无法解析。"); break;
      case AddressOutcome::NotLocal: AddHostLine(lines, named, checked.address.host, "解析到的不是本机的地址。"); break;
      case AddressOutcome::NotChecked:
        lines.push_back(JoinTexts(shown, "未能检查：这个版本的Windows不能在后台解析该名称。"));
        break;
      case AddressOutcome::Unreachable:
        lines.push_back(JoinTexts("监听服务在运行，但", shown, "无法连接（错误", ToDecimal(checked.error).digits, "）。"));
        break;
      default: break;
    }
  }
}

}  // namespace

Verdict JudgeRepair(const WatchFindings& findings) {
  Verdict verdict;
  verdict.filesChanged = findings.filesChanged;
  if (AllGood(findings)) {
    std::vector<Text> shown;
    for (const CheckedAddress& checked : findings.addresses) shown.push_back(AddressForShow(checked.address));
    verdict.success = true;
    verdict.listenerService = findings.listenerService;
    verdict.addresses = JoinNames(shown, "、");
    verdict.databaseService = findings.databaseService;
    return verdict;
  }
  std::vector<Text>& lines = verdict.lines;
  if (findings.listener != ServiceOutcome::Good) lines.push_back(ServiceLine("监听服务", findings.listenerService, findings.listener));
  // This list sets the order of the address groups in the box. HeldByOther comes first, right
  // after the listener's own line.
  for (const AddressOutcome outcome : {AddressOutcome::HeldByOther, AddressOutcome::NotResolved, AddressOutcome::NotLocal,
                                       AddressOutcome::NotChecked, AddressOutcome::Unreachable})
    AddAddressLines(lines, findings.addresses, outcome);
  if (findings.database != ServiceOutcome::Good)
    lines.push_back(ServiceLine("数据库服务", findings.databaseService, findings.database));
  // The log is named only when the listener itself failed, not for an address or database failure.
  if (findings.listener != ServiceOutcome::Good && !findings.listenerLog.empty())
    lines.push_back(JoinTexts("监听日志：", findings.listenerLog));
  return verdict;
}

Text VerdictText(TextView first, const std::vector<Text>& lines) {
  // With no lines the box shows only first, with no trailing CR LF.
  return lines.empty() ? Text(first) : JoinTexts(first, "\r\n", JoinNames(lines, "\r\n"));
}

void ShowVerdict(const Verdict& verdict) {
  // Success still shows verdict.lines after its text, and the title depends on whether any files
  // were changed or the services were only restarted.
  if (verdict.success) {
    ShowMessage(VerdictText(JoinTexts("监听服务", verdict.listenerService, "已重新启动，", verdict.addresses,
                                      "可以连接。\r\n数据库服务", verdict.databaseService,
                                      "已启动，数据库注册到监听可能还需要一分钟左右。\r\n现在可以关闭本程序。"),
                            verdict.lines),
                kOkInformation, verdict.filesChanged ? "修复完成" : "重启完成");
    return;
  }
  ShowMessage(VerdictText("修复后的服务没有全部正常运行：", verdict.lines), kOkExclamation, "修复未完成");
}
