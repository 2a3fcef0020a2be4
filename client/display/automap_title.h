// The automap panel's face around its map: the 20-pixel title bar and the
// one-pixel outline, drawn into the panel's whole bitmap.
#pragma once

#include "color.h"

class tesk_bitmap;
class tesk_bitmap_font;

struct tesk_automap_title {
  int logged_in;          // the main window's login state is 2
  int combat;             // "Combat!" instead of the area name
  const char *area_name;  // shown left-aligned while logged in
  tesk_color outline;     // see tesk_automap_outline_color
};

// The outline colour: the theme's while no flash runs, else white on odd and
// black on even counts.
tesk_color tesk_automap_outline_color(const tesk_color &theme, int flash_remaining);

// font is the larger button font; with a null font only the text is left out.
void tesk_automap_draw_title(tesk_bitmap *target, tesk_bitmap_font *font, const tesk_automap_title &title);
