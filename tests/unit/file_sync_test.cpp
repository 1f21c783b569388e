/*
 * Checks the file operations that put a new version of a file in place: replacing, linking a
 * second name, and forcing data and directory to disk. The fixture maps three drives and fills the
 * first two with an old and a new file. Failures are told apart by err_code, where a critical
 * drive error leaves its number and an ordinary failure leaves the 255 set beforehand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

using test::ResetDrivesAfter;
using test::ScopedEnv;
using test::TempDrive;

// C: is writable, D: write-protected, Q: not mapped.
class FileSync : public ::testing::Test {
 protected:
  FileSync()
      : env_c_("DE91_DRIVE_C", c_.root()),
        env_d_("DE91_DRIVE_D", "ro:" + d_.root()),
        env_q_("DE91_DRIVE_Q", "") {
    // Called once the three mappings are in the environment, so that the drives are set up from
    // them.
    drives_reset();
    set_critical_handler(nullptr);
    c_.write("OLD.MA1", "old");
    c_.write("NEW.$$$", "new");
    d_.write("OLD.MA1", "old");
    d_.write("NEW.$$$", "new");
  }

  // First among the members and so destroyed last, after the environment settings are undone.
  ResetDrivesAfter reset_;
  TempDrive c_, d_;
  ScopedEnv env_c_, env_d_, env_q_;
};

TEST_F(FileSync, ReplaceAndLinkKeepEveryNameWhole) {
  struct Case {
    const char* what;
    int (*op)(const char*, const char*);
    const char* from;
    const char* to;
    int result;
    int err;  // critical error, 255 for none
  };
  // Linking onto an existing name must fail and not overwrite, whereas replacing may. Both that
  // and a missing source give -1 without a critical error; a write-protected drive gives 0 and one
  // not ready gives 2.
  const Case cases[] = {
      {"replace over an existing file", dos_replace, "C:\\NEW.$$$", "C:\\OLD.MA1", 0, 255},
      {"replace onto a new name", dos_replace, "C:\\NEW.$$$", "C:\\FRESH.MA1", 0, 255},
      {"link to a new name", dos_link, "C:\\OLD.MA1", "C:\\OLD.BKI", 0, 255},
      {"link onto an existing name", dos_link, "C:\\OLD.MA1", "C:\\NEW.$$$", -1, 255},
      {"link from a missing file", dos_link, "C:\\NONE.MA1", "C:\\NONE.BKI", -1, 255},
      {"replace on a write-protected drive", dos_replace, "D:\\NEW.$$$", "D:\\OLD.MA1", -1, 0},
      {"link on a write-protected drive", dos_link, "D:\\OLD.MA1", "D:\\OLD.BKI", -1, 0},
      {"replace on a drive not ready", dos_replace, "Q:\\NEW.$$$", "Q:\\OLD.MA1", -1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A successful replace uses up NEW.$$$ and changes OLD.MA1, so both are written again. OLD.BKI
    // is not removed, so only one case can link to it. The files on D: are left as they are,
    // because no case may change them.
    c_.write("OLD.MA1", "old");
    c_.write("NEW.$$$", "new");
    err_code = 255;
    EXPECT_EQ(k.op(k.from, k.to), k.result);
    EXPECT_EQ(err_code, k.err);
  }
  EXPECT_EQ(d_.read("OLD.MA1"), "old");
  EXPECT_FALSE(d_.exists("OLD.BKI"));
}

TEST_F(FileSync, ReplacedAndLinkedFilesHoldTheirContents) {
  // The link must come first: it gives the old contents a second name before the replace takes the
  // first one away.
  ASSERT_EQ(dos_link("C:\\OLD.MA1", "C:\\OLD.BKI"), 0);
  ASSERT_EQ(dos_replace("C:\\NEW.$$$", "C:\\OLD.MA1"), 0);
  EXPECT_EQ(c_.read("OLD.MA1"), "new");
  EXPECT_EQ(c_.read("OLD.BKI"), "old") << "the second name keeps the replaced contents";
  EXPECT_FALSE(c_.exists("NEW.$$$"));
  FILE* f = dos_fopen("C:\\OLD.MA1", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("er", f);
  EXPECT_EQ(dos_fsync(f), 0);
  // Read while the stream is still open, since closing would flush the data by itself and hide a
  // dos_fsync that did nothing.
  EXPECT_EQ(c_.read("OLD.MA1"), "newer") << "synced data is in the file before it is closed";
  dos_fclose(f);
  EXPECT_EQ(dos_sync_dir("C:\\OLD.MA1"), 0);
  EXPECT_EQ(dos_sync_dir("Q:\\OLD.MA1"), -1);
}

}  // namespace
}  // namespace de91::platform
