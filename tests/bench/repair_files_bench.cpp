// Benchmark, not a test: how long the listener repair takes over each of the
// 1 MiB files of tests/listener/large_config_files.h, stage by stage:
//   read     the reader (ReadNetConfig)
//   choice   the host choice: ChooseOldHost (without backup copies, this
//            computer's addresses known) and ListenedHosts
//   rewrite  RewriteOldHost, OLDPC to NEWPC
//   copy     ChooseOldHost after a repair cut short: the file as the backup
//            copy of both files, listener.ora as the repair made it
// Prints the best of the rounds in milliseconds; the goal is under 200 ms
// for every stage of every file.
//
//   korvane_repair_bench [rounds] [file name...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "listener/host_choice.h"
#include "listener/large_config_files.h"
#include "listener/net_config_reader.h"

namespace {

constexpr double kGoalMs = 200;

template <typename Work>
double BestMs(int rounds, Work work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
  std::printf("%-26s %8s %7s %9s %9s %9s %9s\n", "file", "bytes", "hosts", "read ms", "choice ms", "rewrite ms",
              "copy ms");
  double worst = 0;
  for (const LargeConfigFile& file : LargeConfigFiles()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), file.name) == wanted.end()) continue;
    const TextView text = file.text;
    std::size_t hosts = 0;
    const double read = BestMs(rounds, [&] { hosts = ReadNetConfig(text).hosts.size(); });
    const ConfigTexts live{Text(text), Text(text), true};
    const double choice = BestMs(rounds, [&] {
      ChooseOldHost(live, {}, "LISTENER", kLargeFileNewHost, LargeFileAddresses());
      ListenedHosts(text, "LISTENER");
    });
    Text rewritten;
    const double rewrite = BestMs(rounds, [&] { rewritten = RewriteOldHost(text, kLargeFileOldHost, kLargeFileNewHost); });
    const ConfigTexts cutShort{rewritten, Text(text), true};
    const double copy =
        BestMs(rounds, [&] { ChooseOldHost(cutShort, {live}, "LISTENER", kLargeFileNewHost, LargeFileAddresses()); });
    std::printf("%-26s %8zu %7zu %9.1f %9.1f %10.1f %9.1f\n", file.name.c_str(), file.text.size(), hosts, read, choice,
                rewrite, copy);
    worst = std::max({worst, read, choice, rewrite, copy});
  }
  std::printf("slowest stage: %.1f ms; goal under %.0f ms: %s\n", worst, kGoalMs, worst < kGoalMs ? "met" : "NOT met");
  return 0;
}
