// What a test wrote to a temporary file, read back from its start.
#pragma once

#include <cstdio>
#include <string>

namespace de91::test {

// Everything written to `f` so far; `f` is closed after.
inline std::string read_back_and_close(FILE* f) {
  std::string text;
  if (!f) return text;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace de91::test
