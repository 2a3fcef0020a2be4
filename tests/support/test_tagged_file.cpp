// Tagged text data files: the primitives, number blocks and rows, and the
// extra-description and keyword/text lists, over real files in a temp directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "tagged_file.h"
#include "test_hooks.h"

namespace {

// Each test gets a new temporary directory holding one data file. f is the handle the helpers
// close and reopen, so a test can switch between writing and reading the same path.
class TaggedFile : public ::testing::Test {
 protected:
  std::string dir, path;
  FILE *f = nullptr;

  void SetUp() override
  {
    const char *tmp = getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty; otherwise /tmp. mkdtemp rewrites the
    // trailing XXXXXX in place, so templ has to be a writable buffer.
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tagged_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(&templ[0]));
    dir = templ;
    path = dir + "/data.txt";
    // Clears the captured log so each test's log checks see only the entries its own calls
    // produced.
    test_log_clear();
  }
  void TearDown() override
  {
    if (f)
      fclose(f);
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  // Writes content to the file and opens it for reading.
  FILE *open_with(const std::string &content)
  {
    if (f)
      fclose(f);
    // Written and later read in binary mode, so "\r\n" and lone "\r" bytes reach the readers
    // unchanged.
    FILE *w = fopen(path.c_str(), "wb");
    fwrite(content.data(), 1, content.size(), w);
    fclose(w);
    f = fopen(path.c_str(), "rb");
    return f;
  }
  FILE *open_for_writing()
  {
    if (f)
      fclose(f);
    f = fopen(path.c_str(), "wb");
    return f;
  }
  std::string written()
  {
    // Closing first flushes the writer before the bytes are read back. Setting f to null keeps
    // TearDown and later helpers from closing it a second time.
    fclose(f);
    f = nullptr;
    std::string s;
    FILE *r = fopen(path.c_str(), "rb");
    int c;
    while ((c = fgetc(r)) != EOF)
      s += (char)c;
    fclose(r);
    return s;
  }
  // Closes the writer and opens the same file for reading.
  FILE *reopen()
  {
    fclose(f);
    f = fopen(path.c_str(), "rb");
    return f;
  }
};

TEST_F(TaggedFile, LineReader)
{
  char buf[64];
  open_with("abc");
  // The return value counts the terminating NUL: "abc" gives 4. An end of file with nothing read
  // gives 0.
  EXPECT_EQ(4, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("abc", buf);
  EXPECT_EQ(0, fget_line(f, buf, sizeof buf));

  open_with("one\r\ntwo\n\nthree\rfour");
  // "\r" and "\n" each end a line on their own, so "\r\n" yields "one" followed by an empty line.
  // "\n\n" likewise yields "two" and then "".
  const char *want[] = {"one", "", "two", "", "three", "four"};
  for (const char *w : want) {
    EXPECT_EQ((int)strlen(w) + 1, fget_line(f, buf, sizeof buf));
    EXPECT_STREQ(w, buf);
  }
  EXPECT_EQ(0, fget_line(f, buf, sizeof buf));
  // Ordinary lines that fit log nothing.
  EXPECT_TRUE(test_log_entries().empty());
}

TEST_F(TaggedFile, LineOverflowDropsTheRestAndReports)
{
  char buf[4];
  open_with("abcdef\nxy\nxyz\n");
  // A 4-byte buffer keeps 3 characters plus the NUL. The rest of the line, "def", is consumed and
  // dropped, because the next call starts at "xy".
  EXPECT_EQ(4, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("abc", buf);
  // One overflow produces two log entries: the warning, then the text that was kept.
  ASSERT_EQ(2u, test_log_entries().size());
  EXPECT_TRUE(test_log_has("Warning in fget_line(), string overflow.  String was:", 2, 1));
  EXPECT_TRUE(test_log_has("abc", 2, 1));
  test_log_clear();
  EXPECT_EQ(3, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("xy", buf);
  EXPECT_TRUE(test_log_entries().empty());
  EXPECT_EQ(4, fget_line(f, buf, sizeof buf));  // fits exactly: still reported
  // The log was cleared before "xy", so these two entries come from the exact-fit line alone.
  EXPECT_EQ(2u, test_log_entries().size());
  EXPECT_EQ(0, fget_line(f, buf, sizeof buf));
  // A null buffer or a null file returns 0.
  EXPECT_EQ(0, fget_line(f, nullptr, 4));
  EXPECT_EQ(0, fget_line(nullptr, buf, 4));
}

TEST_F(TaggedFile, TagsAndTagLines)
{
  char buf[64];
  open_with("junk #E 1 2\n#Name\tx\n#tagline with words\r\nrest");
  // fget_tag skips ahead to the next '#' and stops the tag at whitespace: "junk #E 1 2" gives "E",
  // returning length+1 = 2. The following call skips " 1 2\n" to reach "#Name".
  EXPECT_EQ(2, fget_tag(f, buf, sizeof buf));
  EXPECT_STREQ("E", buf);
  EXPECT_EQ(5, fget_tag(f, buf, sizeof buf));
  EXPECT_STREQ("Name", buf);
  // fget_tag_line also seeks the next '#', skipping "\tx\n". It then takes everything up to the
  // line end with "\r\n" removed: 18 characters, returning 19.
  EXPECT_EQ(19, fget_tag_line(f, buf, sizeof buf));
  EXPECT_STREQ("tagline with words", buf);
  // "rest" holds no '#', so both readers return 0.
  EXPECT_EQ(0, fget_tag(f, buf, sizeof buf));
  EXPECT_EQ(0, fget_tag_line(f, buf, sizeof buf));

  char small[4];
  open_with("#abcdef next\n#longline\n");
  // Tag overflow keeps "abc" and logs a warning. The following tag-line call still finds
  // "#longline".
  EXPECT_EQ(4, fget_tag(f, small, sizeof small));
  EXPECT_STREQ("abc", small);
  EXPECT_TRUE(test_log_has("Warning in fget_tag(), string overflow.  String was:", 2, 1));
  EXPECT_EQ(4, fget_tag_line(f, small, sizeof small));  // the rest stays unread
  EXPECT_STREQ("lon", small);
  // fget_line drops the rest of a line that is too long, but fget_tag_line leaves its rest in the
  // stream. So this plain line read starts at the "g" that follows "lon".
  EXPECT_EQ(4, fget_line(f, small, sizeof small));
  EXPECT_STREQ("gli", small);
}

TEST_F(TaggedFile, LongSemicolonAndTildeStrings)
{
  char buf[64];
  open_with("two\nlines;\nafter");
  // fget_long reads across newlines up to ';' and returns 9 characters + 1. The ';' and the
  // newline after it are consumed, so the next line read gives "after" directly.
  EXPECT_EQ(10, fget_long(f, buf, sizeof buf));
  EXPECT_STREQ("two\nlines", buf);
  EXPECT_EQ(6, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("after", buf);

  open_with("unended");
  // With no ';', the end of the file ends the string ("unended", 7 + 1). A further call returns 0.
  EXPECT_EQ(8, fget_long(f, buf, sizeof buf));
  EXPECT_EQ(0, fget_long(f, buf, sizeof buf));

  char small[4];
  open_with("abcdef;Xnext");
  // On overflow the kept text is "abc". The rest through ';' and the one byte after it ("X") is
  // consumed, since the next line read yields "next".
  EXPECT_EQ(4, fget_long(f, small, sizeof small));
  EXPECT_STREQ("abc", small);
  EXPECT_TRUE(test_log_has("Warning in fget_long(), string overflow.  String was:", 2, 1));
  EXPECT_EQ(5, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("next", buf);

  open_with(" value;Xrest");
  // The leading space is skipped, and the byte after ';' is consumed here as well.
  EXPECT_EQ(6, fget_semicolon_string(f, buf, sizeof buf));
  EXPECT_STREQ("value", buf);
  EXPECT_EQ(5, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("rest", buf);

  open_with(" abcdef;");
  // Unlike fget_long, a fget_semicolon_string overflow leaves the rest, ';' included, unread.
  EXPECT_EQ(4, fget_semicolon_string(f, small, sizeof small));
  EXPECT_STREQ("abc", small);
  EXPECT_EQ(5, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("def;", buf);

  open_with("red ~Rdragon~~ here~\nnext~x");
  // "~R" and "~~" stay in the text, while "here~" ends the string and the newline after it is
  // consumed. 19 characters give 20.
  EXPECT_EQ(20, fget_tilde_string(f, buf, sizeof buf));
  EXPECT_STREQ("red ~Rdragon~~ here", buf);
  EXPECT_EQ(5, fget_tilde_string(f, buf, sizeof buf));
  EXPECT_STREQ("next", buf);
  // Only "x" remains after "next~", and no further string is returned.
  EXPECT_EQ(0, fget_tilde_string(f, buf, sizeof buf));

  char six[6];  // at most size - 3 bytes, a tilde pair never split
  open_with("ab~Cdef~\n");
  // At most 6 - 3 = 3 characters are allowed, but after "ab" the pair "~C" is taken whole. That
  // gives "ab~C", 4 characters, returning 5.
  EXPECT_EQ(5, fget_tilde_string(f, six, sizeof six));
  EXPECT_STREQ("ab~C", six);
}

TEST_F(TaggedFile, NumberBlocks)
{
  int v[12];
  open_with("5 7\n#next");
  // fget_block reads the numbers on one line into up to 12 slots and returns how many it read.
  // Slots not filled are set to 0.
  EXPECT_EQ(2, fget_block(f, v));
  EXPECT_EQ(5, v[0]);
  EXPECT_EQ(7, v[1]);
  for (int i = 2; i < 12; i++)
    EXPECT_EQ(0, v[i]);
  char buf[16];
  // The newline ending the number line is consumed, so the next read is the "#next" line.
  EXPECT_EQ(6, fget_line(f, buf, sizeof buf));
  EXPECT_STREQ("#next", buf);

  open_with("1 2 3 4 5 6 7 8 9 10 11 12 13 14\nafter");
  // Only 12 values are stored. The extra "13 14" are skipped with the rest of the line, so the
  // next line read gives "after".
  EXPECT_EQ(12, fget_block(f, v));
  EXPECT_EQ(12, v[11]);
  EXPECT_EQ(6, fget_line(f, buf, sizeof buf));

  // Out of range numbers are clamped; the field is 20 characters wide.
  open_with("99999999999999999999 -9999999999 +12 2147483647 -2147483648\n");
  // "+12" is accepted. 2147483647 and -2147483648 are read exactly, and larger magnitudes clamp to
  // the int limits.
  EXPECT_EQ(5, fget_block(f, v));
  EXPECT_EQ(INT_MAX, v[0]);
  EXPECT_EQ(INT_MIN, v[1]);
  EXPECT_EQ(12, v[2]);
  EXPECT_EQ(INT_MAX, v[3]);
  EXPECT_EQ(INT_MIN, v[4]);

  open_with("123456789012345678901234\n");
  // A 24-digit run splits at the 20-character field width. The first 20 digits clamp to INT_MAX,
  // and the leftover "1234" is read as the second value.
  EXPECT_EQ(2, fget_block(f, v));
  EXPECT_EQ(INT_MAX, v[0]);
  EXPECT_EQ(1234, v[1]);

  open_with("3 x\n");
  // A byte that cannot start a number ends the block quietly after 1 value.
  EXPECT_EQ(1, fget_block(f, v));
  EXPECT_EQ(2, fget_line(f, buf, sizeof buf));  // the offending byte stays unread
  EXPECT_STREQ("x", buf);
  EXPECT_TRUE(test_log_entries().empty());

  open_with("4 ");
  EXPECT_EQ(1, fget_block(f, v));
  // Hitting the end of the file right after a number, with no line end, is logged as an error even
  // though the 4 was stored.
  EXPECT_TRUE(test_log_has("Error in fget_block(), EOF encountered.", 2, 1));

  double d[12];
  open_with("1.5 -2 3e2\n");
  // fget_dblock accepts signs and exponents ("3e2" is 300) and zeroes the unused slots like the
  // int version. An empty file returns 0 and logs an EOF error.
  EXPECT_EQ(3, fget_dblock(f, d));
  EXPECT_DOUBLE_EQ(1.5, d[0]);
  EXPECT_DOUBLE_EQ(-2.0, d[1]);
  EXPECT_DOUBLE_EQ(300.0, d[2]);
  EXPECT_DOUBLE_EQ(0.0, d[11]);
  open_with("");
  EXPECT_EQ(0, fget_dblock(f, d));
  EXPECT_TRUE(test_log_has("Error in fget_dblock(), EOF encountered.", 2, 1));
}

TEST_F(TaggedFile, NumberRowsRoundTrip)
{
  int values[25];
  for (int i = 0; i < 25; i++)
    values[i] = i * 3 - 7;
  fput_int_rows(open_for_writing(), "#R", values, 25);
  std::string text = written();
  // Rows hold 10 values each. Every row starts with the tag plus its row index, the last row is
  // partial, and one blank line follows the last row. The values are i*3-7, so -7 through 65.
  EXPECT_EQ("#R0 -7 -4 -1 2 5 8 11 14 17 20\n#R1 23 26 29 32 35 38 41 44 47 50\n#R2 53 56 59 62 65\n\n", text);

  // written() left f null. This handle becomes the fixture's f, so TearDown closes it.
  f = fopen(path.c_str(), "rb");
  int back[25] = {0};
  char tag[16];
  for (int row = 0; row < 3; row++) {
    ASSERT_GT(fget_tag(f, tag, sizeof tag), 0);
    // tag + 1 drops the leading 'R' and passes the row index text ("0", "1", "2"). Row k fills
    // slots from 10*k onward, which rebuilds all 25 values.
    EXPECT_EQ(1, fget_int_row(f, tag + 1, back, 25));
  }
  for (int i = 0; i < 25; i++)
    EXPECT_EQ(values[i], back[i]);

  fput_int_rows(open_for_writing(), "R", values, 0);
  // With a count of 0, only the closing blank line is written.
  EXPECT_EQ("\n", written());

  char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, 100};
  fput_char_rows(open_for_writing(), "C", bytes, 12);
  // Bytes are written as signed numbers, so -1 stays -1 and no byte appears in escaped form.
  EXPECT_EQ("C0 1 2 3 4 5 6 7 8 9 10\nC1 -1 100\n\n", written());
  char cback[12] = {0};
  open_with("1 2 3 4 5 6 7 8 9 10\n-1 100\n");
  // fget_char_row takes its row index as text and reads a bare number line, with no tag in the
  // file.
  EXPECT_EQ(1, fget_char_row(f, "0", cback, 12));
  EXPECT_EQ(1, fget_char_row(f, "1", cback, 12));
  EXPECT_EQ(0, memcmp(bytes, cback, 12));

  // Rows outside the array are read and ignored.
  int small[5] = {0};
  open_with("1 2\n3 4\n5 6\n");
  // Row 1 would start at slot 10 of a 5-slot array; a negative index or one too large for int
  // fares the same. Each call returns 0, and small[0] staying 0 shows nothing was stored.
  EXPECT_EQ(0, fget_int_row(f, "1", small, 5));
  EXPECT_EQ(0, fget_int_row(f, "-1", small, 5));
  EXPECT_EQ(0, fget_int_row(f, "99999999999999999999", small, 5));
  EXPECT_EQ(0, small[0]);
}

TEST_F(TaggedFile, BeginsWith)
{
  EXPECT_EQ(1, string_begins_with("abc", "ab"));
  EXPECT_EQ(1, string_begins_with("abc", "abc"));
  // An empty prefix matches anything, a prefix longer than the string does not, and a null on
  // either side gives 0.
  EXPECT_EQ(1, string_begins_with("abc", ""));
  EXPECT_EQ(0, string_begins_with("ab", "abc"));
  EXPECT_EQ(0, string_begins_with(nullptr, "a"));
  EXPECT_EQ(0, string_begins_with("a", nullptr));
  open_with("# Orvex manifest\nsecond\n");
  EXPECT_EQ(1, fget_line_begins_with(f, "# Orvex"));
  // Each call reads one new line, so this compares "second" against "third".
  EXPECT_EQ(0, fget_line_begins_with(f, "third"));
  EXPECT_EQ(0, fget_line_begins_with(f, nullptr));
}

// Builds a node from the pool with its four values and strdup copies of the given texts. A null
// text stays null.
extra_desc *make_node(int a, int b, int c, int d, const char *s, const char *l, const char *at)
{
  extra_desc *n = extra_desc_alloc();
  n->values[0] = a;
  n->values[1] = b;
  n->values[2] = c;
  n->values[3] = d;
  n->s_text = s ? strdup(s) : nullptr;
  n->l_text = l ? strdup(l) : nullptr;
  n->a_text = at ? strdup(at) : nullptr;
  return n;
}

// Flattens a list into one "[v0 v1 v2 v3 S=.. L=.. A=..]" group per node, with "-" for a null
// text, so whole lists can be compared as strings.
std::string describe(const extra_desc *list)
{
  std::string out;
  for (const extra_desc *d = list; d; d = d->next) {
    out += "[" + std::to_string(d->values[0]) + " " + std::to_string(d->values[1]) + " " +
           std::to_string(d->values[2]) + " " + std::to_string(d->values[3]);
    out += " S=" + std::string(d->s_text ? d->s_text : "-");
    out += " L=" + std::string(d->l_text ? d->l_text : "-");
    out += " A=" + std::string(d->a_text ? d->a_text : "-") + "]";
  }
  return out;
}

TEST_F(TaggedFile, ExtraListWriteAndReadBack)
{
  extra_desc *list = nullptr;
  extra_desc_append(&list, make_node(1, 0, 0, 0, "sign", "A wooden sign.\nIt reads: go away", nullptr));
  extra_desc_append(&list, make_node(2, 3, 0, 0, nullptr, nullptr, "act"));
  extra_desc_append(&list, make_node(4, 0, 5, 0, "s", nullptr, nullptr));
  extra_desc_append(&list, make_node(-6, 0, 0, 7, "s2", "l2", "a2"));
  extra_desc_append(nullptr, make_node(0, 0, 0, 0, nullptr, nullptr, nullptr));  // ignored (leaks one pool node)
  fput_extra_list(open_for_writing(), list);
  // "#E" lists values up to the last non-zero one: (4,0,5,0) gives "#E 4 0 5" and (2,3,0,0) gives
  // "#E 2 3". Sections come in the order A, S, L, and "#L" text keeps its newlines and ends with
  // ';'. "#end" closes the list.
  EXPECT_EQ("#E 1\n#S sign\n#L A wooden sign.\nIt reads: go away;\n"
            "#E 2 3\n#A act\n"
            "#E 4 0 5\n#S s\n"
            "#E -6 0 0 7\n#A a2\n#S s2\n#L l2;\n"
            "#end\n",
            written());
  f = fopen(path.c_str(), "rb");
  extra_desc *back = make_node(9, 9, 9, 9, "old", nullptr, nullptr);
  // Reading into a non-empty list replaces it: the node of 9s does not appear in the result, which
  // holds the 4 nodes read.
  EXPECT_EQ(4, fget_extra_list(f, &back));
  EXPECT_EQ(describe(list), describe(back));

  // A deep copy, also onto itself.
  extra_desc *copy = nullptr;
  // The head of the new list is both returned and stored through the first argument.
  EXPECT_EQ(copy, extra_desc_copy_list(&copy, list));
  EXPECT_EQ(describe(list), describe(copy));
  // Different text pointers show the copy made its own duplicates of the strings.
  EXPECT_NE(list->s_text, copy->s_text);
  extra_desc_copy_list(&copy, copy);
  EXPECT_EQ(describe(list), describe(copy));
  // Copying a null list leaves the destination empty.
  extra_desc_copy_list(&copy, nullptr);
  EXPECT_EQ(nullptr, copy);

  extra_desc_free_list(&list);
  extra_desc_free_list(&back);
  EXPECT_EQ(nullptr, list);
  for (const auto &e : test_log_entries())  // only the pool's refill note
    EXPECT_EQ(0u, e.text.find("Allocating")) << e.text;
}

TEST_F(TaggedFile, AllZeroNodes)
{
  // A node with no numbers and no texts still writes "#E 0".
  extra_desc *list = make_node(0, 0, 0, 0, nullptr, nullptr, nullptr);
  fput_extra_list(open_for_writing(), list);
  EXPECT_EQ("#E 0\n#end\n", written());
  extra_desc_free_list(&list);

  // An all-zero node with texts has no "#E" line; whether it reads back as a
  // node of its own depends on the sections of the node before it.
  extra_desc_append(&list, make_node(1, 0, 0, 0, nullptr, nullptr, "a1"));
  extra_desc_append(&list, make_node(0, 0, 0, 0, "s-joins", "l-joins", nullptr));
  extra_desc_append(&list, make_node(2, 0, 0, 0, "s2", nullptr, nullptr));
  extra_desc_append(&list, make_node(0, 0, 0, 0, nullptr, nullptr, "own-node"));
  fput_extra_list(open_for_writing(), list);
  // Within a node the sections go A, S, L. Node 2 writes no "#E", so its S and L land after node
  // 1's A. Node 4's lone A follows node 3's S.
  EXPECT_EQ("#E 1\n#A a1\n#S s-joins\n#L l-joins;\n#E 2\n#S s2\n#A own-node\n#end\n", written());
  extra_desc *back = nullptr;
  f = fopen(path.c_str(), "rb");
  EXPECT_EQ(3, fget_extra_list(f, &back));
  // When reading back, a section that comes after the one before it in A, S, L order joins the
  // current node, so "s-joins" and "l-joins" merge into node 1. An "#A" after "#S" starts a new
  // node, which is why "own-node" stands alone.
  EXPECT_EQ("[1 0 0 0 S=s-joins L=l-joins A=a1][2 0 0 0 S=s2 L=- A=-][0 0 0 0 S=- L=- A=own-node]", describe(back));
  extra_desc_free_list(&list);
  extra_desc_free_list(&back);
}

TEST_F(TaggedFile, ExtraListSectionOrder)
{
  extra_desc *back = nullptr;
  open_with("#A one\n#A two\n#L text;\n#S after-l\n#E 3\n#END\n#E 4\n");
  // "#A" after "#A" and "#S" after "#L" each start a new node. "#END" in upper case also ends the
  // list, so "#E 4" is never read.
  EXPECT_EQ(4, fget_extra_list(f, &back));
  EXPECT_EQ("[0 0 0 0 S=- L=- A=one][0 0 0 0 S=- L=text A=two][0 0 0 0 S=after-l L=- A=-][3 0 0 0 S=- L=- A=-]",
            describe(back));
  EXPECT_TRUE(test_log_entries().empty());

  open_with("#E 1\n#X bad\n#E 2\n#end\n");
  // An unknown tag stops the read with an error. Only the nodes finished before it are returned.
  EXPECT_EQ(1, fget_extra_list(f, &back));
  EXPECT_TRUE(test_log_has("Error in fget_extra_list(), invalid tag 'X' found.", 2, 1));
  EXPECT_EQ("[1 0 0 0 S=- L=- A=-]", describe(back));

  open_with("#E 1 2 3 4 5 6\n#S unterminated");  // no "#end": the end of the file ends it
  // Values past the fourth are dropped, and "#S" text at the end of the file is taken as it
  // stands.
  EXPECT_EQ(1, fget_extra_list(f, &back));
  EXPECT_EQ("[1 2 3 4 S=unterminated L=- A=-]", describe(back));
  extra_desc_free_list(&back);
}

TEST_F(TaggedFile, StringList)
{
  extra_desc *list = nullptr;
  open_with("#north door\nA heavy ~Rred~~ door.~\n#sky\nBlue.\n~\n#End\n#ignored\nx~\n");
  // Each "#" line gives a node's s_text, and the tilde string that follows gives its l_text.
  // "#End" ends the list, so "#ignored" is never read.
  EXPECT_EQ(2, fget_string_list(f, &list));
  ASSERT_NE(nullptr, list);
  EXPECT_STREQ("north door", list->s_text);
  EXPECT_STREQ("A heavy ~Rred~~ door.", list->l_text);
  ASSERT_NE(nullptr, list->next);
  EXPECT_STREQ("sky", list->next->s_text);
  // The newline before the closing '~' is kept in the text.
  EXPECT_STREQ("Blue.\n", list->next->l_text);
  EXPECT_EQ(nullptr, list->next->next);

  open_with("no tags at all");
  // A file with no '#' yields 0 and leaves the list null.
  EXPECT_EQ(0, fget_string_list(f, &list));
  EXPECT_EQ(nullptr, list);
}

}  // namespace
