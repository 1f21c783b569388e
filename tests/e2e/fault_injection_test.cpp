// Real faults under the real program: a disk that fills during a save, a write-protected returns
// directory, an unmapped drive, and a printer that fails in the middle of a run. Each shows the
// system's message, the program goes on, and the saved returns stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

namespace fs = std::filesystem;

// A Form 1 with ten text fields typed, saved as C:\DE91\SMITH.MA1 (the default returns directory).
constexpr const char* kTypedReturn =
    "11John<Enter>Smith<Enter>012345678<Enter>Carpenter<Enter>Mary<Enter>Jones<Enter>"
    "876543210<Enter>Teacher<Enter>12 Main St<Enter>Cambridge<Enter>";
constexpr const char* kRecallSmith = "12<Enter>";

std::string save_keys(const std::string& dir, const std::string& name) {
  return "<F2>" + dir + "<Ctrl-End><Tab>" + name + "<Ctrl-End><Enter><Enter>";
}

RunResult run_on(const TempDrive& c, const std::string& script, RunOptions o = {}) {
  o.drive_c = c.root();
  return run_script(script, o);
}

// The returns directory after a first run that saved SMITH and ended as usual.
void save_smith(const TempDrive& c) {
  RunResult r = run_on(c, std::string(kTypedReturn) + save_keys("C:\\DE91", "SMITH") + "<Esc>q");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(c.exists("DE91/SMITH.MA1"));
}

// Every file of the directory with its contents.
std::map<std::string, std::string> files_of(const TempDrive& c, const std::string& rel) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(c.path(rel)))
    if (e.is_regular_file())
      out[e.path().filename().string()] = c.read(rel + "/" + e.path().filename().string());
  return out;
}

TEST(FaultInjection, ADiskThatFillsDuringASaveLeavesTheSavedReturn) {
  struct Case {
    const char* choice;  // on the question when the return exists: with or without a backup
  };
  const Case cases[] = {{"1"}, {"2"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("choice ") + k.choice);
    TempDrive c;
    save_smith(c);
    const std::string before = c.read("DE91/SMITH.MA1");
    const auto opt_size = fs::file_size(c.path("DE91/DE91.OPT"));
    RunOptions o;
    // Room for the options file, not for the return.
    o.rlimit_fsize = static_cast<long>(before.size()) - 1;
    ASSERT_LT(static_cast<long>(opt_size), o.rlimit_fsize);
    RunResult r = run_on(
        c,
        std::string(kRecallSmith) + save_keys("C:\\DE91", "SMITH") + k.choice + "<dump><Esc><dump>",
        o);
    ASSERT_EQ(r.dumps.size(), 3u) << "status " << r.status << " " << r.errors;
    EXPECT_NE(r.dump(1).row(24).find("Diskette error (probably full)"), std::string::npos)
        << r.dump(1).text();
    EXPECT_TRUE(r.dump(1).contains("Save Tax Return")) << "the save screen stays";
    EXPECT_TRUE(r.dump(2).contains("Smith"))
        << "back in the form with the return: " << r.dump(2).text();
    EXPECT_EQ(c.read("DE91/SMITH.MA1"), before);
    EXPECT_FALSE(c.exists("DE91/SMITH.$$$"));
    EXPECT_FALSE(c.exists("DE91/SMITH.BKI"));
  }
}

// The returns directory on B:, a write-protected drive holding SMITH.MA1 from a first run.
TEST(FaultInjection, AWriteProtectedReturnsDirectoryKeepsItsReturns) {
  struct Case {
    const char* name;  // saved over the recalled return, or under a new name
  };
  const Case cases[] = {{"SMITH"}, {"JONES"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDrive c;
    save_smith(c);
    c.mkdir("B");
    c.write("B/SMITH.MA1", c.read("DE91/SMITH.MA1"));
    c.write("DE91/DE91.OPT", "BB:\\\r\nCC:\\DE91\r\n");
    const auto before = files_of(c, "B");
    RunOptions o;
    o.env["DE91_DRIVE_B"] = "ro:" + c.path("B");
    RunResult r = run_on(c,
                         std::string(kRecallSmith) + save_keys("B:\\", k.name) +
                             "<dump><Esc><dump>" + save_keys("C:\\DE91", "JONES") + "<dump>",
                         o);
    ASSERT_EQ(r.dumps.size(), 4u) << "status " << r.status << " " << r.errors;
    EXPECT_NE(r.dump(1).row(24).find("Disk drive error"), std::string::npos) << r.dump(1).text();
    EXPECT_TRUE(r.dump(1).contains("Save Tax Return")) << "the save screen stays";
    EXPECT_TRUE(r.dump(2).contains("Smith")) << "back in the form: " << r.dump(2).text();
    EXPECT_EQ(files_of(c, "B"), before);
    EXPECT_EQ(c.read("DE91/JONES.MA1"), c.read("B/SMITH.MA1"))
        << "a writable directory still takes it";
  }
}

// A drive that no directory stands for, as the returns directory, the work directory, or the
// directory typed on the save screen.
TEST(FaultInjection, AnUnmappedDriveAnswersWithItsMessage) {
  struct Case {
    const char* options;
    const char* keys;
    const char* message;
    const char* after_esc;  // what Esc leads back to
  };
  const Case cases[] = {
      {"BQ:\\\r\nCC:\\DE91\r\n", "12", "Disk drive error", "Main Menu"},
      {"BC:\\DE91\r\nCQ:\\\r\n", "11", "Drive for temp work disk not ready", "Main Menu"},
      {"BC:\\DE91\r\nCC:\\DE91\r\n",
       "12<Enter><F2>Q:\\<Ctrl-End><Tab>SMITH<Ctrl-End><Enter><Enter>", "Disk drive error",
       "Cambridge"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    TempDrive c;
    save_smith(c);
    c.write("DE91/DE91.OPT", k.options);
    const std::string before = c.read("DE91/SMITH.MA1");
    RunResult r = run_on(c, std::string(k.keys) + "<dump><Esc><dump>");
    ASSERT_EQ(r.dumps.size(), 3u) << "status " << r.status << " " << r.errors;
    EXPECT_NE(r.dump(1).row(24).find(k.message), std::string::npos) << r.dump(1).text();
    EXPECT_TRUE(r.dump(2).contains(k.after_esc)) << r.dump(2).text();
    EXPECT_EQ(c.read("DE91/SMITH.MA1"), before);
  }
}

// SMITH printed from the main menu, nine copies, to LPT1: a device that takes nothing, a command
// that stops reading (nine copies are more than a pipe holds), or a file on a disk that fills part
// way through. Esc on the question gives up the rest of the run.
TEST(FaultInjection, APrinterThatFailsInTheMiddleOfARunAsksAndTheRunCanBeGivenUp) {
  struct Case {
    const char* target;  // the host target of LPT1; empty: a file on a disk that fills
  };
  const Case cases[] = {{"/dev/full"}, {"|head -c 100 >/dev/null"}, {""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(*k.target ? k.target : "a file on a disk that fills");
    TempDrive c;
    save_smith(c);
    c.write("DE91/DE91.OPT", "BC:\\DE91\r\nCC:\\DE91\r\nD11NN1YNYYNN9Y\r\n");
    const std::string before = c.read("DE91/SMITH.MA1");
    RunOptions o;
    o.env["DE91_LPT1"] = *k.target ? std::string(k.target) : c.path("LPT1.OUT");
    if (!*k.target) o.rlimit_fsize = static_cast<long>(before.size()) - 1;
    RunResult r = run_on(c, "2+<Enter>3<dump><Esc><dump>", o);
    ASSERT_EQ(r.dumps.size(), 3u) << "status " << r.status << " " << r.errors;
    EXPECT_NE(r.dump(1).row(24).find("Printer not ready. Correct and press any key."),
              std::string::npos)
        << r.dump(1).text();
    EXPECT_TRUE(r.dump(2).contains("Main Menu")) << r.dump(2).text();
    EXPECT_EQ(c.read("DE91/SMITH.MA1"), before);
    if (!*k.target) {
      EXPECT_EQ(static_cast<long>(fs::file_size(c.path("LPT1.OUT"))), o.rlimit_fsize)
          << "printed up to the fault";
    }
  }
}

// The same run into the print file SMITH.LDT on a disk that fills: said once, the rest dropped.
TEST(FaultInjection, APrintFileOnADiskThatFillsIsReportedOnce) {
  TempDrive c;
  save_smith(c);
  c.write("DE91/DE91.OPT", "BC:\\DE91\r\nCC:\\DE91\r\nD11NN1YNYYYN9Y\r\n");
  const std::string before = c.read("DE91/SMITH.MA1");
  RunOptions o;
  o.rlimit_fsize = static_cast<long>(before.size()) - 1;
  RunResult r = run_on(c, "2+<Enter>3<dump><Enter><dump>", o);
  ASSERT_EQ(r.dumps.size(), 3u) << "status " << r.status << " " << r.errors;
  EXPECT_NE(r.dump(1).row(24).find("Can't write print file (disk full?). Press any key."),
            std::string::npos)
      << r.dump(1).text();
  EXPECT_TRUE(r.dump(2).contains("Main Menu")) << r.dump(2).text();
  EXPECT_EQ(c.read("DE91/SMITH.MA1"), before);
  EXPECT_EQ(static_cast<long>(fs::file_size(c.path("DE91/SMITH.LDT"))), o.rlimit_fsize)
      << "written up to the fault";
}

// The options file is written whole or not at all: a full disk at the end keeps the old one.
TEST(FaultInjection, AFullDiskAtTheEndKeepsTheOptionsFile) {
  TempDrive c;
  ASSERT_EQ(run_on(c, "q").status, 0) << "a first run installs the data files and the options";
  const std::string before = c.read("DE91/DE91.OPT");
  RunOptions o;
  o.rlimit_fsize = 10;
  RunResult r = run_on(c, "q", o);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(c.read("DE91/DE91.OPT"), before);
  EXPECT_FALSE(c.exists("DE91/DE91.$$$"));
}

}  // namespace
}  // namespace de91::test
