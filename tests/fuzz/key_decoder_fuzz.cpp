// The terminal key decoder on any byte stream, fed in pieces whose sizes the input chooses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  de91::platform::KeyDecoder d;
  // The first byte: bits 0-3 the piece size less one, bit 4 a pause after every piece, which
  // settles a sequence still held.
  const size_t piece = (data[0] & 0x0F) + 1u;
  const bool pauses = (data[0] & 0x10) != 0;
  for (size_t at = 1; at < size; at += piece) {
    size_t n = size - at < piece ? size - at : piece;
    d.feed(data + at, n);
    for (int k; (k = d.next(false)) >= 0;) {
      if (k > 0xFFFF) std::abort();
    }
    if (pauses) {
      for (int k; (k = d.next(true)) >= 0;) {
        if (k > 0xFFFF) std::abort();
      }
    }
  }
  for (int k; (k = d.next(true)) >= 0;) {
  }
  if (d.pending()) std::abort();
  return 0;
}
