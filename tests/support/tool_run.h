// One of the build tools run as a separate program in a temporary directory.
#pragma once

#include <sys/types.h>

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

// Starts `binary` with `args` in a child process, with the environment less the variables whose
// names begin with one of `drop`, plus `set` ("NAME=value"); standard output and error go to the
// host files `out` and `err`. The child's process id.
pid_t start_program(const std::string& binary, const std::vector<std::string>& args,
                    const std::vector<std::string>& drop, const std::vector<std::string>& set,
                    const std::string& out, const std::string& err);

// Waits for the child `pid` and reads back the files its standard output and error went to.
ToolRun finished_program(pid_t pid, const std::string& out, const std::string& err);

}  // namespace de91::test
