// How a button looks, as plain drawing over tesk_bitmap: the bevel, the label
// fitted into the button, the five faces of a text button from the button
// theme, and the frame a flashing button shows over its face. The button
// windows (image_button.h) keep the faces and paint with these.
#pragma once

#include "bitmap.h"

class tesk_bitmap_font;
struct tesk_button_theme;

// Bevel styles.
enum { TESK_BEVEL_NONE = 0, TESK_BEVEL_RAISED = 1, TESK_BEVEL_SUNKEN = 2 };

// Button states.
enum { TESK_BUTTON_UP = 0, TESK_BUTTON_DOWN = 1, TESK_BUTTON_DISABLED = 2 };

// The number of leading characters of text whose width in font is at most
// width - 2: at least 1, at most 254, the whole text when it all fits, and 0
// for an empty or absent text.
int fit_text_length(const tesk_bitmap_font *font, const char *text, int width);

// The eight-line bevel of a width x height button in shades of colour.
void tesk_button_draw_bevel(tesk_bitmap *bitmap, int width, int height, const tesk_color &colour, int style);
// Clears bitmap to colour, then bevels a width x height button from it.
void tesk_button_fill_and_bevel(tesk_bitmap *bitmap, int width, int height, const tesk_color &colour, int style);
// The part of text that fits a width x height button, centred, in the large
// button font.
void tesk_button_draw_label(tesk_bitmap *bitmap, int width, int height, const char *text, const tesk_color &colour);

// The five faces of a button and whether the two hover faces were given.
struct tesk_button_faces {
  tesk_bitmap up, up_hover, down, down_hover, disabled;
  int has_up_hover = 0;
  int has_down_hover = 0;

  // The face for a state and the pointer.
  const tesk_bitmap &pick(int state, int hover) const;
};

// Paints the five faces of a text button of width x height with label from
// theme: the down faces by toggle mode, the up faces by highlight.
void tesk_text_button_paint_faces(tesk_button_faces *faces, int width, int height, const tesk_button_theme &theme,
                                  const char *label, int toggle_mode, int highlight);

// The button's picture: its face for state and hover, and while flash frames
// remain a one-pixel frame, white on odd counts and black on even ones.
void tesk_button_render(tesk_bitmap *target, int width, int height, const tesk_button_faces &faces, int state,
                        int hover, int flash_remaining);
