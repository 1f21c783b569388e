// The main of the GoogleTest programs: the hooks installed as every program's start-up installs
// them, then the tests.
#include <gtest/gtest.h>

#include "shell/shell.h"

int main(int argc, char** argv) {
  de91::install_hooks();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
