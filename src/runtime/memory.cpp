#include "runtime/memory.h"

#include <cstdlib>
#include <cstring>

#include "runtime/fatal_error.h"

namespace {
std::size_t allocationLimit = std::numeric_limits<std::size_t>::max();
}

void SetRuntimeAllocationLimit(std::size_t bytes) { allocationLimit = bytes; }

void* RuntimeAllocate(std::size_t bytes) {
  void* block = bytes <= allocationLimit ? std::malloc(bytes == 0 ? 1 : bytes) : nullptr;
  if (block == nullptr) {
    // Built in place: there is no memory to build it in.
    char message[64] = "分配 ";
    std::strcat(message, ToDecimal(static_cast<std::int32_t>(bytes)).digits);
    std::strcat(message, " 字节内存失败!");
    FatalRuntimeError(0, message);
  }
  return block;
}

void RuntimeRelease(void* block) { std::free(block); }
