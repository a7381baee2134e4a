// The mutex that every session shares, as the platform makes it on Wine's
// real kernel: asked with only the rights to wait and release, free,
// owned, abandoned by an owner that ended, and refused under a DACL that
// does not grant those rights.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_win.h"

namespace {

const char kName[] = "Global\\Korvane.Test.SharedMutex";

// Runs `body` on a thread of its own and waits for its end: a mutex is
// owned by a thread, and ends abandoned when that thread ends owning it.
template <typename Body>
void OnAnotherThread(Body body) {
  struct Call {
    static DWORD WINAPI Run(void* argument) {
      (*static_cast<Body*>(argument))();
      return 0;
    }
  };
  const HANDLE thread = CreateThread(nullptr, 0, &Call::Run, &body, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

class SharedMutexWin : public ::testing::Test {
 protected:
  void SetUp() override { InstallPlatform(&platform_); }
  void TearDown() override { InstallPlatform(nullptr); }
  Win32Platform platform_;
};

TEST_F(SharedMutexWin, IsMadeFreeThenFoundExistingOwnedAndFreeAgainOnceReleased) {
  std::uint32_t error = 1;
  const NativeHandle first = platform_.CreateSharedMutex(kName, &error);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(error, 0u) << "a new mutex";
  EXPECT_EQ(platform_.TryToOwnMutex(first), kWaitObject0);

  OnAnotherThread([&] {
    std::uint32_t again = 0;
    const NativeHandle second = platform_.CreateSharedMutex(kName, &again);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(again, kMutexExisted);
    EXPECT_EQ(platform_.TryToOwnMutex(second), kWaitTimeout) << "owned by the first thread";
    EXPECT_EQ(platform_.ReleaseOwnedMutex(second), 0) << "not the owner";
    CloseHandle(reinterpret_cast<HANDLE>(second));
  });

  EXPECT_NE(platform_.ReleaseOwnedMutex(first), 0);
  OnAnotherThread([&] {
    std::uint32_t again = 0;
    const NativeHandle second = platform_.CreateSharedMutex(kName, &again);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(platform_.TryToOwnMutex(second), kWaitObject0) << "released";
    EXPECT_NE(platform_.ReleaseOwnedMutex(second), 0);
    CloseHandle(reinterpret_cast<HANDLE>(second));
  });
  CloseHandle(reinterpret_cast<HANDLE>(first));
}

TEST_F(SharedMutexWin, AnOwnerThatEndsWithoutReleasingLeavesItAbandonedAndTakeable) {
  std::uint32_t error = 0;
  const NativeHandle kept = platform_.CreateSharedMutex(kName, &error);
  ASSERT_NE(kept, 0u);
  OnAnotherThread([&] {
    std::uint32_t again = 0;
    const NativeHandle owner = platform_.CreateSharedMutex(kName, &again);
    EXPECT_EQ(platform_.TryToOwnMutex(owner), kWaitObject0);
    CloseHandle(reinterpret_cast<HANDLE>(owner));  // ends owning it
  });
  EXPECT_EQ(platform_.TryToOwnMutex(kept), kWaitAbandoned);
  EXPECT_NE(platform_.ReleaseOwnedMutex(kept), 0);
  CloseHandle(reinterpret_cast<HANDLE>(kept));
}

TEST_F(SharedMutexWin, AMutexWhoseSecurityRefusesThoseRightsCountsAsRefused) {
  // Made by "another account": a DACL that grants nothing to anyone.
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  alignas(DWORD) unsigned char acl[sizeof(ACL)];
  ASSERT_TRUE(InitializeAcl(reinterpret_cast<ACL*>(acl), sizeof acl, ACL_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL*>(acl), FALSE));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  const HANDLE made = CreateMutexExW(&attributes, L"Global\\Korvane.Test.Refused", 0, SYNCHRONIZE);
  ASSERT_NE(made, nullptr);
  std::uint32_t error = 0;
  const NativeHandle refused = platform_.CreateSharedMutex("Global\\Korvane.Test.Refused", &error);
  if (refused != 0) {
    // Wine checks no access on named objects: what Windows refuses, it gives.
    CloseHandle(reinterpret_cast<HANDLE>(refused));
    GTEST_SKIP() << "Wine grants what the DACL refuses";
  }
  EXPECT_EQ(error, kMutexRefused);
  CloseHandle(made);
}

}  // namespace
