// Whole-file reading and writing for the build-time compilers.
#pragma once

#include <string>

namespace de91::tools {

// The file's bytes; false when it cannot be read.
bool read_file(const std::string& path, std::string& content);
// Writes the bytes, creating the file's directory when missing; false on any failure.
bool write_file(const std::string& path, const std::string& content);

}  // namespace de91::tools
