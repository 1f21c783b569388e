#include "support/end_marks.h"

#include "print/end_marks.h"

namespace de91::test {

std::string whole_format(const std::string& bytes) {
  unsigned char mark[endmark::kFormatBytes];
  endmark::format_mark(static_cast<uint32_t>(bytes.size()), checksum_of(bytes.data(), bytes.size()),
                       mark);
  return bytes + std::string(reinterpret_cast<const char*>(mark), sizeof mark);
}

}  // namespace de91::test
