// Colour themes: every entry of the eighteen tables, switching by id, and the
// frame and edge routines' pixels.
#include <gtest/gtest.h>

#include "color_theme.h"
#include "draw_test_support.h"

namespace {

// Plain ints so table values can be written as literals and compared channel by channel with
// tesk_color.
struct rgb {
  int r, g, b;
};

// Column order of the button table: ids 0, 2, 40, 50, 60, 70, 80, 90, then Blue (1).
const int column_ids[9] = {0, 2, 40, 50, 60, 70, 80, 90, 1};

// One table slot across all nine themes, with by_column in column_ids order.
struct button_row {
  int slot;
  rgb by_column[9];
};

// 26 slots per theme. Slots 2 to 25 form eight groups of frame, face and label, the layout the
// group accessors check.
const button_row button_rows[26] = {
    {0, {{192, 192, 0}, {192, 0, 0}, {160, 96, 64}, {144, 192, 0}, {0, 192, 0}, {48, 144, 192}, {192, 96, 192}, {192, 192, 192}, {48, 48, 192}}},  // automap window outline
    {1, {{192, 192, 0}, {192, 0, 0}, {160, 96, 64}, {144, 192, 0}, {0, 192, 0}, {48, 144, 192}, {192, 96, 192}, {192, 192, 192}, {48, 48, 192}}},  // panel frame
    {2, {{255, 255, 0}, {255, 192, 0}, {160, 96, 64}, {192, 255, 0}, {128, 255, 128}, {64, 192, 255}, {255, 192, 255}, {192, 192, 192}, {64, 64, 255}}},  // group 1 frame
    {3, {{96, 96, 96}, {80, 0, 0}, {80, 48, 32}, {72, 96, 0}, {0, 80, 0}, {0, 64, 80}, {80, 0, 80}, {80, 80, 80}, {0, 0, 80}}},  // group 1 face
    {4, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}}},  // group 1 label
    {5, {{192, 192, 0}, {96, 96, 96}, {96, 96, 96}, {144, 192, 0}, {48, 96, 48}, {48, 144, 192}, {96, 48, 96}, {128, 128, 128}, {48, 48, 192}}},  // group 2 frame
    {6, {{64, 64, 64}, {64, 0, 0}, {64, 48, 32}, {48, 64, 0}, {0, 64, 0}, {0, 48, 64}, {64, 0, 64}, {64, 64, 64}, {0, 0, 64}}},  // group 2 face
    {7, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}}},  // group 2 label
    {8, {{192, 192, 0}, {128, 96, 0}, {128, 96, 64}, {144, 192, 0}, {0, 128, 0}, {32, 96, 128}, {128, 64, 128}, {96, 96, 96}, {32, 32, 128}}},  // group 3 frame
    {9, {{48, 48, 48}, {48, 0, 0}, {48, 32, 16}, {32, 48, 0}, {0, 48, 0}, {0, 32, 48}, {48, 0, 48}, {48, 48, 48}, {0, 0, 48}}},  // group 3 face
    {10, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}}},  // group 3 label
    {11, {{255, 255, 0}, {128, 128, 128}, {128, 128, 128}, {192, 255, 0}, {64, 128, 64}, {64, 192, 255}, {128, 64, 128}, {128, 128, 128}, {64, 64, 255}}},  // group 4 frame
    {12, {{64, 64, 64}, {64, 0, 0}, {64, 48, 32}, {48, 64, 0}, {0, 64, 0}, {0, 48, 64}, {64, 0, 64}, {64, 64, 64}, {0, 0, 64}}},  // group 4 face
    {13, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}}},  // group 4 label
    {14, {{128, 128, 0}, {64, 64, 64}, {64, 64, 64}, {96, 128, 0}, {32, 64, 32}, {0, 96, 128}, {64, 32, 64}, {64, 64, 64}, {0, 0, 128}}},  // group 5 frame
    {15, {{48, 48, 48}, {48, 0, 0}, {48, 32, 16}, {32, 48, 0}, {0, 48, 0}, {0, 32, 48}, {48, 0, 48}, {32, 32, 32}, {0, 0, 48}}},  // group 5 face
    {16, {{192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}}},  // group 5 label
    {17, {{255, 255, 0}, {128, 128, 128}, {128, 128, 128}, {192, 255, 0}, {64, 128, 64}, {0, 192, 255}, {128, 64, 128}, {128, 128, 128}, {0, 0, 255}}},  // group 6 frame
    {18, {{48, 48, 48}, {48, 0, 0}, {48, 32, 16}, {32, 48, 0}, {0, 48, 0}, {0, 32, 48}, {48, 0, 48}, {48, 48, 48}, {0, 0, 48}}},  // group 6 face
    {19, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}}},  // group 6 label
    {20, {{192, 192, 0}, {96, 96, 96}, {96, 96, 96}, {144, 192, 0}, {48, 96, 48}, {0, 144, 192}, {96, 48, 96}, {96, 96, 96}, {0, 0, 192}}},  // group 7 frame
    {21, {{32, 32, 32}, {32, 0, 0}, {32, 24, 16}, {16, 32, 0}, {0, 32, 0}, {0, 24, 32}, {32, 0, 32}, {32, 32, 32}, {0, 0, 32}}},  // group 7 face
    {22, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}}},  // group 7 label
    {23, {{96, 96, 48}, {48, 48, 48}, {48, 48, 48}, {72, 96, 48}, {24, 48, 24}, {24, 72, 96}, {48, 24, 48}, {64, 64, 64}, {24, 24, 96}}},  // group 8 frame
    {24, {{32, 32, 32}, {32, 0, 0}, {32, 24, 16}, {16, 32, 0}, {0, 32, 0}, {0, 24, 32}, {32, 0, 32}, {32, 32, 32}, {0, 0, 32}}},  // group 8 face
    {25, {{96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}}},  // group 8 label
};

// label names the theme only in failure messages.
struct background_row {
  int id;
  const char *label;
  rgb colors[3];
};

// Same id order as column_ids, so index 8 is Blue in both tables; the fallback check relies on
// that.
const background_row background_rows[9] = {
    {0, "Yellow", {{80, 80, 0}, {56, 56, 0}, {32, 32, 0}}},
    {2, "Red", {{80, 0, 0}, {56, 0, 0}, {32, 0, 0}}},
    {40, "Brown", {{80, 32, 16}, {56, 24, 16}, {32, 16, 8}}},
    {50, "YGreen", {{48, 80, 0}, {32, 56, 0}, {16, 32, 0}}},
    {60, "Green", {{0, 80, 0}, {0, 48, 0}, {0, 32, 0}}},
    {70, "Cyan", {{0, 56, 80}, {0, 40, 64}, {0, 24, 48}}},
    {80, "Purple", {{80, 0, 80}, {56, 0, 56}, {32, 0, 32}}},
    {90, "Grey", {{64, 64, 64}, {32, 32, 32}, {16, 16, 16}}},
    {1, "Blue", {{0, 0, 96}, {0, 0, 64}, {0, 0, 32}}},
};

// Three separate checks, so a failure shows which channel differs.
void expect_color(const rgb &want, const tesk_color &got, const std::string &where)
{
  EXPECT_EQ(want.r, got.r) << where;
  EXPECT_EQ(want.g, got.g) << where;
  EXPECT_EQ(want.b, got.b) << where;
}

// Before create_color_themes, lookups return null, and each switch logs a level-2 error naming its
// id. Both current themes still end up holding Blue's colours.
TEST(ColorTheme, BeforeCreationSwitchingFallsBackToBlue)
{
  draw_log_recorder log;
  EXPECT_EQ(nullptr, find_button_theme(0));
  switch_background_theme(40);
  switch_button_theme(7);
  EXPECT_TRUE(log.has(2, "Error in switch_background_theme() - null theme for index 40.\n"));
  EXPECT_TRUE(log.has(2, "Error in switch_button_theme() - null theme for index 7.\n"));
  ASSERT_NE(nullptr, current_background_theme);
  ASSERT_NE(nullptr, current_button_theme);
  expect_color(background_rows[8].colors[0], current_background_theme->colors[0], "fallback background");
  // Slot 4 of column 8 is Blue's yellow label, which tells Blue apart from the other themes.
  expect_color(button_rows[4].by_column[8], current_button_theme->colors[4], "fallback button label");
}

TEST(ColorTheme, EveryButtonThemeEntry)
{
  create_color_themes();
  for (int column = 0; column < 9; column++) {
    // column_ids maps the table column to the theme id being looked up.
    const tesk_button_theme *theme = find_button_theme(column_ids[column]);
    ASSERT_NE(nullptr, theme);
    for (const button_row &row : button_rows)
      expect_color(row.by_column[column], theme->colors[row.slot],
                   "id " + std::to_string(column_ids[column]) + " slot " + std::to_string(row.slot));
  }
}

TEST(ColorTheme, EveryBackgroundThemeEntry)
{
  create_color_themes();
  for (const background_row &row : background_rows) {
    const tesk_background_theme *theme = find_background_theme(row.id);
    ASSERT_NE(nullptr, theme);
    for (int i = 0; i < 3; i++)
      expect_color(row.colors[i], theme->colors[i], std::string(row.label) + " " + std::to_string(i));
  }
}

// group_frame, group_face and group_label must return references into colors itself, at 3g−1, 3g
// and 3g+1. Blue is the only theme with yellow labels, and even Blue keeps grey labels for groups
// 5 and 8 (slots 16 and 25).
TEST(ColorTheme, GroupAccessorsAndOnlyBlueHasYellowLabels)
{
  create_color_themes();
  for (int column = 0; column < 9; column++) {
    const tesk_button_theme *theme = find_button_theme(column_ids[column]);
    for (int group = 1; group <= 8; group++) {
      EXPECT_EQ(&theme->colors[3 * group - 1], &theme->group_frame(group));
      EXPECT_EQ(&theme->colors[3 * group], &theme->group_face(group));
      EXPECT_EQ(&theme->colors[3 * group + 1], &theme->group_label(group));
      const tesk_color &label = theme->group_label(group);
      bool yellow = label == tesk_color(255, 255, 0);
      EXPECT_EQ(column == 8 && group != 5 && group != 8, yellow) << column << " " << group;
    }
  }
}

// Id 1 and the unknown ids 7, −1, 3 and 1000 all select Blue. Because the log must stay empty,
// these fallbacks after creation log nothing.
TEST(ColorTheme, SwitchingById)
{
  create_color_themes();
  draw_log_recorder log;
  for (int id : {1, 7, -1, 3, 1000})  // 1 and any unknown id: Blue
  {
    switch_button_theme(id);
    switch_background_theme(id);
    EXPECT_EQ(find_button_theme(1), current_button_theme) << id;
    EXPECT_EQ(find_background_theme(1), current_background_theme) << id;
  }
  for (int column = 0; column < 9; column++) {
    switch_button_theme(column_ids[column]);
    expect_color(button_rows[0].by_column[column], current_button_theme->colors[0], "outline");
  }
  // With no character configuration loaded both ids read 0: Yellow.
  switch_color_themes();
  EXPECT_EQ(find_button_theme(0), current_button_theme);
  EXPECT_EQ(find_background_theme(0), current_background_theme);
  expect_color(background_rows[0].colors[0], current_background_theme->colors[0], "yellow");
  EXPECT_EQ(0u, log.count());
}

TEST(ColorTheme, DrawFrameHasCutCorners)
{
  // In a 2 × 2 area every pixel is a corner, so the frame turns it all black.
  tesk_bitmap small(2, 2);
  small.Clear(tesk_color::white);
  draw_frame(&small, tesk_color::red, 2, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++)
      EXPECT_EQ((draw_px{0, 0, 0, 255}), px_at(small, x, y));

  tesk_bitmap bm(7, 5);
  bm.Clear(tesk_color::blue);
  // Only the 6 × 4 area given is framed: its corners are black and its edges red. Column 6 and row
  // 4 keep the blue fill.
  draw_frame(&bm, tesk_color::red, 6, 4);  // an area smaller than the bitmap
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 7; x++) {
      bool corner = (x == 0 || x == 5) && (y == 0 || y == 3);
      bool edge = (x == 0 || x == 5 || y == 0 || y == 3) && x <= 5 && y <= 3;
      draw_px want = corner ? draw_px{0, 0, 0, 255} : edge ? draw_px{255, 0, 0, 255} : draw_px{0, 0, 255, 255};
      EXPECT_EQ(want, px_at(bm, x, y)) << x << "," << y;
    }
  // A null bitmap must be accepted without drawing anything.
  draw_frame(nullptr, tesk_color::red, 3, 3);
}

// The bitmap as rows of letters: W white, G grey, R red, . blue (untouched).
std::vector<std::string> picture(const tesk_bitmap &bm)
{
  std::vector<std::string> rows;
  for (int y = 0; y < bm.GetHeight(); y++) {
    std::string row;
    for (int x = 0; x < bm.GetWidth(); x++) {
      draw_px p = px_at(bm, x, y);
      row += p == draw_px{255, 255, 255, 255} ? 'W'
             : p == draw_px{128, 128, 128, 255} ? 'G'
             : p == draw_px{255, 0, 0, 255}     ? 'R'
             : p == draw_px{0, 0, 255, 255}     ? '.'
                                                : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Each call draws on a fresh 6 × 4 bitmap filled blue, so only the requested edges show.
std::vector<std::string> edges(int flags, const tesk_color *color)
{
  tesk_bitmap bm(6, 4);
  bm.Clear(tesk_color::blue);
  draw_edges(&bm, 6, 4, flags, color);
  return picture(bm);
}

TEST(ColorTheme, DrawEdges)
{
  using rows = std::vector<std::string>;
  EXPECT_EQ((rows{"......", "......", "......", "......"}), edges(0, nullptr));
  // With no colour, the left edge is white outside and grey inside, while the right edge is two
  // white columns. Top and bottom are one white row each.
  EXPECT_EQ((rows{"WG....", "WG....", "WG....", "WG...."}), edges(TESK_EDGE_LEFT, nullptr));
  EXPECT_EQ((rows{"....WW", "....WW", "....WW", "....WW"}), edges(TESK_EDGE_RIGHT, nullptr));
  EXPECT_EQ((rows{"WWWWWW", "......", "......", "......"}), edges(TESK_EDGE_TOP, nullptr));
  EXPECT_EQ((rows{"......", "......", "......", "WWWWWW"}), edges(TESK_EDGE_BOTTOM, nullptr));
  // All four (15), in flag order left, right, top, bottom: the top and bottom
  // lines are drawn last, over the inner grey.
  EXPECT_EQ((rows{"WWWWWW", "WG..WW", "WG..WW", "WWWWWW"}), edges(15, nullptr));
  // With a colour, both columns of each side take it, including the left's inner column that would
  // otherwise be grey.
  EXPECT_EQ((rows{"RRRRRR", "RR..RR", "RR..RR", "RRRRRR"}), edges(15, &tesk_color::red));
  EXPECT_EQ((rows{"RR....", "RR....", "RR....", "RR...."}), edges(TESK_EDGE_LEFT, &tesk_color::red));
  // A null bitmap must be accepted here too.
  draw_edges(nullptr, 3, 3, 15, nullptr);
}

}  // namespace
