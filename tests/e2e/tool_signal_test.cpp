// de91-tool ended by a signal part-way through its work leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_drive.h"
#include "support/tool_run.h"


namespace de91::test {
namespace {

namespace fs = std::filesystem;

// Launches de91-tool again and again, sends each run a signal after a short random wait, and then
// looks at what is left on disk. The runs share one TMPDIR and one output directory, so whatever a
// run leaves stays there until the checks after the loop. Each child is reaped before the next one
// starts.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

// Starts de91-tool with TMPDIR set, its output going nowhere.
pid_t start_tool(const std::vector<std::string>& args, const std::string& tmpdir) {
  return start_program(DE91_TOOL_BINARY, args, {"TMPDIR="}, {"TMPDIR=" + tmpdir}, "/dev/null",
                       "/dev/null");
}

TEST(ToolSignals, AToolEndedPartWayLeavesNoWorkDirectoryOrScratchFile) {
  TempDrive tmp, work;
  const std::string input = std::string(DE91_SOURCE_DIR) + "/tests/data/returns/form1_full.json";
  work.mkdir("out");
  std::mt19937 random(21);
  const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  int killed = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const bool import = trial % 2 == 0;
    std::vector<std::string> args =
        import ? std::vector<std::string>{"import", input, work.path("out/OUT.MA1")}
               : std::vector<std::string>{"calc", input};
    pid_t pid = start_tool(args, tmp.root());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
    // The command alternates by trial % 2 and the signal by trial % 3, so in 60 trials each
    // command meets each signal ten times.
    kill(pid, kSignals[trial % 3]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed;
  }
  EXPECT_TRUE(names_in(tmp.root()).empty()) << "no work directory is left";
  for (const std::string& n : names_in(work.path("out")))
    EXPECT_TRUE(n == "OUT.MA1" || n == "DE91.LCK") << n << ": no scratch file is left";
  // Without a single death by signal the clean directories would prove nothing, as every run could
  // have finished first.
  EXPECT_GT(killed, 0);
  RecordProperty("killed", killed);
}

}  // namespace
}  // namespace de91::test
