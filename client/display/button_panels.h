// Plain cores of the three button panels: the direction pad's buttons, exits
// and geometry; the hint column's stacking and its "b#" tags; the function-key
// row's geometry, its "bf#" tags, the two-line wrap of a key's text and the
// key's faces. The panel windows (direction_buttons.h, hint_buttons.h,
// fkey_buttons.h) place and set up their buttons with these.
#pragma once

#include "fixed_string.h"

class tesk_bitmap_font;
struct tesk_button_faces;
struct tesk_button_theme;

struct tesk_rect {
  int x, y, width, height;
};

// ---- direction pad ----
enum { TESK_PAD_BUTTONS = 11, TESK_PAD_OUT = 4, TESK_PAD_EXIT_BITS = 0x3ff };
struct tesk_pad_entry {
  const char *label;
  const char *command;
  unsigned exit_bit;  // 0 for "Out", which is always highlighted
};
// NW, N, NE, W, Out, E, SW, S, SE, Up, Down.
extern const tesk_pad_entry tesk_pad_entries[TESK_PAD_BUTTONS];
// Each button's place for the pad's top-left corner (x, y).
void tesk_pad_layout(int x, int y, tesk_rect out[TESK_PAD_BUTTONS]);
// The exit mask of the two letters of a "dirs" exits word (five bits each,
// 'A' = 0), unsigned and cut to the ten defined bits.
unsigned tesk_pad_exit_mask(unsigned char first, unsigned char second);
enum { TESK_PAD_WIDTH = 97, TESK_PAD_HEIGHT = 130 };

// ---- hint buttons ----
enum { TESK_HINT_BUTTONS = 12, TESK_HINT_WIDTH = 97, TESK_HINT_HEIGHT = 26 };
// Stacks the enabled buttons from (x, y): runs of enabled buttons 33 pixels
// apart, each run 16 pixels below the previous one. shown[i] tells whether
// button i + 1 is shown; out[i] is its place when it is.
void tesk_hint_stack(int x, int y, const int enabled[TESK_HINT_BUTTONS], int shown[TESK_HINT_BUTTONS],
                     tesk_rect out[TESK_HINT_BUTTONS]);

// What a "b#" or "bf#" tag asks of its panel.
enum { TESK_PANEL_TAG_IGNORED = 0, TESK_PANEL_TAG_SETUP = 1, TESK_PANEL_TAG_BOGUS = -1 };
struct tesk_hint_setup {
  int number = 0;           // 1 .. 12 for TESK_PANEL_TAG_SETUP
  tesk_fixed_string label;  // up to the first line feed
  tesk_fixed_string command;
  int enabled = 0;  // label and command given; else the button is blanked
};
// The "bN" tag: N outside 1 .. 12 is bogus (number still set, for the
// warning); digits followed by 't' are ignored.
int tesk_hint_tag(const char *name, const char *body, tesk_hint_setup *out);

// ---- function keys ----
enum { TESK_FKEY_BUTTONS = 8 };
// Button k (0 .. 7) of a row at (x, y) with the row's height.
tesk_rect tesk_fkey_place(int x, int y, int height, int k);
// 8 * height - 10.
int tesk_fkey_row_width(int height);
// The "bfN" tag: *number gets N; 1 .. 8 set up (text empty: reset), 9 .. 12
// are ignored, anything else is bogus.
int tesk_fkey_tag(const char *name, const char *body, int *number, tesk_fixed_string *text);
// Wraps text into the two lines a key of width shows, in font.
void tesk_fkey_wrap(const tesk_bitmap_font *font, const char *text, int width, tesk_fixed_string *line1,
                    tesk_fixed_string *line2);
// The key's five faces: the key label in the small button font, and with
// has_text the two lines in the large one.
void tesk_fkey_paint_faces(tesk_button_faces *faces, int width, int height, const tesk_button_theme &theme,
                           const char *key_label, const char *line1, const char *line2, int has_text);
