/*
 * Checks that a lock on a name keeps out other holders, in this process or another, however the
 * directory is spelled. The fixture maps drive letters to temporary host directories through
 * environment variables. The tests take and free locks with lock_name and unlock_name and inspect
 * them with name_kept and lock_is_of, and the last one compares paths with dos_same_file. The
 * fourth argument of lock_name is the longest wait in milliseconds; the fifth says whether the
 * name is kept in use, in which case others are refused at once.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::TempDrive;

// C: and D: map one host directory; E: is write-protected.
class NameLocks : public ::testing::Test {
 protected:
  NameLocks()
      : env_c_("DE91_DRIVE_C", c_.root()),
        env_d_("DE91_DRIVE_D", c_.root()),
        env_e_("DE91_DRIVE_E", "ro:" + e_.root()) {
    // Comes after the member initialisers, so the reset happens with the three variables already
    // set up.
    drives_reset();
    c_.mkdir("RET");
  }

  // Declaration order matters: members are destroyed in reverse, so this one goes last, after the
  // variables and the directories. The ScopedEnv members read c_.root() and e_.root(), so they
  // must stay below the drives.
  ResetDrivesAfter reset_;
  TempDrive c_, e_;
  ScopedEnv env_c_, env_d_, env_e_;
};

TEST_F(NameLocks, ANameIsHeldByOneLockWhateverTheDirectoryIsCalled) {
  NameLock a, b;
  ASSERT_EQ(lock_name("C:\\RET", LockKind::return_file, "SMITH", 0, true, a), lock_taken);
  EXPECT_TRUE(c_.exists("RET/DE91.LCK"));
  EXPECT_EQ(c_.read("RET/DE91.LCK"), "") << "the lock file holds no bytes";
  struct Case {
    const char* dir;
    LockKind kind;
    const char* name;
    int result;
  };
  // Lock a holds SMITH in C:\RET throughout. Letter case, trailing blanks, drive D: and a detour
  // through X, which is never created, still lead to that name. A longer or shorter name, another
  // kind or another directory is a lock of its own.
  const Case cases[] = {
      {"C:\\RET", LockKind::return_file, "SMITH", lock_in_use},
      {"C:\\RET\\", LockKind::return_file, "smith   ", lock_in_use},
      {"D:\\RET\\.", LockKind::return_file, "SMITH", lock_in_use},
      {"C:\\X\\..\\RET", LockKind::return_file, "SMITH", lock_in_use},
      {"C:\\RET", LockKind::return_file, "SMITHS", lock_taken},
      {"C:\\RET", LockKind::return_file, "SMIT", lock_taken},
      {"C:\\RET", LockKind::work_file, "SMITH", lock_taken},
      {"C:\\", LockKind::return_file, "SMITH", lock_taken},
      {"C:\\RET", LockKind::return_file, "TOO LONG", lock_unavailable},
      {"C:\\RET", LockKind::return_file, "", lock_unavailable},
      {"C:\\NONE", LockKind::return_file, "SMITH", lock_unavailable},
      {"E:\\", LockKind::return_file, "SMITH", lock_unavailable},
      {"Q:\\", LockKind::return_file, "SMITH", lock_unavailable},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.dir) + " " + k.name);
    EXPECT_EQ(lock_name(k.dir, k.kind, k.name, 0, true, b), k.result);
    EXPECT_EQ(b.held(), k.result == lock_taken);
    // Frees b for the next case; it also runs after a refusal, when b holds nothing.
    unlock_name(b);
  }
  EXPECT_TRUE(lock_is_of(a, "D:\\RET\\", LockKind::return_file, "SMITH"));
  EXPECT_FALSE(lock_is_of(a, "C:\\RET", LockKind::return_file, "SMITHS"));
  EXPECT_FALSE(lock_is_of(a, "C:\\", LockKind::return_file, "SMITH"));
  EXPECT_TRUE(name_kept("C:\\RET", LockKind::return_file, "SMITH"));
  unlock_name(a);
  EXPECT_FALSE(name_kept("C:\\RET", LockKind::return_file, "SMITH"));
  EXPECT_EQ(lock_name("C:\\RET", LockKind::return_file, "SMITH", 0, true, b), lock_taken);
}

TEST_F(NameLocks, AMomentaryHolderIsWaitedForAndAKeptNameIsNot) {
  NameLock saving, kept, other;
  ASSERT_EQ(lock_name("C:\\RET", LockKind::return_file, "JONES", 0, false, saving), lock_taken);
  EXPECT_FALSE(name_kept("C:\\RET", LockKind::return_file, "JONES"));
  auto started = std::chrono::steady_clock::now();
  // The holder lets go only further down in this same thread, so the whole 100 ms must pass before
  // the refusal.
  EXPECT_EQ(lock_name("C:\\RET", LockKind::return_file, "JONES", 100, true, other), lock_in_use);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  unlock_name(saving);

  ASSERT_EQ(lock_name("C:\\RET", LockKind::return_file, "JONES", 0, true, kept), lock_taken);
  started = std::chrono::steady_clock::now();
  EXPECT_EQ(lock_name("C:\\RET", LockKind::return_file, "JONES", 5000, false, other), lock_in_use);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000))
      << "a name kept in use is refused without waiting";
}

TEST_F(NameLocks, AProcessThatDiesLetsGoOfItsLocks) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child takes the lock and sleeps on it. It leaves by _exit or by a signal, so it does not
  // run the exit handlers inherited from the test program.
  if (pid == 0) {
    NameLock held;
    char ok = lock_name("C:\\RET", LockKind::return_file, "BROWN", 0, true, held) == lock_taken;
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has reported, so the checks below cannot run before it has tried for
  // the lock.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_TRUE(ok);
  NameLock mine;
  EXPECT_TRUE(name_kept("C:\\RET", LockKind::return_file, "BROWN"));
  EXPECT_EQ(lock_name("C:\\RET", LockKind::return_file, "BROWN", 0, true, mine), lock_in_use);
  // SIGKILL cannot be caught, so no code of the child frees the lock: the end of the process has
  // to. Waiting for the child ensures it is gone before the name is tried again.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(name_kept("C:\\RET", LockKind::return_file, "BROWN"));
  EXPECT_EQ(lock_name("C:\\RET", LockKind::return_file, "BROWN", 0, true, mine), lock_taken);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(NameLocks, TheSameFileIsKnownByItsIdentity) {
  // Both files have the same content, so only their identity can tell them apart.
  c_.write("RET/SMITH.MA1", "x");
  c_.write("RET/OTHER.MA1", "x");
  EXPECT_TRUE(dos_same_file("C:\\RET", "D:\\RET\\."));
  EXPECT_TRUE(dos_same_file("C:\\RET\\SMITH.MA1", "D:\\X\\..\\RET\\smith.ma1"));
  EXPECT_FALSE(dos_same_file("C:\\RET\\SMITH.MA1", "C:\\RET\\OTHER.MA1"));
  EXPECT_FALSE(dos_same_file("C:\\RET\\SMITH.MA1", "C:\\RET\\NONE.MA1"));
  EXPECT_FALSE(dos_same_file("C:\\RET", "E:\\"));
}

}  // namespace
}  // namespace de91::platform
