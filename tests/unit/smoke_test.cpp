/*
 * Pins the numeric values of four extended key codes.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(KeyCodes, ExtendedCodes) {
  EXPECT_EQ(de91::key::F11, 133);
  EXPECT_EQ(de91::key::F10, 190);
  EXPECT_EQ(de91::key::alt_letter('R'), 141);
  EXPECT_EQ(de91::key::ALT_EQUALS, 253);
}
