// The 1 MiB files of the benchmark, run once: a return to quadratic time in
// the reader, the host choice or the rewrite shows as a test that runs out
// of time under the sanitizers (the benchmark has the figures).
#include "listener/large_config_files.h"

#include <gtest/gtest.h>

#include "listener/config_files.h"
#include "listener/host_choice.h"
#include "listener/net_config_reader.h"

namespace {

TEST(LargeConfigFiles, AreReadChosenFromAndRewrittenWhole) {
  for (const LargeConfigFile& file : LargeConfigFiles()) {
    SCOPED_TRACE(file.name);
    const TextView text = file.text;
    ASSERT_LE(text.size(), static_cast<std::size_t>(kConfigFileSizeLimit));
    ASSERT_GT(text.size(), static_cast<std::size_t>(kConfigFileSizeLimit) - 4096);
    const NetConfig config = ReadNetConfig(text);
    ASSERT_FALSE(config.hosts.empty());
    const ConfigTexts live{Text(text), Text(text), true};
    EXPECT_EQ(ChooseOldHost(live, {}, "LISTENER", kLargeFileNewHost, LargeFileAddresses()), kLargeFileOldHost);
    EXPECT_FALSE(ListenedHosts(text, "LISTENER").empty());
    const Text rewritten = RewriteOldHost(text, kLargeFileOldHost, kLargeFileNewHost);
    EXPECT_EQ(rewritten.size(), text.size());
    EXPECT_EQ(rewritten.find(kLargeFileOldHost), Text::npos);
    EXPECT_EQ(ReadNetConfig(rewritten).hosts.size(), config.hosts.size());
    // A repair cut short after listener.ora: finished from the file as its copy.
    const ConfigTexts cutShort{rewritten, Text(text), true};
    EXPECT_EQ(ChooseOldHost(cutShort, {live}, "LISTENER", kLargeFileNewHost, LargeFileAddresses()), kLargeFileOldHost);
  }
}

}  // namespace
