// The vital bars panel as plain code: the values it shows, the column and row
// layout with its label-style fallback by width, bar and mark drawing, the
// layered experience bar, the whole panel's drawing over tesk_bitmap and the
// tooltip under the pointer. The window that shows it is in status_display.h.
#pragma once

#include "bitmap.h"
#include "color.h"
#include "fixed_string.h"

class tesk_bitmap_font;

enum { TESK_EXP_SEGMENTS = 8 };

// Label styles, longest first.
enum { TESK_LABELS_LONG = 0, TESK_LABELS_SHORT = 1, TESK_LABELS_SHORTEST = 2, TESK_LABELS_NONE = 3 };

struct tesk_vitals {
  int hp, hp_max;
  int mana, mana_max;
  int move, move_max;
  int bars_shown;   // hit point, mana and movement bars
  int exp_shown;    // the experience bar
  int enemy_shown;  // the enemy bar
  int exp[TESK_EXP_SEGMENTS];  // thousandths towards the next level, largest first
  tesk_fixed_string enemy_name;
  int enemy_health;  // percent

  tesk_vitals();
  // Values -1 with maxima 1, no enemy, no experience; the shown flags stay.
  void reset();
  // Exchange sort, largest first.
  void sort_exp_segments();
};

struct tesk_vital_layout {
  int label_style;
  int text_y, enemy_text_y;
  int column1_x, column2_x, column3_x, exp_x;
  int bar_height, bar_width;
  int lower_bar_y, upper_bar_y;
};

// Lays the panel out for a drawable width x height, measuring labels in font
// (null: no widths). The label style carries over from the layout before.
void tesk_vital_lay_out(tesk_vital_layout *layout, const tesk_vitals &values, int width, int height,
                        tesk_bitmap_font *font);

// A bar at (x, y) for a bar of width w and height h with filled length filled
// (negative fills from the right end); the frame alone is the end and middle lines.
void tesk_vital_draw_bar(tesk_bitmap *target, int x, int y, int w, int h, int filled, const tesk_color &fill,
                         const tesk_color &edge);
void tesk_vital_draw_bar_frame(tesk_bitmap *target, int x, int y, int w, int h);
// min(width, width * value / max(maximum, 1)), at least 0, in 64 bits.
int tesk_vital_fill_length(int width, int value, int maximum);
// The marks for every 100 points below maximum on a bar whose filled part
// starts at column x, row y, bar_height rows high: a white tick above the
// value, two coloured pixels at or below it. Marks that fall on one column
// are drawn once, so a huge maximum costs one step per column.
void tesk_vital_draw_marks(tesk_bitmap *target, int x, int y, int width, int bar_height, int value, int maximum,
                           const tesk_color &above, const tesk_color &below);
// The label of bar 0 (hit points), 1 (mana) or 2 (movement) in a label style.
void tesk_vital_bar_label(const tesk_vitals &values, int bar, int label_style, char *out, int size);
// The experience label: " exp: 75%" style text, or FULL at 1000 and over.
void tesk_vital_exp_label(const tesk_vitals &values, int label_style, char *out, int size);

// Modes: 0 the bars, 1 and 2 the health graph; for those this only clears
// the bitmap, and the caller draws the graph with tesk_vital_health_graph.
void tesk_vital_bars_render(tesk_bitmap *target, int width, int height, const tesk_vitals &values,
                            const tesk_vital_layout &layout, tesk_bitmap_font *font, int mode, int edge_flags,
                            int flash_remaining);

// The health graph of modes 1 and 2: the hit point, mana and movement values
// drawn as a group member named "Health" inside the panel frame. The mode
// stands where the group display passes its placement; group_mode and
// inverted are the group display's look (group_status_display and
// group_status_inverted_bars).
void tesk_vital_health_graph(tesk_bitmap *target, int width, int height, const tesk_vitals &values, int mode,
                             int group_mode, int inverted, const tesk_color &frame);

// The tooltip at (x, y), or null for none.
const char *tesk_vital_tooltip(const tesk_vital_layout &layout, const tesk_vitals &values, int x, int y);
