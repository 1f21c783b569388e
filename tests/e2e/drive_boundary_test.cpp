// The drive is a boundary: the real program on a drive that holds links out of it, on a
// write-protected drive, and with files that are no files where it expects them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

namespace fs = std::filesystem;

std::string host_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below a host directory with its bytes and its time of last change.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_symlink() || !e.is_regular_file()) {
      files[e.path().string()] = e.is_symlink() ? "link" : "dir";
      continue;
    }
    struct stat sb;
    ::stat(e.path().c_str(), &sb);
    std::string bytes = host_bytes(e.path().string());
    files[e.path().string()] =
        bytes + "@" + std::to_string(sb.st_mtim.tv_sec) + "." + std::to_string(sb.st_mtim.tv_nsec);
  }
  return files;
}

TEST(DriveBoundary, LinksOutOfTheDriveChangeNothingOutsideIt) {
  TempDrive c, outside;
  // What the links lead to: a file for every one, and a directory holding a return.
  struct Link {
    const char* at;      // on the drive
    const char* target;  // outside it
  };
  const Link links[] = {
      {"DE91/MA1.HP", "ma1.hp"},       {"DE91/MASCRN1.S91", "mascrn1.s91"},
      {"DE91/HP.DRV", "hp.drv"},       {"DE91/MA1.P91", "ma1.p91"},
      {"DE91/SMITH.$$$", "scratch"},   {"DE91/TEMP!.S91", "work"},
      {"DE91/DE91.$$$", "options"},    {"DE91/SMITH.LDT", "printed"},
      {"DE91/SMITH.BKI", "backup"},    {"RETURNS", "returns"},
  };
  c.mkdir("DE91");
  outside.mkdir("returns");
  outside.write("returns/OUTSIDE.MA1", "a return outside the drive");
  for (const Link& l : links) {
    if (std::string(l.target) != "returns") outside.write(l.target, std::string("outside ") + l.target);
    fs::create_symlink(outside.path(l.target), c.path(l.at));
  }
  // Print into a file, without the pause for paper; the returns directory is the linked one.
  c.write("DE91/DE91.OPT", "BC:\\DE91\r\nCC:\\DE91\r\nD11NN1YNYYYN1Y\r\n");
  const auto before = snapshot(outside.root());

  RunOptions o;
  o.drive_c = c.root();
  // A new return saved as SMITH (twice, the second time keeping a backup), recalled, printed to
  // file, copied into the linked directory; the linked directory as the returns directory; quit.
  RunResult r = run_script(
      "11Johnny<F2>C:\\DE91<Ctrl-End><Tab>SMITH<Ctrl-End><Enter><Enter><dump>"
      "<F2><F2>1<dump><Esc>"
      "12<Enter><dump><F7>3<Esc>"
      "51<Enter>C:\\RETURNS<Enter><dump><Home><Ctrl-End><Esc><Esc>"
      "41<Ctrl-End>C:\\RETURNS<Enter><dump><Home><Ctrl-End>C:\\DE91<Enter><Esc><Esc>q",
      o);
  ASSERT_EQ(r.status, 0) << r.errors << r.final_screen().text();
  EXPECT_NE(r.dump(1).row(25).find("F2 Save"), std::string::npos) << r.dump(1).text();
  EXPECT_TRUE(r.dump(3).contains("Johnny")) << "recalled\n" << r.dump(3).text();
  EXPECT_TRUE(r.dump(4).row(24).find("Drive and/or path invalid.") != std::string::npos)
      << "no copy into the linked directory\n" << r.dump(4).text();
  EXPECT_TRUE(r.dump(5).row(24).find("Drive and/or path invalid.") != std::string::npos)
      << "the linked directory is no directory of the drive\n" << r.dump(5).text();

  c.write("DE91/DE91.OPT", "BC:\\RETURNS\r\nCC:\\DE91\r\n");
  RunResult listed = run_script("12<dump><Esc>q", o);
  EXPECT_TRUE(listed.dump(1).row(24).find("No tax returns") != std::string::npos)
      << "the linked directory lists nothing\n" << listed.dump(1).text();
  EXPECT_EQ(snapshot(outside.root()), before) << "nothing outside the drive changed";

  for (const char* name : {"DE91/SMITH.MA1", "DE91/SMITH.BKI", "DE91/SMITH.LDT", "DE91/MA1.HP"}) {
    SCOPED_TRACE(name);
    struct stat sb;
    ASSERT_EQ(::lstat(c.path(name).c_str(), &sb), 0);
    EXPECT_TRUE(S_ISREG(sb.st_mode)) << "a file of the drive in place of the link";
  }
  EXPECT_NE(c.read("DE91/SMITH.LDT").find("Johnny"), std::string::npos);
}

TEST(DriveBoundary, AWriteProtectedDriveIsNeverWritten) {
  TempDrive dir;
  RunOptions o;
  o.drive_c = dir.root();
  o.env["DE91_DRIVE_C"] = "ro:" + dir.root();
  RunResult empty = run_script("q", o);
  EXPECT_EQ(empty.status, 8);
  EXPECT_NE(empty.errors.find("Program disk not in B: or not installed"), std::string::npos)
      << empty.errors;
  EXPECT_TRUE(fs::is_empty(dir.root())) << "no data installed into a write-protected drive";

  // The data is there, one file changed since: the program runs and leaves all as it was.
  RunOptions rw;
  rw.drive_c = dir.root();
  run_script("q", rw);
  dir.write("DE91/MA1.HP", "changed by hand");
  fs::remove(dir.path("DE91/DE91.OPT"));
  fs::remove(dir.path("DE91/DE91.LCK"));
  const auto before = snapshot(dir.root());
  RunResult present = run_script("11Johnny<Esc>y4<Esc>q", o);
  EXPECT_EQ(present.status, 0) << present.errors;
  EXPECT_EQ(snapshot(dir.root()), before);
}

TEST(DriveBoundary, AnOptionsFileThatIsNoFileIsRefusedAtOnce) {
  struct Case {
    const char* what;
    void (*make)(const TempDrive&);
    bool message;  // message 45: the file is there but damaged
  };
  const Case cases[] = {
      {"a link to /dev/zero",
       [](const TempDrive& c) { fs::create_symlink("/dev/zero", c.path("DE91/DE91.OPT")); }, false},
      {"a FIFO", [](const TempDrive& c) { ::mkfifo(c.path("DE91/DE91.OPT").c_str(), 0666); }, true},
      {"a directory", [](const TempDrive& c) { c.mkdir("DE91/DE91.OPT"); }, true},
      {"one endless line",
       [](const TempDrive& c) { c.write("DE91/DE91.OPT", std::string(8 << 20, 'B')); }, true},
      {"/dev/zero itself",
       [](const TempDrive& c) {
         ::mknod(c.path("DE91/DE91.OPT").c_str(), S_IFCHR | 0666, makedev(1, 5));
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDrive c;
    c.mkdir("DE91");
    k.make(c);
    if (std::string(k.what) == "/dev/zero itself" && !fs::is_character_file(c.path("DE91/DE91.OPT")))
      continue;  // making a device takes privileges this run does not have
    RunOptions o;
    o.drive_c = c.root();
    o.timeout_seconds = 20;
    o.rlimit_as = 256L << 20;
    RunResult r = run_script("<dump>", o);
    ASSERT_EQ(r.status, 99) << r.errors;
    EXPECT_EQ(r.dump(1).row(24).find("Options file damaged: defaults are used") != std::string::npos,
              k.message)
        << r.dump(1).row(24);
    EXPECT_TRUE(r.dump(1).contains("Work on a tax return")) << "the program runs on the defaults";
  }
}

}  // namespace
}  // namespace de91::test
