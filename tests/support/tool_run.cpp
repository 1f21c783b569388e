/*
 * Builds one shell command, runs it to its end in the temporary directory, and only then reads the
 * exit status and both output files into the result.
 */
#include "support/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>

namespace de91::test {

ToolRun run_tool(const TempDrive& dir, const char* binary, const std::vector<std::string>& args) {
  std::string cmd = "cd '" + dir.root() + "' && '" + std::string(binary ? binary : "") + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  // Relative names: after the cd they land in the root, where dir.read looks for them.
  cmd += " >.stdout 2>.stderr";
  ToolRun r;
  int status = std::system(cmd.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = dir.read(".stdout");
  r.err = dir.read(".stderr");
  return r;
}

}  // namespace de91::test
