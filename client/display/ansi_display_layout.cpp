// ANSI display geometry and frame drawing.
#include "ansi_display_layout.h"

#include "bitmap.h"

// Keeps every width and height at 1 or more, so a client smaller than the frame or scroll bar
// never gives an empty or negative rectangle.
static int at_least_1(int v) { return v < 1 ? 1 : v; }

tesk_ansi_display_geometry tesk_ansi_display_layout(int cw, int ch, int sbw, int shown, int framed)
{
  tesk_ansi_display_geometry g;
  // The scroll bar keeps its rectangle even when hidden, but the text gives up that width only
  // when it is shown: a 300x200 client with a 15-pixel scroll bar shown and a frame puts the text
  // at (2, 2), 281x196.
  g.scrollbar = {cw - sbw, 0, at_least_1(sbw), at_least_1(ch)};
  int used = shown ? sbw : 0;
  if (framed)
    g.text = {2, 2, at_least_1(cw - used - 4), at_least_1(ch - 4)};
  else
    g.text = {0, 0, at_least_1(cw - used), at_least_1(ch)};
  return g;
}

void tesk_ansi_display_frame_colors(int flash_count, int following, tesk_color *inner, tesk_color *outer)
{
  if (flash_count > 0) {
    *inner = *outer = (flash_count & 1) ? tesk_color::white : tesk_color::black;
  } else if (!following) {
    *inner = tesk_color(192, 0, 0);
    *outer = tesk_color::red;
  } else {
    *inner = tesk_color::grey;
    *outer = tesk_color::white;
  }
}

void tesk_ansi_display_draw_frame(tesk_bitmap *target, int w, int h, const tesk_color &inner, const tesk_color &outer)
{
  if (!target)
    return;
  // Inner ring one pixel in and outer ring on the edge, matching the 2-pixel text inset of the
  // layout.
  target->DrawLine(1, 1, w - 2, 1, inner);
  target->DrawLine(1, h - 2, w - 2, h - 2, inner);
  target->DrawLine(1, 1, 1, h - 2, inner);
  target->DrawLine(w - 2, 1, w - 2, h - 2, inner);
  target->DrawLine(0, 0, w, 0, outer);
  target->DrawLine(0, h - 1, w, h - 1, outer);
  target->DrawLine(0, 0, 0, h, outer);
  target->DrawLine(w - 1, 0, w - 1, h, outer);
}
