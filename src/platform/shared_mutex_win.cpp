// The process area of the Win32 platform: the mutex that every session of
// the computer shares (Global\...).
#include <windows.h>

#include "platform/code_page_win.h"
#include "platform/platform_win.h"

namespace {

// Only what waiting and releasing need: a mutex made by another account
// is then opened wherever its security lets every interactive user do so.
constexpr DWORD kMutexRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// A security descriptor whose DACL gives kMutexRights to INTERACTIVE, every
// user logged on at the console or through remote desktop. Built in place:
// nothing to free.
class InteractiveUsersMayWait {
 public:
  bool Build() {
    DWORD sidSize = sizeof sid_;
    if (!CreateWellKnownSid(WinInteractiveSid, nullptr, sid_, &sidSize)) return false;
    if (!InitializeAcl(reinterpret_cast<ACL*>(acl_), sizeof acl_, ACL_REVISION)) return false;
    if (!AddAccessAllowedAce(reinterpret_cast<ACL*>(acl_), ACL_REVISION, kMutexRights, sid_)) return false;
    if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION)) return false;
    return SetSecurityDescriptorDacl(&descriptor_, TRUE, reinterpret_cast<ACL*>(acl_), FALSE) != 0;
  }
  SECURITY_DESCRIPTOR* Descriptor() { return &descriptor_; }

 private:
  alignas(DWORD) unsigned char sid_[SECURITY_MAX_SID_SIZE];
  alignas(DWORD) unsigned char acl_[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
  SECURITY_DESCRIPTOR descriptor_;
};

}  // namespace

NativeHandle Win32Platform::CreateSharedMutex(TextView name, std::uint32_t* error) {
  WideText wide;
  InteractiveUsersMayWait security;
  if (!NameWide(name, &wide) || !security.Build()) {
    *error = GetLastError();
    return 0;
  }
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = security.Descriptor();
  attributes.bInheritHandle = FALSE;
  const HANDLE mutex = CreateMutexExW(&attributes, wide.c_str(), 0, kMutexRights);
  // Taken at once: on success it tells a mutex that existed from a new one.
  *error = GetLastError();
  if (mutex != nullptr && *error != ERROR_ALREADY_EXISTS) *error = 0;
  return reinterpret_cast<NativeHandle>(mutex);
}

std::uint32_t Win32Platform::TryToOwnMutex(NativeHandle mutex) {
  return WaitForSingleObject(reinterpret_cast<HANDLE>(mutex), 0);
}

std::int32_t Win32Platform::ReleaseOwnedMutex(NativeHandle mutex) {
  return ReleaseMutex(reinterpret_cast<HANDLE>(mutex)) ? 1 : 0;
}
