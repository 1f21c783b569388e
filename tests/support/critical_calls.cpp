/*
 * Stores a critical error's arguments in a global, where the next call overwrites them.
 */
#include "support/critical_calls.h"

#include "platform/platform.h"

namespace de91::test {

CriticalCall last_critical;

void record_critical(int deverror, int errcode, int drive) {
  last_critical = {deverror, errcode, drive};
  platform::err_code = deverror & 0x0F;
}

}  // namespace de91::test
