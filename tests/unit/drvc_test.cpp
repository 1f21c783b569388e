/*
 * Runs the driver compiler as a child process on small sources and checks its exit status, its
 * messages and the OUT.DRV it leaves. Every run goes through compile(), which puts the source in a
 * TempDrive and reads the errors back. One test compares a whole driver byte for byte; the other
 * pairs sources with the fault expected.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/end_marks.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

using test::TempDrive;

struct Compiled {
  int status;
  std::string errors;
};

// Compiles `source` (written as drv.src in dir) into OUT.DRV with the real compiler.
Compiled compile(const TempDrive& dir, const std::string& source) {
  dir.write("drv.src", source);
  std::string cmd = std::string(DRVC_BINARY) + " " + dir.path("drv.src") + " " +
                    dir.path("OUT.DRV") + " 2>" + dir.path("errors");
  int rc = std::system(cmd.c_str());
  // system() returns a wait status, not an exit code; without a normal exit the result is -1,
  // neither the 0 nor the 1 the tests expect.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, dir.read("errors")};
}

std::string pool_filler(int codes) {
  std::string s;
  for (int i = 0; i < codes; ++i)
    s += std::string(1, static_cast<char>('A' + i)) + " = \"" + std::string(14, 'x') + "\"\n";
  return s;
}

TEST(Drvc, WritesEveryKeyWithItsLiteralBytes) {
  TempDrive dir;
  Compiled r = compile(dir,
                       "# a comment line\n"
                       "  B = ESC \"E\" 1   # trailing comment\r\n"
                       "\n"
                       "A = DC2 27 80\n"
                       "H =\n"
                       "O = \"(s16.67H\" SI 255\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // ESC before E is in octal because \x1bE would take the E as another hex digit.
  std::string want = "A=\"\x12\x1bP\"\r\nB=\"\033E\x01\"\r\n";
  for (char k = 'C'; k <= 'N'; ++k) want += std::string(1, k) + "=\"\"\r\n";
  want += "O=\"(s16.67H\x0f\xff\"\r\n";
  const std::string written = dir.read("OUT.DRV");
  EXPECT_EQ(written, test::whole_driver(want));
  // Here want is 9 + 9 + 12 * 6 + 16 = 106 bytes, so the nine characters compared are "*END=106,".
  EXPECT_EQ(written.substr(want.size(), 9), "*END=" + std::to_string(want.size()) + ",")
      << "the end line counts the bytes before it";
}

TEST(Drvc, FaultsNameTheSourceLineAndWriteNothing) {
  struct Case {
    std::string source;
    std::string error;  // after "drv.src:"
  };
  // Blank and comment lines count in the line numbers. Fourteen fillers hold only 196 bytes of
  // text yet must overflow, so a code costs more than its text; with thirteen, the unset N
  // overflows and the last source line is named.
  const Case cases[] = {
      {"A = ESC\nB = 27 0 69\n", "2: byte 0: byte 0 cannot be in a code"},
      {"A = 256\n", "1: byte 256 is out of range 1 to 255"},
      {"A = 13\n", "1: byte 13: a carriage return cannot be in a code"},
      {"A = SUB\n", "1: SUB: byte 26 cannot be in a code"},
      {"P = ESC\n", "1: expected a code key A to O"},
      {"a = ESC\n", "1: expected a code key A to O"},
      {"A ESC\n", "1: expected '=' after the key A"},
      {"\nA = ESC \"E\n", "2: text without a closing quote"},
      {"A = ESCAPE\n", "1: unknown name ESCAPE"},
      {"A = \"\xc3\xa9\"\n", "1: only printable ASCII may stand in quotes"},
      {"A = 27\n# again\nA = 28\n", "3: code A is set twice (first on line 1)"},
      {pool_filler(14), "14: the codes overflow the 200-byte pool at code N"},
      {pool_filler(13), "13: the codes overflow the 200-byte pool at code N"},
      {"A = 1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TempDrive dir;
    Compiled r = compile(dir, c.source);
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << r.errors;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find(dir.path("drv.src") + ":" + c.error), std::string::npos) << r.errors;
    EXPECT_FALSE(dir.exists("OUT.DRV"));
  }
  TempDrive dir;
  EXPECT_EQ(compile(dir, pool_filler(12)).status, 0) << "12 codes of 14 bytes and 3 empty fit";
}

}  // namespace
}  // namespace de91
