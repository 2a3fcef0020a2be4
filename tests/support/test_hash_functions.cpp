// One-at-a-time hashes: pinned values and the length folding.
#include "hash_functions.h"

#include <gtest/gtest.h>

TEST(HashFunctions, PinnedValues)
{
  EXPECT_EQ(tesk_string_hash(""), 0x1AAD0981u);
  EXPECT_EQ(tesk_string_hash("abc"), 0x4AF578A2u);
  EXPECT_EQ(tesk_data_hash("abc", 3), 0x98E230CCu);
  // The empty range is the finish of the bare start value.
  EXPECT_EQ(tesk_data_hash(nullptr, 0), tesk_data_hash("", 0));
}

TEST(HashFunctions, StringHashFoldsLengthAndBytes)
{
  EXPECT_NE(tesk_string_hash("ab"), tesk_string_hash("ba"));
  EXPECT_NE(tesk_string_hash("abc"), tesk_data_hash("abc", 3));
  // Bytes above 0x7F are hashed unsigned: different from their low-7-bit twins.
  EXPECT_NE(tesk_string_hash("\xE1"), tesk_string_hash("a"));
  EXPECT_EQ(tesk_string_hash(nullptr), tesk_string_hash(""));
}
