// The "map" update parser: sections, cuts, logs and bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "automap_test_support.h"
#include "draw_test_support.h"

namespace {

// Builds the exact level-2 message the parser logs for an unexpected character. The code is the
// byte as a positive number (0xC8 gives 200), and 0 when the text ends inside a line.
std::string bogus(int code, const char *section)
{
  return "Error in tesk_automap_renderer::display_socket_data() - bogus char '" + std::to_string(code) +
         "' found in section " + section + ".\n";
}

// Passes the string's own length, so the parser never sees a terminator. The result is the mode
// taken from a trailing character, or 0 when there is none.
int parse(const std::string &text, tesk_automap_grid *g, int *scroll)
{
  return tesk_automap_parse(text.data(), (int)text.size(), g, scroll);
}

// Compares only the cell bytes; the scroll letter is checked on its own.
bool grids_equal(const tesk_automap_grid &a, const tesk_automap_grid &b)
{
  return memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

tesk_automap_grid sample_grid()
{
  tesk_automap_grid g = empty_grid();
  // Values are stored as character code minus 64. '@' gives 0, 'A' gives 1, and a newline (10)
  // gives 10 - 64.
  put_room(&g, 11, 11, 5, 2, 17);
  put_room(&g, 1, 21, 34, 31, 63);
  g.at(1, 21).c[3] = -3;
  put_room(&g, 21, 1, 0, 0, 10 - 64);  // a newline as a room value
  g.at(21, 0).c[4] = 4;     // section 1, last column of the first line
  g.at(1, 22).c[4] = 2;     // section 1, last line
  g.at(22, 21).c[4] = 3;    // section 2, last column of the last line
  // A corner slot holds two values in c[4]: one in the low half, filled by section 2a, and one
  // shifted left 16, filled by section 2b.
  g.at(0, 0).c[4] = 4 | (2 << 16);
  g.at(22, 22).c[4] = 63 | (5 << 16);
  return g;
}

TEST(AutomapParse, WellFormedUpdateFillsEveryKindOfSlot)
{
  draw_log_recorder log;
  tesk_automap_grid expected = sample_grid();
  tesk_automap_grid got;
  int scroll;
  // The leading 'F' becomes the scroll letter and the trailer 'B' gives mode 2 ('B' - 64).
  EXPECT_EQ(2, parse(automap_payload('F', expected, 'B'), &got, &scroll));
  EXPECT_EQ('F', scroll);
  EXPECT_TRUE(grids_equal(expected, got));
  EXPECT_EQ(0u, log.count());
  EXPECT_EQ(0, parse(automap_payload('A', expected), &got, &scroll)) << "no trailer";
  EXPECT_TRUE(grids_equal(expected, got));
  EXPECT_EQ(0u, log.count());
}

TEST(AutomapParse, EveryUpdateStartsFromAnEmptyGrid)
{
  tesk_automap_grid g = sample_grid();
  int scroll;
  draw_log_recorder log;
  EXPECT_EQ(0, parse("A", &g, &scroll));
  EXPECT_EQ('A', scroll);
  EXPECT_TRUE(grids_equal(empty_grid(), g));
  EXPECT_EQ(0u, log.count()) << "an update that ends right after its letter is not an error";
  g = sample_grid();
  // An empty text still clears the grid and sets scroll to 0. A null pointer with a nonzero length
  // returns 0.
  EXPECT_EQ(0, tesk_automap_parse("", 0, &g, &scroll));
  EXPECT_EQ(0, scroll);
  EXPECT_TRUE(grids_equal(empty_grid(), g));
  EXPECT_EQ(0, tesk_automap_parse(nullptr, 5, &g, &scroll));
}

TEST(AutomapParse, SurplusCharacterIsLoggedAndItsLineSkipped)
{
  struct row {
    const char *what;
    std::string text;
    int x, y, value;  // a slot the following line fills
    std::string message;
  };
  // Line 0 of each section overlong; the next line must still land on its own row.
  std::string s1 = std::string(11, '@') + "ZQQ\n" + "A";
  // A complete section 1 has 12 lines of 11 characters, one for each odd x on an even row.
  std::string sec1(12 * 12, '@');
  for (int k = 0; k < 12; k++)
    sec1[k * 12 + 11] = '\n';
  std::string sec2;
  // Section 2 has 11 lines of 12 characters, covering even x on odd rows. Sections 2a and 2b each
  // have 12 lines of 12, covering even x on even rows.
  for (int k = 0; k < 11; k++)
    sec2 += std::string(12, '@') + "\n";
  std::string sec2a;
  for (int k = 0; k < 12; k++)
    sec2a += std::string(12, '@') + "\n";
  // In each row, one line carries one character too many. The parser logs it and skips to the
  // newline, so the next line's first 'A' (value 1) lands at (x, y). Section 3 lines are 44
  // characters long: 11 rooms of 4 codes each.
  const row rows[] = {
      {"section 1", "A" + s1, 1, 2, 1, bogus('Z', "1")},
      {"section 2", "A" + sec1 + std::string(12, '@') + "X\nA", 0, 3, 1, bogus('X', "2")},
      {"section 2a", "A" + sec1 + sec2 + std::string(12, '@') + "W\nA", 0, 2, 1, bogus('W', "2a")},
      {"section 2b", "A" + sec1 + sec2 + sec2a + std::string(12, '@') + "V\nA", 0, 2, 1 << 16, bogus('V', "2b")},
      {"section 3", "A" + sec1 + sec2 + sec2a + sec2a + std::string(44, '@') + "U\nAAAA", 1, 3, 1,
       bogus('U', "3")},
  };
  for (const row &r : rows) {
    draw_log_recorder log;
    tesk_automap_grid g;
    int scroll;
    parse(r.text, &g, &scroll);
    EXPECT_TRUE(log.has(2, r.message)) << r.what;
    // Room slots (odd x and odd y) keep their first code in c[0]; every other slot uses c[4].
    EXPECT_EQ(r.value, g.at(r.x, r.y).c[r.x % 2 && r.y % 2 ? 0 : 4]) << r.what;
  }
}

TEST(AutomapParse, RunsOfNewlinesCountAsOne)
{
  tesk_automap_grid g;
  int scroll;
  draw_log_recorder log;
  // The first line of section 1 may be empty; later empty lines never count.
  parse("A\n\n\nB\n\n\nC\n", &g, &scroll);
  EXPECT_EQ(0, g.at(1, 0).c[4]);
  EXPECT_EQ(2, g.at(1, 2).c[4]);
  EXPECT_EQ(3, g.at(1, 4).c[4]);
  // Here 'B' is the first line of section 1, so it lands at (1, 0). The double newline then counts
  // once, so 'C' lands on row 2.
  parse("AB\n\nC\n", &g, &scroll);
  EXPECT_EQ(2, g.at(1, 0).c[4]);
  EXPECT_EQ(3, g.at(1, 2).c[4]);
  EXPECT_EQ(0u, log.count());
}

TEST(AutomapParse, EndOfTextInsideALineIsLoggedWithCodeZero)
{
  tesk_automap_grid g;
  int scroll;
  draw_log_recorder log;
  // "AABC": the first 'A' is the scroll letter, then 1, 2 and 3 fill (1, 0), (3, 0) and (5, 0).
  // The text then ends inside the line, which is logged with code 0.
  EXPECT_EQ(0, parse("AABC", &g, &scroll));
  EXPECT_TRUE(log.has(2, bogus(0, "1")));
  EXPECT_EQ(3, g.at(5, 0).c[4]) << "what the line held is kept";
  EXPECT_EQ(0, g.at(1, 2).c[4]);
}

TEST(AutomapParse, RoomGroupsTakeNewlinesAsCodesAndKeepAGroupCutShort)
{
  // Section 1 starts with an empty line; every later line needs a character.
  std::string head = "A\n";
  // The empty first line plus 46 one-character lines fill sections 1, 2, 2a and 2b (12 + 11 + 12 +
  // 12 lines). Short lines end early at their newline.
  for (int k = 1; k < 12 + 11 + 12 + 12; k++)
    head += "@\n";
  tesk_automap_grid g;
  int scroll;
  {
    draw_log_recorder log;
    // Section 3 reads four codes per room without stopping at newlines. "E\nBC" fills room (1, 1)
    // and "FGHI" fills room (3, 1); the text then ends, which is logged.
    parse(head + "E\nBC" + "FGHI", &g, &scroll);
    const tesk_automap_cell &first = g.at(1, 1);
    EXPECT_EQ(5, first.c[0]);
    EXPECT_EQ(10 - 64, first.c[1]) << "a newline inside a group is a code";
    EXPECT_EQ(2, first.c[2]);
    EXPECT_EQ(3, first.c[3]);
    EXPECT_EQ(6, g.at(3, 1).c[0]);
    EXPECT_EQ(9, g.at(3, 1).c[3]);
    EXPECT_TRUE(log.has(2, bogus(0, "3")));
  }
  {
    draw_log_recorder log;
    // "IJ" gives room (3, 1) only two codes before the text ends.
    parse(head + "EFGH" + "IJ", &g, &scroll);
    const tesk_automap_cell &cut = g.at(3, 1);
    EXPECT_EQ(9, cut.c[0]);
    EXPECT_EQ(10, cut.c[1]);
    EXPECT_EQ(0, cut.c[2]) << "the codes the text never held stay 0";
    EXPECT_EQ(0, cut.c[3]);
    EXPECT_TRUE(log.has(2, bogus(0, "3")));
  }
}

TEST(AutomapParse, TrailerSetsTheModeOnlyWhenTextRemains)
{
  tesk_automap_grid full = sample_grid();
  tesk_automap_grid g;
  int scroll;
  const struct {
    char trailer;
    int mode;
  } rows[] = {{'A', 1}, {'B', 2}, {'@', 0}, {'C', 3}, {'!', '!' - 64}, {0, 0}};
  // Each trailer character maps to its code minus 64, so '!' gives a negative mode.
  for (auto &r : rows)
    EXPECT_EQ(r.mode, parse(automap_payload('A', full, r.trailer), &g, &scroll)) << (int)r.trailer;
}

TEST(AutomapParse, NeverReadsPastTheGivenLength)
{
  // An exactly sized heap copy: the sanitizer build catches any read past it.
  std::string text = automap_payload('B', sample_grid(), 'A');
  // Every cut keeps the first character, so the scroll letter is always 'B' while the return value
  // stays 0.
  for (size_t cut : {size_t(1), size_t(5), size_t(200), text.size() / 2, text.size() - 1}) {
    std::unique_ptr<char[]> exact(new char[cut]);
    memcpy(exact.get(), text.data(), cut);
    tesk_automap_grid g;
    int scroll;
    draw_log_recorder log;
    EXPECT_EQ(0, tesk_automap_parse(exact.get(), (int)cut, &g, &scroll)) << cut;
    EXPECT_EQ('B', scroll);
  }
}

TEST(AutomapParse, HighBytesLogAsPositiveCodes)
{
  tesk_automap_grid g;
  int scroll;
  draw_log_recorder log;
  parse("A" + std::string(11, '@') + "\xC8\n", &g, &scroll);
  EXPECT_TRUE(log.has(2, bogus(200, "1")));
  // A high byte in a slot is stored as its unsigned value minus 64.
  parse("A\xC9\n", &g, &scroll);
  EXPECT_EQ(201 - 64, g.at(1, 0).c[4]);
}

}  // namespace
