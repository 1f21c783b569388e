/*
 * Owns the temporary work file's name and handle, and replaces the file when a return is started
 * or recalled.
 */
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace de91 {

char tempname[40];
int tempfl = -1;

namespace {
constexpr int32_t kNewReturnSpace = 20000;
constexpr int32_t kRecallSpace = 12000;
}  // namespace

int opentempfl(int choice) {
  platform::err_code = 255;
  if (tempfl > 0) {
    platform::dos_close(tempfl);
    platform::dos_unlink(tempname);
    tempfl = -1;
  }
  // Method 1 succeeds without a file, leaving tempfl at -1.
  if (tempmethod == 1) return 1;
  tempfl = platform::dos_create(tempname);
  if (tempfl < 0) {
    message(platform::err_code == 255 ? 1 : 7);
    return 0;
  }
  // Choice 1 requires 20000, any other choice 12000.
  int32_t need = choice == '1' ? kNewReturnSpace : kRecallSpace;
  if (diskspc(d_work[0]) < need) {
    message(3);
    return 0;
  }
  return 1;
}

}  // namespace de91
