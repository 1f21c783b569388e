/*
 * Starts programs with their output sent to files, and collects exit status and output once they
 * end. run_tool does it all in one call through the shell; start_program returns at once with the
 * process id, which finished_program later waits for, so a test can act while the program runs.
 */
#include "support/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace de91::test {

ToolRun run_tool(const TempDrive& dir, const char* binary, const std::vector<std::string>& args) {
  std::string cmd = "cd '" + dir.root() + "' && '" + std::string(binary ? binary : "") + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " >.stdout 2>.stderr";
  ToolRun r;
  int status = std::system(cmd.c_str());
  // -1 stands for a shell that did not exit normally.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = dir.read(".stdout");
  r.err = dir.read(".stderr");
  return r;
}

pid_t start_program(const std::string& binary, const std::vector<std::string>& args,
                    const std::vector<std::string>& drop, const std::vector<std::string>& set,
                    const std::string& out, const std::string& err) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    // Entries are matched by their start, so "DE91_" drops each variable whose name begins that
    // way, while "HOME=" drops just that one.
    for (const std::string& d : drop) dropped = dropped || entry.rfind(d, 0) == 0;
    if (!dropped) envs.push_back(entry);
  }
  envs.insert(envs.end(), set.begin(), set.end());
  std::vector<char*> envp;
  for (std::string& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_s = {binary};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
      _exit(126);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

ToolRun finished_program(pid_t pid, const std::string& out, const std::string& err) {
  int wstatus = 0;
  // A signal can interrupt the wait before the child has ended, so it is taken up again.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  ToolRun r;
  // A program ended by signal 11 gives 128 + 11 = 139, as a shell reports it.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  std::ifstream o(out, std::ios::binary), e(err, std::ios::binary);
  r.out.assign(std::istreambuf_iterator<char>(o), {});
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

}  // namespace de91::test
