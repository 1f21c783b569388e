/*
 * Checks that printer ports deliver their text to host files or pipes as the DE91_LPT variables
 * direct, and that a port which cannot open reports a timeout. Each test sets the environment
 * first and then asks for the status before it opens the port.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "support/temp_drive.h"

namespace de91::platform {
namespace {

using test::ScopedEnv;
using test::ResetDrivesAfter;
using test::TempDrive;

// The printer-readiness test of the print run: any of these status bits means not ready.
constexpr uint8_t kNotReadyBits = 0x69;

class PrinterTest : public ::testing::Test {
 protected:
  PrinterTest()
      : env_c_("DE91_DRIVE_C", c_.root()),
        lpt_{{"DE91_LPT1", ""}, {"DE91_LPT2", ""}, {"DE91_LPT3", ""}, {"DE91_LPT4", ""}} {
    // The drives are reset once the variables are in place, so the temporary directory is what C:
    // refers to.
    drives_reset();
  }

  // Prints text on the port; false when the port does not open.
  static bool print(int port, const std::string& text) {
    FILE* f = printer_open(port);
    if (!f) return false;
    std::fputs(text.c_str(), f);
    printer_close(port, f);
    return true;
  }

  // Members are destroyed in reverse order, so this one, declared first, acts after the
  // environment has been restored. c_ must also precede env_c_, which uses its root.
  ResetDrivesAfter reset_;
  TempDrive c_, out_;
  ScopedEnv env_c_;
  ScopedEnv lpt_[4];
};

TEST_F(PrinterTest, PortsPrintToFilesAndPipes) {
  // The file starts with text so that the test can tell appending from overwriting.
  out_.write("OLD.PRN", "OLD|");
  c_.mkdir("DE91");
  ScopedEnv lpt2("DE91_LPT2", out_.path("OLD.PRN"));
  // A leading bar makes the rest a shell command; the quotes keep a path with blanks in one piece.
  ScopedEnv lpt3("DE91_LPT3", "|cat > '" + out_.path("PIPED.PRN") + "'");
  struct Case {
    int port;
    std::string result_file;  // host file that holds what was printed
    std::string expected;
  };
  // Files collect both jobs. The pipe keeps just the second, because the shell's > empties the
  // file each time the command starts.
  const Case cases[] = {
      {1, c_.path("DE91/LPT1.PRN"), "first|second|"},
      {2, out_.path("OLD.PRN"), "OLD|first|second|"},
      {3, out_.path("PIPED.PRN"), "second|"},  // the pipe's command runs anew for each job
      {4, c_.path("DE91/LPT4.PRN"), "first|second|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    uint8_t status = printer_status(c.port);
    EXPECT_EQ(status, kPrinterReady);
    EXPECT_EQ(status & kNotReadyBits, 0);
    ASSERT_TRUE(print(c.port, "first|"));
    ASSERT_TRUE(print(c.port, "second|"));
    FILE* f = std::fopen(c.result_file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), c.expected);
  }
}

TEST_F(PrinterTest, PortsThatCannotOpenTimeOut) {
  TempDrive ro;
  ro.mkdir("DE91");
  struct Case {
    const char* what;
    int port;
    const char* lpt;    // DE91_LPTn for the port; "" for the default
    std::string drive;  // DE91_DRIVE_C
  };
  const Case cases[] = {
      {"file in a missing directory", 2, "/nonexistent-dir/LPT2.PRN", c_.root()},
      {"pipe without a command", 3, "|", c_.root()},
      {"default without the program directory", 1, "", c_.root()},
      {"default on a write-protected drive", 1, "", "ro:" + ro.root()},
      {"default on an unmapped drive", 1, "", ""},
      {"port 0", 0, "", c_.root()},
      {"port 5", 5, "", c_.root()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv lpt(("DE91_LPT" + std::to_string(c.port)).c_str(), c.lpt);
    ScopedEnv drive("DE91_DRIVE_C", c.drive);
    // The drive variable has just changed, so the mapping must be reset before the port is tried.
    drives_reset();
    // The marker value 255 shows that neither call below touches err_code.
    err_code = 255;
    uint8_t status = printer_status(c.port);
    EXPECT_EQ(status, kPrinterTimeout);
    EXPECT_NE(status & kNotReadyBits, 0);
    EXPECT_EQ(printer_open(c.port), nullptr);
    EXPECT_EQ(err_code, 255);
  }
  // The failed attempt on the write-protected drive must not leave an empty print file.
  EXPECT_FALSE(ro.exists("DE91/LPT1.PRN"));
}

}  // namespace
}  // namespace de91::platform
