// Zeroed memory straight from the system's pages, which are zero until first written: a large
// block costs nothing to clear, and the pages never used take no memory.
#include <sys/mman.h>

#include "platform/platform.h"

namespace de91::platform {

uint8_t* zeroed_pages(size_t bytes) {
  if (bytes == 0) return nullptr;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

void release_pages(uint8_t* block, size_t bytes) {
  if (block != nullptr && bytes != 0) ::munmap(block, bytes);
}

}  // namespace de91::platform
