// Geometry and frame of an ANSI display, as plain code: where the scroll bar
// and the text control go, and the 2-pixel frame with its normal, locked and
// flashing colours.
#pragma once

#include "color.h"

class tesk_bitmap;

struct tesk_ansi_rect {
  int x, y, width, height;
};

struct tesk_ansi_display_geometry {
  tesk_ansi_rect scrollbar;
  tesk_ansi_rect text;
};

// Client size, the scroll bar's own width, whether it is shown and whether
// the display is framed.
tesk_ansi_display_geometry tesk_ansi_display_layout(int client_width, int client_height, int scrollbar_width,
                                                    int scrollbar_shown, int framed);

// Frame colours: flashing (flash count above 0) white on odd counts and black
// on even ones; locked red; else grey inside and white outside.
void tesk_ansi_display_frame_colors(int flash_count, int following, tesk_color *inner, tesk_color *outer);

// Draws the frame for a display of width w (without the scroll bar) and
// height h.
void tesk_ansi_display_draw_frame(tesk_bitmap *target, int w, int h, const tesk_color &inner,
                                  const tesk_color &outer);
