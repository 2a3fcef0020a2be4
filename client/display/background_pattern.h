// Main window background: the six patterns (none, solid, three mazes,
// bubbles) drawn into a bitmap in the three colours of a background theme,
// the size rule of the off-screen background bitmap, and where the logo and
// its web link sit in each layout. Plain code: no window is involved.
#pragma once

class tesk_bitmap;
struct tesk_background_theme;
struct tesk_random;

// Background styles, as stored in the configuration.
enum {
  TESK_BG_NONE = 0,
  TESK_BG_SOLID = 1,
  TESK_BG_MAZE1 = 2,
  TESK_BG_MAZE2 = 3,
  TESK_BG_BUBBLES = 4,
  TESK_BG_MAZE3 = 5,
};

// The painters. The generator is rewound for every row, so the same size,
// style and theme always give the same picture.
void clear_bitmap_black(tesk_bitmap *bitmap);
void clear_bitmap_palette(tesk_bitmap *bitmap, const tesk_background_theme &theme);
void draw_background_maze1(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                           const tesk_background_theme &theme);
void draw_background_maze2(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                           const tesk_background_theme &theme);
void draw_background_maze3(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                           const tesk_background_theme &theme);
void draw_background_bubbles(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                             const tesk_background_theme &theme);
// Paints the whole bitmap in a style; an unknown style paints Maze2.
void paint_background(tesk_bitmap *bitmap, int style, tesk_random *generator,
                      const tesk_background_theme &theme);

// The background bitmap never shrinks and grows in steps of 256 pixels:
// the larger of the client size and the size built before, raised to the
// next multiple of 256 above it (1024 becomes 1280).
int background_grown_size(int client, int built);

// Whether the background must be built again, and at what size. Nothing is
// rebuilt when a bitmap exists that covers cw x ch and neither the style nor
// the theme changed, unless forced. A bitmap that covers the client area is
// rebuilt at its own size; one that is too small grows by the rule above in
// both directions. Returns 1 with the new size in *width and *height.
int background_plan(int cw, int ch, int built_width, int built_height, int have_bitmap, int force,
                    int settings_changed, int *width, int *height);

// The background generator: default seed, used only for the background.
tesk_random *background_generator();

// The logo and its link text in the corner of a layout.
struct tesk_logo_place {
  int logo_x, logo_y;  // top-left of the logo
  int text_x, text_y;  // top-left of the link text
  int link_x, link_y, link_width, link_height;  // the clickable rectangle
};
// cw x ch: client size; tw x th: link text size; lw x lh: logo size.
tesk_logo_place place_logo(int layout, int cw, int ch, int tw, int th, int lw, int lh);
// 1 when (x, y) lies strictly inside the link rectangle.
int logo_link_hit(const tesk_logo_place &place, int x, int y);
