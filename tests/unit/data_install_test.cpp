/*
 * Installs shipped files into the DE91 directory of drive C, with both directories being temporary
 * ones. The first test checks which files count as missing or different and that the number
 * returned agrees with the copies made. The second forks several processes that install at the
 * same moment and adds up their counts, which must come to one copy for each file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::TempDrive;

TEST(DataInstall, OnlyMissingOrDifferentFilesAreCopied) {
  // Declared first and therefore destroyed last, so the drives are reset once DE91_DRIVE_C has its
  // old value again.
  ResetDrivesAfter reset;
  TempDrive c, shipped;
  ScopedEnv env_c("DE91_DRIVE_C", c.root());
  // The drive table has to be read anew after the setting has changed.
  drives_reset();
  const std::string big(40000, 'x');  // more than one block of the comparison
  struct Case {
    const char* name;
    std::string shipped;
    bool present;  // installed already, holding `installed`
    std::string installed;
    bool copied;
  };
  // BYTE and BIGLAST have the same size as the shipped file and differ in the last byte only, so
  // comparing sizes or a first block would miss them.
  const Case cases[] = {
      {"NEW.DAT", "new", false, "", true},
      {"SAME.DAT", "same", true, "same", false},
      {"EMPTY.DAT", "", true, "", false},
      {"TOEMPTY.DAT", "", true, "x", true},
      {"BYTE.DAT", "abcd", true, "abce", true},
      {"LONGER.DAT", "abcd", true, "abc", true},
      {"SHORTER.DAT", "abc", true, "abcd", true},
      {"BIG.DAT", big, false, "", true},
      {"BIGSAME.DAT", big, true, big, false},
      {"BIGLAST.DAT", big, true, big.substr(0, big.size() - 1) + "y", true},
  };
  int expected = 0;
  for (const Case& c_ : cases) {
    shipped.write(c_.name, c_.shipped);
    if (c_.present) c.write(std::string("DE91/") + c_.name, c_.installed);
    expected += c_.copied ? 1 : 0;
  }
  // Names that do not fit DOS and directories are passed over without being counted. A link to a
  // regular file is copied as a file, which adds one to the expected number.
  shipped.write("long name.txt", "not a DOS name");
  shipped.mkdir("SUBDIR");
  std::filesystem::create_symlink(shipped.path("NEW.DAT"), shipped.path("LINKED.DAT"));
  ++expected;

  EXPECT_EQ(install_data_files(shipped.root().c_str()), expected);
  for (const Case& c_ : cases) {
    SCOPED_TRACE(c_.name);
    EXPECT_EQ(c.read(std::string("DE91/") + c_.name), c_.shipped);
  }
  EXPECT_EQ(c.read("DE91/LINKED.DAT"), "new");
  EXPECT_FALSE(c.exists("DE91/SUBDIR"));
  EXPECT_FALSE(c.exists("DE91/LONG NAME.TXT"));
  EXPECT_EQ(install_data_files(shipped.root().c_str()), 0) << "a second run finds every copy";
}

TEST(DataInstall, SessionsStartingTogetherInstallOnce) {
  ResetDrivesAfter reset;
  TempDrive c, shipped;
  ScopedEnv env_c("DE91_DRIVE_C", c.root());
  drives_reset();
  constexpr int kFiles = 20;
  // Every file is filled with a letter of its own, so a partial or mixed-up copy shows in the
  // comparison at the end.
  for (int i = 0; i < kFiles; ++i)
    shipped.write("DATA" + std::to_string(i) + ".DAT", std::string(200000, static_cast<char>('a' + i)));
  constexpr int kSessions = 4;
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  std::vector<pid_t> pids;
  for (int s = 0; s < kSessions; ++s) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The count travels through the pipe as one byte; the most it can be is 20, which fits a
      // char.
      char copied = static_cast<char>(install_data_files(shipped.root().c_str()));
      // _exit() leaves the child without running the destructors of the temporary drives, which
      // belong to the parent.
      _exit(write(results[1], &copied, 1) == 1 ? 0 : 1);
    }
    pids.push_back(pid);
  }
  int total = 0;
  for (pid_t pid : pids) {
    char copied = 0;
    // The counts arrive in whatever order the sessions finish. Only their sum matters, so they
    // need not match the pid of this round.
    ASSERT_EQ(read(results[0], &copied, 1), 1);
    total += copied;
    waitpid(pid, nullptr, 0);
  }
  close(results[0]);
  close(results[1]);
  EXPECT_EQ(total, kFiles) << "each file is copied by one session only";
  for (int i = 0; i < kFiles; ++i)
    EXPECT_EQ(c.read("DE91/DATA" + std::to_string(i) + ".DAT"),
              std::string(200000, static_cast<char>('a' + i)));
  EXPECT_FALSE(c.exists("DE91/DE91DATA.$$$"));
}

}  // namespace
}  // namespace de91::platform
