// Fixed-capacity string: the three truncation rules, null appends, the
// destructor wipe and appends from the string's own buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "fixed_string.h"

namespace {

// Builds a string of n copies of c, used to fill a string up to and past its capacity.
std::string chars(int n, char c = 'a') { return std::string((size_t)n, c); }

TEST(FixedString, TextAppendTruncationTable)
{
  struct row {
    // Table of the capacity rules: at most 5999 characters are kept. Reaching 6000 or more in
    // total sets length() to 6000 as an overflow mark, while strlen stays 5999. For example,
    // 5998+1 gives 5999 and 5999, but 5998+2 gives 6000 and 5999.
    int before;  // characters already held
    int added;   // characters appended with append()
    int len;     // resulting len
    int kept;    // resulting strlen
  } rows[] = {
      {0, 0, 0, 0},          {0, 5999, 5999, 5999}, {0, 6000, 6000, 5999}, {0, 9000, 6000, 5999},
      {5998, 1, 5999, 5999}, {5998, 2, 6000, 5999}, {5999, 0, 5999, 5999}, {5999, 1, 6000, 5999},
  };
  for (const auto &r : rows) {
    tesk_fixed_string s;
    s.append(chars(r.before, 'x').c_str());
    s.append(chars(r.added).c_str());
    EXPECT_EQ(s.length(), r.len) << r.before << "+" << r.added;
    EXPECT_EQ((int)strlen(s.text()), r.kept) << r.before << "+" << r.added;
    if (r.kept > 0) {
      // The last kept character is an appended 'a' only if some appended text fit. For 5999+1,
      // kept 5999 is not above before 5999, so it stays 'x'.
      EXPECT_EQ(s.text()[r.kept - 1], r.kept > r.before ? 'a' : 'x');
    }
  }
}

TEST(FixedString, MarkStaysAndByteAppendIsDropped)
{
  tesk_fixed_string s;
  s.append(chars(6000).c_str());
  ASSERT_EQ(s.length(), 6000);
  s.append("more");
  EXPECT_EQ(s.length(), 6000);
  EXPECT_EQ(strlen(s.text()), 5999u);
  // Once the mark is set, neither append nor append_char changes length or text.
  s.append_char('z');
  EXPECT_EQ(s.length(), 6000);
  EXPECT_EQ(strlen(s.text()), 5999u);

  tesk_fixed_string full;
  full.append(chars(5999).c_str());
  // append_char on an exactly full string drops the byte without setting the 6000 mark, unlike
  // append.
  full.append_char('z');
  EXPECT_EQ(full.length(), 5999);
  EXPECT_EQ(full.text()[5998], 'a');

  tesk_fixed_string one_short;
  one_short.append(chars(5998).c_str());
  one_short.append_char('z');
  EXPECT_EQ(one_short.length(), 5999);
  EXPECT_EQ(one_short.text()[5998], 'z');
  EXPECT_EQ(one_short.text()[5999], 0);
}

// As the rows expect, a word ends at a space, tab or line feed, but not at a carriage return. A
// line ends only at a line feed, and a leading space gives an empty word.
TEST(FixedString, WordAndLineAppends)
{
  struct row {
    const char *in;
    const char *word;
    const char *line;
  } rows[] = {
      {"one two", "one", "one two"},
      {"tab\there", "tab", "tab\there"},
      {"lf\nnext", "lf", "lf"},
      {"cr\rkept more", "cr\rkept", "cr\rkept more"},
      {" lead", "", " lead"},
      {"", "", ""},
  };
  for (const auto &r : rows) {
    tesk_fixed_string w, l;
    w.append_word(r.in);
    l.append_line(r.in);
    EXPECT_STREQ(w.text(), r.word);
    EXPECT_EQ(w.length(), (int)strlen(r.word));
    EXPECT_STREQ(l.text(), r.line);
  }
}

TEST(FixedString, WordAndLineCutWithoutMark)
{
  tesk_fixed_string s;
  s.append(chars(5990).c_str());
  // An overflowing append_word keeps 5999 characters but leaves length at 5999, without the mark.
  s.append_word(chars(20, 'b').c_str());
  EXPECT_EQ(s.length(), 5999);
  EXPECT_EQ(s.text()[5998], 'b');
  EXPECT_EQ(s.text()[5999], 0);

  tesk_fixed_string marked;
  marked.append(chars(7000).c_str());
  ASSERT_EQ(marked.length(), 6000);
  // append_line on a marked string brings length back to 5999, clearing the mark.
  marked.append_line("anything");
  EXPECT_EQ(marked.length(), 5999);
  EXPECT_EQ(strlen(marked.text()), 5999u);
}

TEST(FixedString, NullAppendsNullText)
{
  tesk_fixed_string s;
  s.assign("x=");
  // A null source appends the text "(null)", so the length is 2 + 6 = 8.
  s.append(nullptr);
  EXPECT_STREQ(s.text(), "x=(null)");
  EXPECT_EQ(s.length(), 8);
  s.assign((const char *)nullptr);
  EXPECT_STREQ(s.text(), "(null)");
}

TEST(FixedString, AssignFromOtherDropsMark)
{
  tesk_fixed_string big;
  big.append(chars(6500).c_str());
  ASSERT_EQ(big.length(), 6000);
  tesk_fixed_string copy;
  copy.assign("old");
  // Assigning from a marked string copies its 5999 characters but not the mark.
  copy.assign(big);
  EXPECT_EQ(copy.length(), 5999);
  EXPECT_EQ(strlen(copy.text()), 5999u);

  tesk_fixed_string small;
  small.assign("abc");
  copy.assign(small);
  EXPECT_STREQ(copy.text(), "abc");
  EXPECT_EQ(copy.length(), 3);
}

TEST(FixedString, DestructorLeavesDead)
{
  alignas(tesk_fixed_string) unsigned char storage[sizeof(tesk_fixed_string)];
  // Placement new into local storage lets the bytes be read after the destructor runs, with no
  // memory freed.
  tesk_fixed_string *s = new (storage) tesk_fixed_string();
  s->assign("secret words here");
  s->~tesk_fixed_string();
  // Read the dead object's bytes through volatile so nothing is assumed about them.
  const volatile unsigned char *bytes = storage;
  // After destruction the text reads "dead" and len reads 4, overwriting the earlier contents.
  EXPECT_EQ(bytes[0], 'd');
  EXPECT_EQ(bytes[1], 'e');
  EXPECT_EQ(bytes[2], 'a');
  EXPECT_EQ(bytes[3], 'd');
  EXPECT_EQ(bytes[4], 0);
  unsigned char len_bytes[sizeof(int)];
  for (size_t i = 0; i < sizeof(int); i++)
    len_bytes[i] = bytes[offsetof(tesk_fixed_string, len) + i];
  int len;
  memcpy(&len, len_bytes, sizeof(len));
  EXPECT_EQ(len, 4);
}

// Appending or assigning a string's own text behaves as if it were copied first.
TEST(FixedString, OverlappingSources)
{
  tesk_fixed_string s;
  s.assign("abc");
  s.append(s.text());
  EXPECT_STREQ(s.text(), "abcabc");
  EXPECT_EQ(s.length(), 6);

  s.assign(s.text() + 3);
  EXPECT_STREQ(s.text(), "abc");

  s.assign("one two");
  s.append_word(s.text());
  EXPECT_STREQ(s.text(), "one twoone");

  s.assign("xy");
  s.append_line(s.text());
  EXPECT_STREQ(s.text(), "xyxy");

  s.assign(s);
  EXPECT_STREQ(s.text(), "xyxy");

  tesk_fixed_string big;
  big.append(chars(4000).c_str());
  // Self-append of 4000 onto 4000 overflows, so the mark is set as for any other source.
  big.append(big.text());
  EXPECT_EQ(big.length(), 6000);
  EXPECT_EQ(strlen(big.text()), 5999u);
}

}  // namespace
