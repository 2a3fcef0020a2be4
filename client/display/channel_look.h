// How the channel window looks and where its parts go, as plain code: the tab
// strip geometry, the faces of a channel tab and of a toggle box, and the
// channel display's frame with its gap under the selected tab.
#pragma once

#include "button_look.h"

struct tesk_button_theme;

// The tab strip of a channel window at (x, y), w x h, with n tabs on the page
// (at least 1), for a measured label of tw x th.
struct tesk_channel_geometry {
  int tab_width, tab_height;           // every tab
  int first_tab_x, first_tab_y;        // tabs advance by tab_width + 2
  int toggle_x, toggle_y, toggle_size; // the page toggle
  int display_x, display_y, display_width, display_height;
};
tesk_channel_geometry tesk_channel_layout(int x, int y, int w, int h, int tw, int th, int n);

// A channel tab's five faces: selected (up) in theme slots 3 and 4 with white
// edges, new text (down) with a red label, idle (disabled) in light grey; the
// bottom stays open towards the display.
void tesk_channel_tab_faces(tesk_button_faces *faces, int w, int h, const tesk_button_theme &theme,
                            const char *label);
// A toggle box's five faces: up with a white frame and falling line, the rest
// with a light grey frame and rising line.
void tesk_toggle_box_faces(tesk_button_faces *faces, int w, int h, const tesk_button_theme &theme);

// The channel display's frame for width w (without the scroll bar) and
// height h. With a tab, the top lines leave a gap under it: d is the tab's x
// less the display's x, tw the tab's width.
void tesk_channel_display_frame(tesk_bitmap *target, int w, int h, const tesk_color &inner,
                                const tesk_color &outer, int has_tab, int d, int tw);

// Channel names are kept to this many characters.
enum { TESK_CHANNEL_NAME_MAX = 39 };
// Channels one window keeps, "(all)" included; text for a channel past it
// goes to "(all)" alone.
enum { TESK_CHANNEL_MAX = 32 };
