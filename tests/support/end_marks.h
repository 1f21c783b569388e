// The end marks the system's compilers and writers put after a file's bytes, for tests that
// write such files by hand.
#pragma once

#include <string>

namespace de91::test {

// A print format file of these format bytes.
std::string whole_format(const std::string& bytes);
// A printer driver file of these lines, each ended by its line feed.
std::string whole_driver(const std::string& lines);
// A federal return file of these records, with the end record the federal program gives them.
std::string whole_federal(const std::string& records);

}  // namespace de91::test
