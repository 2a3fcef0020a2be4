// The status bar as plain code: the four-sample ping ring, the "icons" and
// "skystate" payloads, where each region of the strip lies, the whole strip's
// drawing over tesk_bitmap and the tooltip under the pointer. The border both
// status panels (this strip and the vital bars) draw is here too. The window
// that shows it is in status_bar.h.
#pragma once

#include "bitmap.h"
#include "color.h"
#include "fixed_string.h"
#include "sky_picture.h"

class tesk_bitmap_font;

enum { TESK_STATUS_ICONS = 5, TESK_PING_SAMPLES = 4 };

// The last four round-trip times and their mean.
struct tesk_ping_ring {
  int average;  // milliseconds, integer mean of the samples held
  int count;    // 0 .. 4
  int index;    // 0 .. 3, where the next sample goes
  int samples[TESK_PING_SAMPLES];

  tesk_ping_ring() { clear(); }
  void clear();
  void add(int milliseconds);
};
// The ping text, "%5d ms" of the average, and its colour.
void tesk_ping_text(const tesk_ping_ring &ring, char *out, int size);
extern const tesk_color tesk_ping_color;

// "icons": flag i is 1 when the payload has a "1" at position i; a null or
// short payload clears the rest.
void tesk_status_icons_parse(const char *payload, int flags[TESK_STATUS_ICONS]);
// The tooltip of status icon i (0 .. 4), or null.
const char *tesk_status_icon_tooltip(int icon);

// "skystate": flags, terrain, minute, then the time text.
struct tesk_skystate {
  tesk_sky_state sky;
  tesk_fixed_string time_text;
};
enum { TESK_SKYSTATE_OK = 0, TESK_SKYSTATE_BAD_TERRAIN = 1, TESK_SKYSTATE_BAD_MINUTE = 2 };
// Fills out and returns TESK_SKYSTATE_OK, or returns the failure and leaves
// out as it was.
int tesk_skystate_parse(const char *payload, tesk_skystate *out);

// Where the regions of the strip lie for a drawable width x height.
struct tesk_status_bar_layout {
  int ping_x, ping_right;  // the ping text's left edge and its region's right edge
  int time_left, time_right;
  int lock_x, right;       // the scroll-lock icon's left edge and the drawable width
  int text_y;
  int sky_x, sky_y, sky_width, sky_height;
};
// ping_width and text_height are those of "00000 ms", time_width that of
// "00:00 pm". A strip too narrow for a sky of 21 pixels lays out past its right
// edge instead.
tesk_status_bar_layout tesk_status_bar_lay_out(int width, int height, int lock_width, int ping_width,
                                               int text_height, int time_width);
// The same, measuring the texts in font (null: no widths).
tesk_status_bar_layout tesk_status_bar_lay_out(int width, int height, const tesk_bitmap *lock_picture,
                                               tesk_bitmap_font *font);

// Everything the strip shows.
struct tesk_status_bar_view {
  const tesk_ping_ring *ping;
  const char *time_text;
  tesk_color time_color;
  int live;                       // the main display follows the newest text
  const int *icon_flags;          // TESK_STATUS_ICONS entries
  const tesk_bitmap *const *icons;  // TESK_STATUS_ICONS pictures, each may be null
  const tesk_bitmap *lock_picture;  // may be null
  int edge_flags;
  int flash_remaining;
};
void tesk_status_bar_render(tesk_bitmap *target, const tesk_status_bar_layout &layout,
                            const tesk_status_bar_view &view, tesk_bitmap_font *font);

// What the pointer at x is over.
enum {
  TESK_STATUS_AT_NOTHING = -1,
  // 0 .. 4: status icon i
  TESK_STATUS_AT_PING = TESK_STATUS_ICONS,
  TESK_STATUS_AT_TIME,
  TESK_STATUS_AT_LOCK,  // only while the display is not live
};
int tesk_status_bar_region(const tesk_status_bar_layout &layout, int x, int live);
// A left button held down at x unlocks the display: only on the lock icon,
// only while it is shown.
int tesk_status_bar_unlock_click(const tesk_status_bar_layout &layout, int x, int live, int left_down);
// The tooltip at x, or null for none.
const char *tesk_status_bar_tooltip(const tesk_status_bar_layout &layout, int x, int live,
                                    const int icon_flags[TESK_STATUS_ICONS]);

// The border of a status panel: the edges in edge_flags; while a flash has
// frames left the top edge joins them, white on odd counts, black on even.
void tesk_status_panel_border(tesk_bitmap *target, int width, int height, int edge_flags, int flash_remaining);
