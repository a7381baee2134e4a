/*
 * Checks how the runtime reports an error it cannot recover from. FatalErrorText builds the
 * message from an optional code and an optional message. FatalRuntimeError shows that text in a
 * box and ends the process with -1. Running past the runtime's allocation limit ends the process
 * the same way. Each test first creates a SimulatedWindows, so the boxes shown can be read from
 * its fatalBoxes and the exit is seen as a thrown ProcessEnded.
 */
#include "runtime/fatal_error.h"

#include <gtest/gtest.h>

#include "runtime/memory.h"
#include "runtime/text.h"
#include "support/simulated_windows.h"

namespace {

TEST(FatalErrorText, NamesCodeAndMessageWhenPresent) {
  // Code 0 leaves out the code line and a null message leaves out the message line, so only the
  // heading and its blank line remain.
  EXPECT_EQ(FatalErrorText(0, nullptr), "运行时出错!\r\n\r\n");
  EXPECT_EQ(FatalErrorText(0, "载入启动窗口失败"), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
  EXPECT_EQ(FatalErrorText(6, "调用DLL命令后发现堆栈错误"),
            "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n");
  // A non-zero code is written even when it is negative. An empty message, like a null one, adds
  // no message line.
  EXPECT_EQ(FatalErrorText(-3, ""), "运行时出错!\r\n\r\n错误代码：-3\r\n\r\n");
}

TEST(FatalErrorText, WritesEveryCodeInDecimal) {
  const struct {
    std::int32_t code;
    const char* digits;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {1051, "1051"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  // The last case is the lowest int32, which has no positive counterpart, and it must still come
  // out with its minus sign and all ten digits.
  for (const auto& c : cases) EXPECT_STREQ(ToDecimal(c.code).digits, c.digits) << c.code;
}

TEST(FatalRuntimeError, ShowsUnownedErrorBoxThenEndsWithMinusOne) {
  SimulatedWindows windows;
  try {
    FatalRuntimeError(0, "载入启动窗口失败");
    FAIL() << "the process did not end";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, -1);
  }
  ASSERT_EQ(windows.fatalBoxes.size(), 1u);
  EXPECT_EQ(windows.fatalBoxes[0].caption, "错误");
  EXPECT_EQ(windows.fatalBoxes[0].style, 16u);
  EXPECT_EQ(windows.fatalBoxes[0].text, "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
}

TEST(RuntimeMemory, ExhaustionEndsTheProcessNamingTheSize) {
  SimulatedWindows windows;
  // With the limit at 4096 bytes, a request for 5000 is over it, so BlankBytes must end the
  // process instead of returning.
  SetRuntimeAllocationLimit(4096);
  try {
    const ByteBuffer big = BlankBytes(5000);
    FAIL() << "allocation of " << big.size() << " bytes did not fail";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, -1);
  }
  // The limit is set back to the largest size_t before any ASSERT can leave the test early, so
  // later tests are not held to 4096 bytes.
  SetRuntimeAllocationLimit(static_cast<std::size_t>(-1));
  ASSERT_EQ(windows.fatalBoxes.size(), 1u);
  EXPECT_EQ(windows.fatalBoxes[0].text, "运行时出错!\r\n\r\n错误信息：分配 5000 字节内存失败!\r\n");
}

}  // namespace
