// The one hex-digit reader: both cases, and the caller's value for a bad digit.
#include <gtest/gtest.h>

#include "hex_digit.h"

TEST(HexDigit, DigitsOfBothCasesAndTheCallersBadValue)
{
  const struct {
    int c, value;
  } rows[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
              {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {0, -1}, {-23, -1}};
  for (const auto &r : rows) {
    EXPECT_EQ(tesk_hex_digit(r.c), r.value) << r.c;
    EXPECT_EQ(tesk_hex_digit(r.c, 0), r.value < 0 ? 0 : r.value) << r.c;
  }
}
