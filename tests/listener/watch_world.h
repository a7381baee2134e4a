// A computer ready for a listener repair and its watch: NEWPC resolves to
// one of the simulated adapters' addresses, where the listener's port
// accepts; 100 ms pass per tick of 时钟2 unless a test says more.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "listener/listener_repair.h"
#include "listener/repair_world.h"
#include "services/owed_work.h"

namespace repair {

const std::string kNewpcAddress = "10.0.0.17";  // one of the simulated adapters'

// The success verdict; `closing` is what follows its last line, as shown.
inline std::string Success(const std::string& caption, const std::string& addresses, const std::string& closing = "") {
  return Box("监听服务" + kListener + "已重新启动，" + addresses + "可以连接。\r\n数据库服务" + kDatabase +
                 "已启动，数据库注册到监听可能还需要一分钟左右。\r\n现在可以关闭本程序。" + closing,
             64, caption);
}
// The failure verdict with its causes, a line each; then `closing`.
inline std::string Failure(const std::vector<std::string>& lines, const std::string& closing = "") {
  std::string text = "修复后的服务没有全部正常运行：";
  for (const std::string& line : lines) text += "\r\n" + line;
  return Box(text + closing, 48, "修复未完成");
}

struct WatchWorld : RepairWorld {
  explicit WatchWorld(const std::string& listenerOra = Fixture("listener_typical.ora"),
                      const std::string& tnsnamesOra = Fixture("tnsnames_aliases.ora"))
      : RepairWorld(listenerOra, tnsnamesOra) {
    windows.network.SetName("NEWPC", {SimLookup::Resolves, {kNewpcAddress}, 0});
    windows.network.SetEndpoint(kNewpcAddress, 1521, {SimEndpoint::Accepts, 0});
  }

  // `periods` times: `msPerTick` pass, then 时钟2 ticks if it runs; `at`
  // is called before the tick of its period.
  void Run(int periods, const std::function<void(int)>& at = nullptr, int msPerTick = 100) {
    for (int period = 1; period <= periods; ++period) {
      windows.serviceManager.AdvanceTime(msPerTick);
      if (at) at(period);
      if (ui.clock2.running) StartDatabaseWhenStopped();
    }
  }

  // The repair with OK to its boxes, the listener stopping while the
  // warning is read.
  void Repair(std::initializer_list<std::int32_t> answers = {kAnswerOk, kAnswerOk, kAnswerOk}) {
    ui.QueueAnswers(answers);
    ui.whileMessageOpen = [this] { windows.serviceManager.AdvanceTime(300); };
    RepairListener();
    ui.whileMessageOpen = nullptr;
  }
};

}  // namespace repair
