// The shipped forms list and form screens on a temporary C: drive, the form tables read from them
// and an empty temporary work file open: where every test that works on a return starts.
#pragma once

#include "support/temp_drive.h"

namespace de91::test {

class ShippedForms {
 public:
  ShippedForms();
  ~ShippedForms();
  ShippedForms(const ShippedForms&) = delete;
  ShippedForms& operator=(const ShippedForms&) = delete;

  const TempDrive& drive() const { return c_; }

 private:
  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_, env_free_;
};

}  // namespace de91::test
