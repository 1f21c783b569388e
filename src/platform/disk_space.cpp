// Free space and capacity of a drive, as DOS reported them in 32 bits.
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace de91::platform {

namespace {

constexpr int32_t kMaxBytes = INT32_MAX;

int32_t saturate(long long v) {
  if (v < 0) return 0;
  return v > kMaxBytes ? kMaxBytes : static_cast<int32_t>(v);
}

int32_t saturate_product(unsigned long long blocks, unsigned long long block_size) {
  if (block_size != 0 && blocks > static_cast<unsigned long long>(kMaxBytes) / block_size)
    return kMaxBytes;
  return saturate(static_cast<long long>(blocks * block_size));
}

// DE91_FREE_X: "FREE" fixes free space and capacity alike, "FREE,SIZE" each on its own.
bool fixed_space(int drive, int32_t& free_bytes, int32_t& size_bytes) {
  std::string var = "DE91_FREE_";
  var += static_cast<char>('A' + drive);
  const char* v = std::getenv(var.c_str());
  if (!v || !*v) return false;
  char* end = nullptr;
  errno = 0;
  long long f = std::strtoll(v, &end, 10);
  if (end == v) return false;
  if (errno == ERANGE) f = f < 0 ? 0 : kMaxBytes;
  long long s = f;
  if (*end == ',') {
    const char* second = end + 1;
    errno = 0;
    s = std::strtoll(second, &end, 10);
    if (end == second) return false;
    if (errno == ERANGE) s = s < 0 ? 0 : kMaxBytes;
  }
  free_bytes = saturate(f);
  size_bytes = saturate(s);
  return true;
}

// Free bytes or capacity; -1 when the drive is not ready (the critical handler has run then).
int32_t space(int drive, bool want_free) {
  if (drive < 0 || drive >= 26) return -1;
  std::string root;
  std::string dos = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  if (!host_path(dos.c_str(), root)) return -1;
  int32_t free_bytes = 0, size_bytes = 0;
  if (fixed_space(drive, free_bytes, size_bytes)) return want_free ? free_bytes : size_bytes;
  struct statvfs sv;
  if (::statvfs(root.c_str(), &sv) != 0) return -1;
  unsigned long long unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
  return saturate_product(want_free ? sv.f_bavail : sv.f_blocks, unit);
}

}  // namespace

int32_t dos_diskfree(int drive) { return space(drive, true); }

int32_t dos_disksize(int drive) { return space(drive, false); }

}  // namespace de91::platform
