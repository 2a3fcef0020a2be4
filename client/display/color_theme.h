// Colour themes of the panels and the main window background (nine of each kind,
// chosen by id 0, 1, 2, 40, 50, 60, 70, 80 or 90), and the two small routines that
// draw panel frames and edges.
#pragma once

#include "color.h"

class tesk_bitmap;

// Main window background: three colours, brightest first.
struct tesk_background_theme {
  tesk_color colors[3];
};

// Button theme slots: 0 automap window outline, 1 panel frame, then eight groups
// of (frame, face, label); group n (1..8) is at slots 3n - 1, 3n, 3n + 1.
enum {
  TESK_THEME_AUTOMAP_OUTLINE = 0,
  TESK_THEME_PANEL_FRAME = 1,
  TESK_BUTTON_THEME_SLOTS = 26
};

struct tesk_button_theme {
  tesk_color colors[TESK_BUTTON_THEME_SLOTS];

  const tesk_color &group_frame(int group) const { return colors[3 * group - 1]; }
  const tesk_color &group_face(int group) const { return colors[3 * group]; }
  const tesk_color &group_label(int group) const { return colors[3 * group + 1]; }
};

// The themes in use; set by switch_color_themes (start-up and theme changes).
extern const tesk_background_theme *current_background_theme;
extern const tesk_button_theme *current_button_theme;

// Builds the nine button themes, then the nine background themes. Once, at start-up.
void create_color_themes();
// Points the current theme at the table for an id: 0, 2, 40, 50, 60, 70, 80, 90,
// and Blue for any other value.
void switch_background_theme(int id);
void switch_button_theme(int id);
// The same with the ids of the current character configuration (0 when none is loaded).
void switch_background_theme();
void switch_button_theme();
// switch_background_theme, then switch_button_theme.
void switch_color_themes();

// The tables by id (the Blue table for unknown ids); null before create_color_themes.
const tesk_background_theme *find_background_theme(int id);
const tesk_button_theme *find_button_theme(int id);

// One-pixel frame inside a width x height area at (0, 0), with black corners.
void draw_frame(tesk_bitmap *bitmap, const tesk_color &color, int width, int height);

// Edge flags of draw_edges.
enum {
  TESK_EDGE_TOP = 1,
  TESK_EDGE_RIGHT = 2,
  TESK_EDGE_BOTTOM = 4,
  TESK_EDGE_LEFT = 8
};
// Draws the selected edges; with a null colour the main colour is white and the
// inner left line grey.
void draw_edges(tesk_bitmap *bitmap, int width, int height, int flags, const tesk_color *color);
