// Base64: encoding with padding, bounded decoding, the alphabet lookups and
// the 5998-character fit rule.
#include "base64.h"
#include "fixed_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Each output character carries six bits, so input is taken in three-byte groups: "M" gives two
// characters and "==", "Ma" gives three and "=", and "Man" fills a whole group of four characters
// with no padding.
TEST(Base64, EncodeTable)
{
  struct {
    const char *in;
    const char *out;
  } cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"foobar", "Zm9vYmFy"},
               {"fooba", "Zm9vYmE="}, {"\xff\xfe\xfd", "//79"}, {"user:pass word", "dXNlcjpwYXNzIHdvcmQ="}};
  for (auto &c : cases) {
    tesk_fixed_string s;
    EXPECT_EQ(tesk_base64_encode_string(&s, c.in), 1);
    EXPECT_STREQ(s.text(), c.out) << c.in;
  }
  tesk_fixed_string s;
  const unsigned char zeros[2] = {0, 0};
  // Zero bytes are encoded like any other: two zero bytes give "AAA=".
  EXPECT_EQ(tesk_base64_encode(&s, zeros, 2), 1);
  EXPECT_STREQ(s.text(), "AAA=");
  EXPECT_EQ(tesk_base64_encode(&s, nullptr, 2), 0);
  EXPECT_EQ(tesk_base64_encode_string(&s, nullptr), 0);
  // A negative length encodes nothing and still returns 1, so the text from the call above is left
  // as it was.
  EXPECT_EQ(tesk_base64_encode(&s, zeros, -1), 1);
  EXPECT_STREQ(s.text(), "AAA=");
}

TEST(Base64, EncodeFitsOnlyUpTo5998)
{
  // 4497 bytes make 1499 whole groups, and 1499 * 4 gives 5996 characters, which are appended
  // after what the string already holds.
  std::string data(4497, 'a'); // 5996 characters of output
  tesk_fixed_string s;
  s.append("xx");
  EXPECT_EQ(tesk_base64_encode(&s, data.data(), static_cast<int>(data.size())), 1);
  // 2 + 5996 = 5998 fits; with three leading characters the total would be 5999, so the call
  // returns 0.
  EXPECT_EQ(s.length(), 5998);
  tesk_fixed_string t;
  t.append("xxx");
  EXPECT_EQ(tesk_base64_encode(&t, data.data(), static_cast<int>(data.size())), 0);
  EXPECT_EQ(t.length(), 5999);
  // Output beyond the cap is dropped, padding included.
  tesk_fixed_string u;
  std::string big(5000, 'b');
  // 4499 bytes are 1499 groups plus two bytes, so the full output is 5996 + 4 = 6000 characters;
  // the string stops at 5999 and returns 0.
  EXPECT_EQ(tesk_base64_encode(&u, big.data(), 4499), 0);
  EXPECT_EQ(u.length(), 5999);
  // Once the string is full, even empty input reports failure.
  EXPECT_EQ(tesk_base64_encode(&u, "", 0), 0);
}

TEST(Base64, DecodeIntoBuffer)
{
  unsigned char buf[16];
  struct {
    const char *text;
    int size;
    int result;
  } cases[] = {
    {"TWFu", 2, 0}, {"TWFu", 3, 3}, {"TQ==", 1, 1}, {"TQ==", 16, 1}, {"TWE=", 2, 2}, {"TWE", 16, 2},
    {"", 16, 0},    {"=abc", 16, 0}, {"TWFu", 0, 0}, {"TWFu", -1, 0}, {"T", 16, 0},    {"Zm9vYmFy", 6, 6},
    {"Zm9vYmFy", 5, 0},
  };
  for (auto &c : cases)
    EXPECT_EQ(tesk_base64_decode(buf, c.size, c.text), c.result) << c.text << "/" << c.size;
  EXPECT_EQ(tesk_base64_decode(buf, 16, nullptr), 0);
  EXPECT_EQ(tesk_base64_decode(buf, 16, "TWFu"), 3);
  EXPECT_EQ(memcmp(buf, "Man", 3), 0);
  // Characters outside the alphabet count as six zero bits.
  EXPECT_EQ(tesk_base64_decode(buf, 16, "T!!u"), 3);
  EXPECT_EQ(buf[0], 'L');
}

TEST(Base64, DecodeAppendAndLookups)
{
  tesk_fixed_string s;
  EXPECT_EQ(tesk_base64_decode_append(&s, "Zm9vYmFy"), 1);
  EXPECT_STREQ(s.text(), "foobar");
  s.clear();
  EXPECT_EQ(tesk_base64_decode_append(&s, "AAA="), 1);
  EXPECT_EQ(s.length(), 2); // zero bytes are stored like any other
  EXPECT_EQ(tesk_base64_decode_append(&s, nullptr), 0);
  // 8100 / 4 * 3 = 6075 bytes, more than the string holds, so appending stops at 5999 and returns
  // 0.
  std::string long_text(8100, 'Q'); // decodes to 6075 bytes
  s.clear();
  EXPECT_EQ(tesk_base64_decode_append(&s, long_text.c_str()), 0);
  EXPECT_EQ(s.length(), 5999);

  for (int v = 0; v < 64; v++)
    EXPECT_EQ(base64_char_value(base64_value_char(v)), v);
  // Values of 64 or more map to the padding character, and '=' or a byte outside the alphabet maps
  // back to 0.
  EXPECT_EQ(base64_value_char(64), '=');
  EXPECT_EQ(base64_value_char(1000), '=');
  EXPECT_EQ(base64_char_value('='), 0);
  EXPECT_EQ(base64_char_value(0xE9), 0);
}
