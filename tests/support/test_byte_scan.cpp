// Block scans: the byte that stops a scan is found at every position of a
// buffer (inside a sixteen-byte block and in the tail after the last whole
// block), and a buffer without one is taken whole.
#include <gtest/gtest.h>

#include "byte_scan.h"

#include <string>

TEST(ByteScan, FindsTheFirstOfThreeBytesAtEveryPosition)
{
  for (unsigned char stop : {(unsigned char)0xFF, (unsigned char)0x07, (unsigned char)';'}) {
    for (size_t length = 0; length <= 40; length++) {
      std::string text(length, 'x');
      const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
      EXPECT_EQ(tesk_find_any_of3(p, length, 0xFF, 0x07, ';'), length);
      for (size_t at = 0; at < length; at++) {
        std::string t = text;
        t[at] = (char)stop;
        if (at + 1 < length)
          t[length - 1] = (char)stop;  // a later one does not matter
        const unsigned char *q = reinterpret_cast<const unsigned char *>(t.data());
        ASSERT_EQ(tesk_find_any_of3(q, length, 0xFF, 0x07, ';'), at) << (int)stop << " " << length;
      }
    }
  }
}

TEST(ByteScan, PlainTextSpanStopsAtEveryOtherByte)
{
  for (int c = 0; c < 256; c++) {
    bool plain = (c >= 0x1C && c <= 0x7E) || c == '\t';
    for (size_t at : {(size_t)0, (size_t)5, (size_t)15, (size_t)16, (size_t)31, (size_t)37}) {
      std::string text(40, 'a');
      text[at] = (char)c;
      size_t want = plain ? 40 : at;
      ASSERT_EQ(tesk_span_plain_text(reinterpret_cast<const unsigned char *>(text.data()), text.size()), want)
          << c << " at " << at;
    }
  }
  EXPECT_EQ(tesk_span_plain_text(nullptr, 0), 0u);
}

TEST(ByteScan, LowAsciiSpanStopsAtNulTabAndHighBytes)
{
  for (int c = 0; c < 256; c++) {
    bool low = c >= 1 && c <= 0x7F && c != '\t';
    for (size_t at : {(size_t)0, (size_t)7, (size_t)16, (size_t)33}) {
      std::string text(36, 'a');
      text[at] = (char)c;
      ASSERT_EQ(tesk_span_low_ascii(reinterpret_cast<const unsigned char *>(text.data()), text.size()),
                low ? 36 : at)
          << c << " at " << at;
    }
  }
}
