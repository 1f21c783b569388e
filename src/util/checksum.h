// The checksum that the end marks of the system's data files carry over the bytes before them:
// 32-bit FNV-1a, the same wherever a file is built and wherever it is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace de91 {

inline constexpr uint32_t kChecksumStart = 2166136261u;

constexpr uint32_t checksum_add(uint32_t sum, uint8_t byte) { return (sum ^ byte) * 16777619u; }

inline uint32_t checksum_of(const void* bytes, size_t n, uint32_t sum = kChecksumStart) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) sum = checksum_add(sum, p[i]);
  return sum;
}

}  // namespace de91
