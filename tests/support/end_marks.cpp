#include "support/end_marks.h"

#include "federal/federal.h"
#include "print/end_marks.h"

namespace de91::test {

std::string whole_format(const std::string& bytes) {
  unsigned char mark[endmark::kFormatBytes];
  endmark::format_mark(static_cast<uint32_t>(bytes.size()), checksum_of(bytes.data(), bytes.size()),
                       mark);
  return bytes + std::string(reinterpret_cast<const char*>(mark), sizeof mark);
}

std::string whole_driver(const std::string& lines) {
  char end[endmark::kDriverLineBytes];
  endmark::driver_line(static_cast<uint32_t>(lines.size()), checksum_of(lines.data(), lines.size()),
                       end);
  return lines + end + "\r\n";
}

std::string whole_federal(const std::string& records) {
  unsigned char end[2 + kEndRecordBody] = {2 + kEndRecordBody, 0, kEndRecord};
  endmark::put32(end + 3, static_cast<uint32_t>(records.size()));
  endmark::put32(end + 7, checksum_of(records.data(), records.size()));
  return records + std::string(reinterpret_cast<const char*>(end), sizeof end);
}

}  // namespace de91::test
