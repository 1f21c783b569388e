/*
 * Checks that exec_program either replaces the running process with the program at a DOS path or
 * returns the reason it could not. Each attempt runs in a forked child, since a successful exec
 * would end the test program itself. The parent learns the outcome from the child's exit status
 * and from a marker file that the started script writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

using test::ScopedEnv;
using test::ResetDrivesAfter;
using test::TempDrive;

// A child whose exec fails exits with 10 + the error; one replaced by the program exits as it does.
constexpr int kFailedBase = 10;
// Must equal the "exit 42" in the scripts below and differ from kFailedBase plus an error in use.
constexpr int kProgramExit = 42;

int run_in_child(const char* dospath) {
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Control comes back here only when the exec failed. _exit then leaves without running the
    // parent's exit handlers in the child.
    ExecError e = exec_program(dospath);
    _exit(kFailedBase + static_cast<int>(e));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Exec, ReplacesTheProgramOrReportsWhyNot) {
  // Declared first, so it is destroyed last, after the environment settings below have been
  // undone.
  ResetDrivesAfter reset;
  TempDrive c;
  ScopedEnv drive_c("DE91_DRIVE_C", c.root());
  ScopedEnv drive_q("DE91_DRIVE_Q", "");
  drives_reset();
  const std::string marker = c.path("RAN");
  // The script writes its marker only when it was started without arguments, so the marker checks
  // that too.
  c.write("KORVU/KORVU.EXE",
          "#!/bin/sh\n[ $# -eq 0 ] && echo ran > '" + marker + "'\nexit 42\n");
  chmod(c.path("KORVU/KORVU.EXE").c_str(), 0755);
  // This file has the execute permission but no content the system can run; the next has a good
  // script without the permission, and the last is a directory. All three must give
  // not_executable.
  c.write("TEXT/KORVU.EXE", "plain text\n");
  chmod(c.path("TEXT/KORVU.EXE").c_str(), 0755);
  c.write("NOX/KORVU.EXE", "#!/bin/sh\nexit 42\n");
  chmod(c.path("NOX/KORVU.EXE").c_str(), 0644);
  c.mkdir("DIR/KORVU.EXE");

  struct Case {
    const char* path;
    int exit_status;
  };
  const Case cases[] = {
      {"C:\\KORVU\\KORVU.EXE", kProgramExit},
      {"c:\\korvu\\korvu.exe", kProgramExit},
      {"C:\\MISSING\\KORVU.EXE", kFailedBase + static_cast<int>(ExecError::not_found)},
      {"Q:\\KORVU.EXE", kFailedBase + static_cast<int>(ExecError::not_found)},
      {"C:\\TEXT\\KORVU.EXE", kFailedBase + static_cast<int>(ExecError::not_executable)},
      {"C:\\NOX\\KORVU.EXE", kFailedBase + static_cast<int>(ExecError::not_executable)},
      {"C:\\DIR\\KORVU.EXE", kFailedBase + static_cast<int>(ExecError::not_executable)},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.path);
    // A marker left by the case before would make a failed exec look like a run.
    unlink(marker.c_str());
    EXPECT_EQ(run_in_child(cs.path), cs.exit_status);
    EXPECT_EQ(c.exists("RAN"), cs.exit_status == kProgramExit);
  }
}

}  // namespace
}  // namespace de91::platform
