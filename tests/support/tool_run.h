// One of the build tools run as a separate program in a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace de91::test {

struct ToolRun {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out, err;
};

// Runs `binary` with `args` in the root of `dir`; standard output and error are read back.
ToolRun run_tool(const TempDrive& dir, const char* binary, const std::vector<std::string>& args);

}  // namespace de91::test
