// The sky picture of the status bar as plain drawing over tesk_bitmap: the
// 200 fixed stars, the sky colours by minute of the in-game day (night, dawn
// and dusk glow, day), the overcast dimming, the turning sun and moon, and the
// tooltip that describes the view. The window that shows it is in status_bar.h.
#pragma once

#include "bitmap.h"

struct tesk_random;

enum { TESK_SKY_STAR_COUNT = 200 };

struct tesk_sky_stars {
  double x[TESK_SKY_STAR_COUNT];  // 0 .. 1
  double y[TESK_SKY_STAR_COUNT];  // 0 .. 1; only y below one half is ever seen
  int red[TESK_SKY_STAR_COUNT];
  int green[TESK_SKY_STAR_COUNT];
  int blue[TESK_SKY_STAR_COUNT];
};

// Three in four stars are bluish, the rest reddish, brightness 192 .. 255.
// With a null generator the process-wide one is used.
void tesk_sky_make_stars(tesk_sky_stars *stars, tesk_random *generator);

struct tesk_sky_state {
  int outdoors;     // the character is outside
  int sky_visible;  // the sky can be seen from here
  int overcast;     // clouds
  int terrain;      // kept, not drawn
  int minute;       // minute of the in-game day, 0 .. 1439
};

// Draws the sky for a width x height area at (0, 0) of target.
void tesk_sky_render(tesk_bitmap *target, int width, int height, const tesk_sky_state &state,
                     const tesk_sky_stars &stars);

// The tooltip that says what the view shows.
const char *tesk_sky_tooltip(const tesk_sky_state &state);
