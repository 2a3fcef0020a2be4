// Group members without a window: the "group" payload, row heights, the
// member bars per placement, mode and inversion, the separator, and the row
// under the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "color_theme.h"
#include "draw_test_app.h"
#include "draw_test_support.h"
#include "panel_test_support.h"
#include "group_members.h"

namespace {

// Each line is six whitespace-separated integers, tabs included, then an optional name. A leading
// '-' or '.' sets the kind, and a matching trailing mark is dropped. The name ends at '\n', but a
// carriage return before it stays in a plain name, as "Big Bob\r" shows. An over-long number
// clamps to 2147483647. A line with no name gives an empty plain member, and an empty line gives
// no member.
TEST(GroupMembers, ParseLines)
{
  // Only the second value, values[1], is checked, as v1, because the tab, negative and overflow
  // cases all sit in that field.
  struct parse_case {
    const char *line;
    bool ok;
    int kind;
    const char *name;
    int v1;
  };
  const parse_case cases[] = {
      {"10 20 5 10 30 40 Bob", true, TESK_MEMBER_PLAIN, "Bob", 20},
      {"10 20 5 10 30 40 -Rex", true, TESK_MEMBER_DASH, "Rex", 20},
      {"10 20 5 10 30 40 -Bob-", true, TESK_MEMBER_DASH, "Bob", 20},
      {"10 20 5 10 30 40 .Ann.", true, TESK_MEMBER_DOT, "Ann", 20},
      {"10 20 5 10 30 40 .Ann\r\nnext", true, TESK_MEMBER_DOT, "Ann", 20},
      {"10 20 5 10 30 40 Big Bob\r\n", true, TESK_MEMBER_PLAIN, "Big Bob\r", 20},
      {"1\t-2 3 4 5 6 Eve", true, TESK_MEMBER_PLAIN, "Eve", -2},
      {"1 2 3 4 5 6", true, TESK_MEMBER_PLAIN, "", 2},
      {"1 2 3 4 5 6   ", true, TESK_MEMBER_PLAIN, "", 2},
      {"1 2 3 4 5 6 -", true, TESK_MEMBER_DASH, "", 2},
      {"1 99999999999 3 4 5 6 Max", true, TESK_MEMBER_PLAIN, "Max", 2147483647},
      {"", false, 0, "", 0},
  };
  for (const parse_case &c : cases) {
    // The parser returns a new member or null; the unique_ptr frees each one before the next case.
    std::unique_ptr<tesk_group_member> m(tesk_group_parse_line(c.line));
    ASSERT_EQ(m != nullptr, c.ok) << c.line;
    if (!m)
      continue;
    EXPECT_EQ(m->kind, c.kind) << c.line;
    EXPECT_STREQ(m->name.text(), c.name) << c.line;
    EXPECT_EQ(m->values[1], c.v1) << c.line;
  }
  // A null line is refused the same way as an empty one.
  EXPECT_EQ(tesk_group_parse_line(nullptr), nullptr);
  // The offset is the index of the value that failed, not a character position. "1 2 3 4 5" fails
  // at 5 because the sixth value is missing, and "-x" fails at the same index.
  struct bad_case {
    const char *line;
    int offset;
  };
  const bad_case bad[] = {{"10 x 5 10 30 40 Bob", 1}, {"Bob", 0}, {"1 2 3 4 5", 5}, {"1 2 3 4 5 -x Bob", 5}};
  for (const bad_case &b : bad) {
    // A fresh recorder for each bad line, so has() sees only the level-2 message that this line
    // produced.
    draw_log_recorder log;
    EXPECT_EQ(tesk_group_parse_line(b.line), nullptr) << b.line;
    EXPECT_TRUE(log.has(2, "tesk_group_display::parse_update_line() - bad value at offset " +
                               std::to_string(b.offset) + ".\n"))
        << b.line;
  }
}

// Reading stops at the first line that does not parse. The three members before "bad" are kept,
// "Zed" is never read, and the call still returns 1.
TEST(GroupMembers, UpdateStopsAtTheFirstBadLineAndHeights)
{
  tesk_group_rows rows;
  // With no members the rows are one pixel high.
  EXPECT_EQ(rows.get_height(), 1);
  EXPECT_EQ(rows.update("10 20 5 10 30 40 Bob\n1 1 1 1 1 1 Al\n1 1 1 1 1 1 -Rex\nbad\n1 1 1 1 1 1 Zed"), 1);
  ASSERT_EQ(rows.count(), 3);
  EXPECT_STREQ(rows.members->name.text(), "Bob");
  EXPECT_STREQ(rows.members->next->next->name.text(), "Rex");
  // Two plain rows at the tall height 24 and one dash row at the compact height 13, plus the fixed
  // pixels written out in the sum. The render test, with one member fewer, has one 1 fewer.
  EXPECT_EQ(rows.get_height(), 2 * 24 + 13 + 2 + 1 + 1 + 6);
  // A font height of 15 gives the same compact 13 and tall 24 that the default rows above were
  // measured with.
  rows.set_font_height(15);
  EXPECT_EQ(rows.compact, 13);
  EXPECT_EQ(rows.tall, 24);
  {
    draw_log_recorder log;
    // A failing update logs, so a recorder is kept in scope. Afterwards the earlier members are
    // gone and the count is 0.
    EXPECT_EQ(rows.update("1 x"), 0);
  }
  EXPECT_EQ(rows.count(), 0);
  // An empty payload also returns 0 and brings the height back to 1.
  EXPECT_EQ(rows.update(""), 0);
  EXPECT_EQ(rows.get_height(), 1);
}

// Hit-testing by y runs from the top. Pixels 26 to 28, after Bob's row, already answer Rex. Sam
// starts right after Rex at 43, and y 57, below the last row, answers null.
TEST(GroupMembers, MemberUnderThePointer)
{
  tesk_group_rows rows;
  rows.update("1 1 1 1 1 1 Bob\n1 1 1 1 1 1 -Rex\n1 1 1 1 1 1 -Sam");
  // Bob: rows 1..25 (n 0..24); Rex after 3 pixels: n 0..13 from y 29; Sam after it.
  struct at_case {
    int y;
    const char *name;
  };
  const at_case cases[] = {{0, nullptr}, {1, "Bob"}, {25, "Bob"}, {26, "Rex"}, {42, "Rex"},
                           {43, "Sam"},  {56, "Sam"}, {57, nullptr}};
  for (const at_case &c : cases) {
    const tesk_group_member *m = rows.member_at(c.y);
    if (!c.name)
      EXPECT_EQ(m, nullptr) << c.y;
    else
      EXPECT_TRUE(m && std::string(m->name.text()) == c.name) << c.y;
  }
  // Rows with no members answer null for any y.
  tesk_group_rows empty;
  EXPECT_EQ(empty.member_at(5), nullptr);
}

// One bar of length 20 and thickness 6 at (5, 5) on black: which columns of
// its middle row (y = 7) carry the fill colour.
std::string filled_columns(int cur, int max, int placement, int inverted, int style)
{
  tesk_bitmap bm(40, 20);
  bm.Clear(tesk_color::black);
  const tesk_color fill(160, 0, 0), top(255, 64, 128);
  tesk_group_member::draw_bar(&bm, cur, max, 5, 5, 20, 6, placement, inverted, style, fill, top);
  std::string cols;
  // The frame, the top line and the background are other colours, so only the filled span shows as
  // '#'.
  for (int x = 0; x < 40; x++)
    cols += px_at(bm, x, 7) == opaque(fill) ? '#' : '.';
  return cols;
}

// Placement 1 grows from the left edge at x 5, placement 2 from the right edge at 24. A max of 0
// with a nonzero value fills the whole length, and a value above max is shown full. A negative
// value with inversion starts one column left, at x 4.
TEST(GroupMembers, BarSpansPerPlacementAndInversion)
{
  struct bar_case {
    int cur, max, placement, inverted;
    const char *cols;
  };
  const bar_case cases[] = {
      {10, 20, 1, 0, ".....##########........................."},
      {10, 20, 2, 0, "...............##########..............."},
      {10, 20, 1, 1, "..............##########................"},
      {10, 20, 2, 1, ".....###########........................"},
      // A value of 0 paints x - 1 and x (or x + L - 1 and x + L); the frame then covers the outer one.
      {0, 20, 1, 0, ".....#.................................."},
      {0, 20, 2, 0, "........................#..............."},
      {20, 20, 1, 1, "........................................"},
      {5, 0, 1, 0, ".....####################..............."},
      {0, 0, 1, 0, "........................................"},
      {-4, 10, 1, 1, "....####################................"},
      {99, 10, 2, 0, ".....####################..............."},
      // Sizes whose product does not fit an int: 1.5e9 * 20 / 2e9 = 15.
      {1500000000, 2000000000, 1, 0, ".....###############...................."},
      {2000000000, 2000000000, 1, 0, ".....####################..............."},
  };
  // Every span case uses the stacked style; the row style is checked in the next test.
  for (const bar_case &c : cases)
    EXPECT_EQ(filled_columns(c.cur, c.max, c.placement, c.inverted, TESK_BAR_STACKED), c.cols)
        << c.cur << "/" << c.max << " placement " << c.placement << " inverted " << c.inverted;
}

// In the stacked style a line in the top colour runs along the bar's first row, and a dark grey
// frame sits one pixel outside it. In the row style a grey frame surrounds a grey track, and the
// fill is drawn across the track.
TEST(GroupMembers, BarFramesTopLineAndTrack)
{
  const tesk_color fill(160, 0, 0), top(255, 64, 128);
  tesk_bitmap stacked(40, 20);
  stacked.Clear(tesk_color::black);
  tesk_group_member::draw_bar(&stacked, 10, 20, 5, 5, 20, 6, 1, 0, TESK_BAR_STACKED, fill, top);
  EXPECT_EQ(px_at(stacked, 5, 5), opaque(top));
  EXPECT_EQ(px_at(stacked, 14, 5), opaque(tesk_color::black)) << "the black pixel ends the top line";
  EXPECT_EQ(px_at(stacked, 4, 4), opaque(tesk_color::dark_grey));
  EXPECT_EQ(px_at(stacked, 4, 10), opaque(tesk_color::dark_grey));
  EXPECT_EQ(px_at(stacked, 23, 10), opaque(tesk_color::dark_grey));
  // Just past the frame's right column the bitmap is still black.
  EXPECT_EQ(px_at(stacked, 24, 10), opaque(tesk_color::black));
  tesk_bitmap row(40, 20);
  row.Clear(tesk_color::black);
  tesk_group_member::draw_bar(&row, 10, 20, 5, 5, 20, 6, 2, 0, TESK_BAR_ROW, fill, top);
  EXPECT_EQ(px_at(row, 8, 7), opaque(tesk_color::grey)) << "track line at y - 1 + T/2, before the span";
  EXPECT_EQ(px_at(row, 16, 7), opaque(fill));
  EXPECT_EQ(px_at(row, 15, 9), opaque(tesk_color::black));
  EXPECT_EQ(px_at(row, 5, 4), opaque(tesk_color::grey));
  // The row style's frame reaches (25, 10), one column and row past the bar's area.
  EXPECT_EQ(px_at(row, 25, 10), opaque(tesk_color::grey));
}

// Renders a plain member and a dash member for each placement and mode. It checks the frame, the
// separator, Bob's bar position, and which members get a blue bar.
TEST_F(synthetic_button_fonts, RenderRowsSeparatorNamesAndFrame)
{
  tesk_group_rows rows;
  rows.update("10 20 5 10 30 40 Bob\n10 20 5 10 30 40 -Rex");
  const int w = 120, h = rows.get_height();
  EXPECT_EQ(h, 24 + 13 + 2 + 1 + 6);
  // The panel frame colour of button theme 0 serves as the frame colour passed to render().
  const tesk_color &frame = find_button_theme(0)->colors[TESK_THEME_PANEL_FRAME];
  const tesk_color red(160, 0, 0), blue(0, 64, 160), yellow(192, 192, 0);
  for (int placement : {1, 2}) {
    for (int mode : {1, 2}) {
      tesk_bitmap bm(w, h);
      rows.render(&bm, w, h, placement, mode, 0, frame);
      // The left column carries the frame, but the corner pixel (0, 0) stays black.
      EXPECT_EQ(px_at(bm, 0, 10), opaque(frame));
      EXPECT_EQ(px_at(bm, 0, 0), opaque(tesk_color::black));
      // Separator: y 1 + 24 + 1 = 26, then + 1.
      EXPECT_EQ(px_at(bm, 2, 27), opaque(frame)) << placement << mode;
      EXPECT_EQ(px_at(bm, w - 3, 27), opaque(frame)) << placement << mode;
      // The bar length depends on the width inside the frame and on the mode, so the expected
      // positions are worked out from it.
      int L = tesk_group_bar_length(w - 2, mode);
      // Bob's red bar is half full; where it is depends on the placement.
      int bx = 4, half = L * 10 / 20;
      // In mode 2 the red bar sits lower. With tall 24 and thickness 6 its row works out to 24 + 1
      // - 9 + 1 = 17, against 4 in mode 1.
      int red_y = mode == 1 ? 3 + 1 : 24 + 1 - (3 * 6) / 2 + 1;
      int red_x = placement == 1 ? bx : bx + L - 1;
      EXPECT_EQ(px_at(bm, red_x, red_y), opaque(red)) << placement << mode;
      int empty_x = placement == 1 ? bx + half + 1 : bx + 1;
      EXPECT_FALSE(px_at(bm, empty_x, red_y) == opaque(red)) << placement << mode;
      // Blue and yellow exist for Bob; Rex has no blue bar.
      int blue_hits = 0, yellow_hits = 0, rex_blue = 0;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          draw_px p = px_at(bm, x, y);
          if (p == opaque(blue))
            (y < 26 ? blue_hits : rex_blue)++;
          if (p == opaque(yellow))
            yellow_hits++;
        }
      EXPECT_GT(blue_hits, 0);
      EXPECT_EQ(rex_blue, 0);
      EXPECT_GT(yellow_hits, 0);
    }
  }
  // The name, white: plain members in horizontal mode inside the frame start at x = 3.
  tesk_bitmap bm(w, h);
  rows.render(&bm, w, h, 1, 2, 0, frame);
  EXPECT_TRUE(text_px(px_at(bm, 3, 3), tesk_color::white));
  // Inside the main display the name is right-aligned: "Bob" is 18 wide, W = 118.
  rows.render(&bm, w, h, 2, 2, 0, frame);
  EXPECT_TRUE(text_px(px_at(bm, 100, 3), tesk_color::white));
}

} // namespace
