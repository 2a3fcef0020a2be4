// The eighteen theme tables, the two current-theme pointers, switching by id, and
// the panel frame and edge routines.
#include "color_theme.h"

#include "bitmap.h"
#include "bitmap_log.h"

namespace {

// Theme ids in table order; the last entry, Blue, also stands for every other id.
const int theme_ids[9] = {0, 2, 40, 50, 60, 70, 80, 90, 1};
// Table index used whenever an id is not in theme_ids, and the table the switch functions fall
// back to when a lookup gives null.
const int blue_index = 8;

// Three colours per theme, brightest first, in the same order as theme_ids; for example id 40 is
// at index 2 of both lists.
const tesk_background_theme background_tables[9] = {
    {{{80, 80, 0}, {56, 56, 0}, {32, 32, 0}}},     // 0 Yellow
    {{{80, 0, 0}, {56, 0, 0}, {32, 0, 0}}},        // 2 Red
    {{{80, 32, 16}, {56, 24, 16}, {32, 16, 8}}},   // 40 Brown
    {{{48, 80, 0}, {32, 56, 0}, {16, 32, 0}}},     // 50 YGreen
    {{{0, 80, 0}, {0, 48, 0}, {0, 32, 0}}},        // 60 Green
    {{{0, 56, 80}, {0, 40, 64}, {0, 24, 48}}},     // 70 Cyan
    {{{80, 0, 80}, {56, 0, 56}, {32, 0, 32}}},     // 80 Purple
    {{{64, 64, 64}, {32, 32, 32}, {16, 16, 16}}},  // 90 Grey
    {{{0, 0, 96}, {0, 0, 64}, {0, 0, 32}}},        // 1 Blue
};

// Each row holds 26 slots: 0 is the automap outline, 1 the panel frame, then eight (frame, face,
// label) groups, so group n starts at slot 3n - 1. For example, group_frame(3) reads slot 8. The
// Blue table uses yellow (255, 255, 0) for most label slots where the other tables use white.
const tesk_button_theme button_tables[9] = {
    // 0 Yellow
    {{{192, 192, 0}, {192, 192, 0},
      {255, 255, 0}, {96, 96, 96}, {255, 255, 255},
      {192, 192, 0}, {64, 64, 64}, {255, 255, 255},
      {192, 192, 0}, {48, 48, 48}, {255, 255, 255},
      {255, 255, 0}, {64, 64, 64}, {255, 255, 255},
      {128, 128, 0}, {48, 48, 48}, {192, 192, 192},
      {255, 255, 0}, {48, 48, 48}, {255, 255, 255},
      {192, 192, 0}, {32, 32, 32}, {255, 255, 255},
      {96, 96, 48}, {32, 32, 32}, {96, 96, 96}}},
    // 2 Red
    {{{192, 0, 0}, {192, 0, 0},
      {255, 192, 0}, {80, 0, 0}, {255, 255, 255},
      {96, 96, 96}, {64, 0, 0}, {255, 255, 255},
      {128, 96, 0}, {48, 0, 0}, {255, 255, 255},
      {128, 128, 128}, {64, 0, 0}, {255, 255, 255},
      {64, 64, 64}, {48, 0, 0}, {192, 192, 192},
      {128, 128, 128}, {48, 0, 0}, {255, 255, 255},
      {96, 96, 96}, {32, 0, 0}, {255, 255, 255},
      {48, 48, 48}, {32, 0, 0}, {96, 96, 96}}},
    // 40 Brown
    {{{160, 96, 64}, {160, 96, 64},
      {160, 96, 64}, {80, 48, 32}, {255, 255, 255},
      {96, 96, 96}, {64, 48, 32}, {255, 255, 255},
      {128, 96, 64}, {48, 32, 16}, {255, 255, 255},
      {128, 128, 128}, {64, 48, 32}, {255, 255, 255},
      {64, 64, 64}, {48, 32, 16}, {192, 192, 192},
      {128, 128, 128}, {48, 32, 16}, {255, 255, 255},
      {96, 96, 96}, {32, 24, 16}, {255, 255, 255},
      {48, 48, 48}, {32, 24, 16}, {96, 96, 96}}},
    // 50 YGreen
    {{{144, 192, 0}, {144, 192, 0},
      {192, 255, 0}, {72, 96, 0}, {255, 255, 255},
      {144, 192, 0}, {48, 64, 0}, {255, 255, 255},
      {144, 192, 0}, {32, 48, 0}, {255, 255, 255},
      {192, 255, 0}, {48, 64, 0}, {255, 255, 255},
      {96, 128, 0}, {32, 48, 0}, {192, 192, 192},
      {192, 255, 0}, {32, 48, 0}, {255, 255, 255},
      {144, 192, 0}, {16, 32, 0}, {255, 255, 255},
      {72, 96, 48}, {16, 32, 0}, {96, 96, 96}}},
    // 60 Green
    {{{0, 192, 0}, {0, 192, 0},
      {128, 255, 128}, {0, 80, 0}, {255, 255, 255},
      {48, 96, 48}, {0, 64, 0}, {255, 255, 255},
      {0, 128, 0}, {0, 48, 0}, {255, 255, 255},
      {64, 128, 64}, {0, 64, 0}, {255, 255, 255},
      {32, 64, 32}, {0, 48, 0}, {192, 192, 192},
      {64, 128, 64}, {0, 48, 0}, {255, 255, 255},
      {48, 96, 48}, {0, 32, 0}, {255, 255, 255},
      {24, 48, 24}, {0, 32, 0}, {96, 96, 96}}},
    // 70 Cyan
    {{{48, 144, 192}, {48, 144, 192},
      {64, 192, 255}, {0, 64, 80}, {255, 255, 255},
      {48, 144, 192}, {0, 48, 64}, {255, 255, 255},
      {32, 96, 128}, {0, 32, 48}, {255, 255, 255},
      {64, 192, 255}, {0, 48, 64}, {255, 255, 255},
      {0, 96, 128}, {0, 32, 48}, {192, 192, 192},
      {0, 192, 255}, {0, 32, 48}, {255, 255, 255},
      {0, 144, 192}, {0, 24, 32}, {255, 255, 255},
      {24, 72, 96}, {0, 24, 32}, {96, 96, 96}}},
    // 80 Purple
    {{{192, 96, 192}, {192, 96, 192},
      {255, 192, 255}, {80, 0, 80}, {255, 255, 255},
      {96, 48, 96}, {64, 0, 64}, {255, 255, 255},
      {128, 64, 128}, {48, 0, 48}, {255, 255, 255},
      {128, 64, 128}, {64, 0, 64}, {255, 255, 255},
      {64, 32, 64}, {48, 0, 48}, {192, 192, 192},
      {128, 64, 128}, {48, 0, 48}, {255, 255, 255},
      {96, 48, 96}, {32, 0, 32}, {255, 255, 255},
      {48, 24, 48}, {32, 0, 32}, {96, 96, 96}}},
    // 90 Grey
    {{{192, 192, 192}, {192, 192, 192},
      {192, 192, 192}, {80, 80, 80}, {255, 255, 255},
      {128, 128, 128}, {64, 64, 64}, {255, 255, 255},
      {96, 96, 96}, {48, 48, 48}, {255, 255, 255},
      {128, 128, 128}, {64, 64, 64}, {255, 255, 255},
      {64, 64, 64}, {32, 32, 32}, {192, 192, 192},
      {128, 128, 128}, {48, 48, 48}, {255, 255, 255},
      {96, 96, 96}, {32, 32, 32}, {255, 255, 255},
      {64, 64, 64}, {32, 32, 32}, {96, 96, 96}}},
    // 1 Blue, and every other id
    {{{48, 48, 192}, {48, 48, 192},
      {64, 64, 255}, {0, 0, 80}, {255, 255, 0},
      {48, 48, 192}, {0, 0, 64}, {255, 255, 0},
      {32, 32, 128}, {0, 0, 48}, {255, 255, 0},
      {64, 64, 255}, {0, 0, 64}, {255, 255, 0},
      {0, 0, 128}, {0, 0, 48}, {192, 192, 192},
      {0, 0, 255}, {0, 0, 48}, {255, 255, 0},
      {0, 0, 192}, {0, 0, 32}, {255, 255, 0},
      {24, 24, 96}, {0, 0, 32}, {96, 96, 96}}},
};

// The built themes by table index; empty until create_color_themes.
const tesk_button_theme *button_themes[9];
// Pointers into the static tables, index for index; they stay null until create_color_themes runs,
// and find_background_theme and find_button_theme hand that null on.
const tesk_background_theme *background_themes[9];

// Linear search over the nine ids. For example, id 60 gives index 4, and an unlisted id such as 3
// matches nothing and gives blue_index (8).
int table_index(int id)
{
  for (int i = 0; i < 9; i++)
    if (theme_ids[i] == id)
      return i;
  // Every id outside the list, negative ones included, shares the Blue table.
  return blue_index;
}

}  // namespace

// Null until the first switch call; after any switch they are never null, because the switch
// functions replace a null lookup with the Blue table.
const tesk_background_theme *current_background_theme = nullptr;
const tesk_button_theme *current_button_theme = nullptr;

// Only stores addresses of the constant tables, so calling it again just writes the same pointers.
void create_color_themes()
{
  for (int i = 0; i < 9; i++)
    button_themes[i] = &button_tables[i];
  for (int i = 0; i < 9; i++)
    background_themes[i] = &background_tables[i];
}

// Both lookups return null before create_color_themes, since they read the pointer arrays and not
// the tables.
const tesk_background_theme *find_background_theme(int id) { return background_themes[table_index(id)]; }
const tesk_button_theme *find_button_theme(int id) { return button_themes[table_index(id)]; }

// A null theme can only come from a call made before create_color_themes. In that case the error
// is logged and the Blue table is used directly, so the current pointer is still set.
void switch_background_theme(int id)
{
  const tesk_background_theme *theme = find_background_theme(id);
  if (!theme) {
    // The value logged is the id that was asked for, not a table index.
    TESK_DRAW_LOG(2, "Error in switch_background_theme() - null theme for index %d.\n", id);
    theme = &background_tables[blue_index];
  }
  current_background_theme = theme;
}

void switch_button_theme(int id)
{
  const tesk_button_theme *theme = find_button_theme(id);
  if (!theme) {
    TESK_DRAW_LOG(2, "Error in switch_button_theme() - null theme for index %d.\n", id);
    theme = &button_tables[blue_index];
  }
  current_button_theme = theme;
}

// The configured ids; 0 while no character configuration is loaded.
void switch_background_theme() { switch_background_theme(0); }
// Same as the line above, for the button theme.
void switch_button_theme() { switch_button_theme(0); }

// The two switches are independent; the order only decides which current pointer changes first.
void switch_color_themes()
{
  switch_background_theme();
  switch_button_theme();
}

// Each of the four lines begins one pixel in from a corner, and the corners are set black
// afterwards. The frame therefore has black corners whatever DrawLine does at its end points.
void draw_frame(tesk_bitmap *bitmap, const tesk_color &color, int width, int height)
{
  if (!bitmap)
    return;
  bitmap->DrawLine(0, 1, 0, height - 1, color);
  bitmap->DrawLine(1, 0, width - 1, 0, color);
  bitmap->DrawLine(width - 1, 1, width - 1, height - 1, color);
  bitmap->DrawLine(1, height - 1, width - 1, height - 1, color);
  // The corners are painted after the lines so that they stay black even where a line reached
  // them.
  bitmap->SetPixel(0, 0, tesk_color::black);
  bitmap->SetPixel(width - 1, 0, tesk_color::black);
  bitmap->SetPixel(0, height - 1, tesk_color::black);
  bitmap->SetPixel(width - 1, height - 1, tesk_color::black);
}

// The flags combine by OR; for example, TESK_EDGE_TOP | TESK_EDGE_LEFT (9) draws the top edge and
// the left pair. With a colour given, every line uses that colour.
void draw_edges(tesk_bitmap *bitmap, int width, int height, int flags, const tesk_color *color)
{
  if (!bitmap)
    return;
  // When the colour is null, main is white and inner_left is grey; otherwise both are the given
  // colour.
  const tesk_color main = color ? *color : tesk_color::white;
  const tesk_color inner_left = color ? *color : tesk_color::grey;
  if (flags & TESK_EDGE_LEFT) {
    // The left and right edges draw two lines each. Only the inner left line uses inner_left; both
    // right lines use main.
    bitmap->DrawLine(0, 0, 0, height, main);
    bitmap->DrawLine(1, 0, 1, height, inner_left);
  }
  if (flags & TESK_EDGE_RIGHT) {
    bitmap->DrawLine(width - 1, 0, width - 1, height, main);
    bitmap->DrawLine(width - 2, 0, width - 2, height, main);
  }
  // The top and bottom lines run the full width, so they cross any side lines drawn above.
  if (flags & TESK_EDGE_TOP)
    bitmap->DrawLine(0, 0, width, 0, main);
  if (flags & TESK_EDGE_BOTTOM)
    bitmap->DrawLine(0, height - 1, width, height - 1, main);
}
