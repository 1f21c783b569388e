// The end mark after a format's bytes, by which the interpreter knows the file is whole.
#include "p91asm.h"
#include "print/end_marks.h"

namespace de91::p91asm {

std::string with_end_mark(const std::string& bytes) { return endmark::with_format_mark(bytes); }

bool strip_end_mark(std::string& bytes) {
  if (bytes.size() < endmark::kFormatBytes) return false;
  const std::string content = bytes.substr(0, bytes.size() - endmark::kFormatBytes);
  if (with_end_mark(content) != bytes) return false;
  bytes = content;
  return true;
}

}  // namespace de91::p91asm
