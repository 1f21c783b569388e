// A critical-error hook for tests that records what the failing call handed it.
#pragma once

namespace de91::test {

// The last call of the hook: the device error, the DOS error code and the drive (0 = A).
struct CriticalCall {
  int deverror = 0;
  int errcode = 0;
  int drive = 0;
};
extern CriticalCall last_critical;

// Records the call in last_critical, then stores the low four bits of the device error in
// err_code as the default hook does.
void record_critical(int deverror, int errcode, int drive);

}  // namespace de91::test
