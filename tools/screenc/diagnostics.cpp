/*
 * Collects messages as "file:line: text" in the order they are raised, and writes them to stderr
 * on request.
 */
#include <cstdio>

#include "screenc.h"

namespace de91::screenc {

void Diagnostics::error(const std::string& file, int line, const std::string& message) {
  messages_.push_back(file + ":" + std::to_string(line) + ": " + message);
}

void Diagnostics::print() const {
  for (const std::string& m : messages_) std::fprintf(stderr, "%s\n", m.c_str());
}

}  // namespace de91::screenc
