// Channel window geometry, tab and toggle box faces and the display frame.
#include "channel_look.h"

#include <algorithm>

#include "color_theme.h"

tesk_channel_geometry tesk_channel_layout(int x, int y, int w, int h, int tw, int th, int n)
{
  tesk_channel_geometry g;
  if (n < 1)
    n = 1;
  g.tab_height = th + 4;
  // The strip leaves a square of tab_height plus one pixel for the page toggle, and at least 1. n
  // was raised to 1 above, so the division never sees zero.
  int avail = std::max(w - g.tab_height - 1, 1);
  // Example: w = 400, tw = 120, th = 14, n = 3 gives tab_height 18, avail 381 and a tab width of
  // min(134, 125) = 125.
  g.tab_width = std::min(tw + th, avail / n - 2);
  if (g.tab_width < 1)
    g.tab_width = 1;  // the toolkit refuses a window of no width
  g.first_tab_x = x + 1;
  g.first_tab_y = y + 1;
  g.toggle_x = x + avail + 2;
  // toggle_y is fixed at 2 and does not follow y.
  g.toggle_y = 2;
  g.toggle_size = th;
  g.display_x = x;
  // The display starts one pixel under the tab strip and takes the rest of the height.
  g.display_y = y + g.tab_height + 1;
  g.display_width = w;
  g.display_height = h - g.tab_height - 1;
  return g;
}

namespace {

// Fixed colours for the new-text label and for the idle faces' edges and label.
const tesk_color red(255, 0, 0), grey(128, 128, 128), light_grey(192, 192, 192);

void tab_face(tesk_bitmap *face, int w, int h, const tesk_color &fill, const tesk_color &label_colour,
              const tesk_color &edge, const char *label)
{
  tesk_bitmap scratch(w, h);
  scratch.Clear(fill);
  tesk_button_draw_label(&scratch, w, h, label, label_colour);
  // Only the top, right and left edges are drawn, so the tab stays open at the bottom; the extra
  // edge pixels and the black corner pixels round off the top corners.
  draw_edges(&scratch, w, h, TESK_EDGE_TOP | TESK_EDGE_RIGHT | TESK_EDGE_LEFT, &edge);
  scratch.SetPixel(2, 1, edge);
  scratch.SetPixel(w - 3, 1, edge);
  scratch.SetPixel(0, 0, tesk_color::black);
  scratch.SetPixel(w - 1, 0, tesk_color::black);
  face->CopyFrom(scratch);
}

void box_face(tesk_bitmap *face, int w, int h, const tesk_color &fill, const tesk_color &line, int rising)
{
  tesk_bitmap scratch(w, h);
  scratch.Clear(fill);
  draw_frame(&scratch, line, w, h);
  if (rising)
    scratch.DrawLine(3, h - 4, w - 4, 3, line);
  else
    scratch.DrawLine(3, 3, w - 4, h - 4, line);
  face->CopyFrom(scratch);
}

} // namespace

void tesk_channel_tab_faces(tesk_button_faces *faces, int w, int h, const tesk_button_theme &theme,
                            const char *label)
{
  // A missing face set or an empty size returns with the faces untouched.
  if (!faces || w < 1 || h < 1)
    return;
  tab_face(&faces->down, w, h, theme.colors[18], red, grey, label);
  // Each hover face is painted the same as its plain face, so hovering does not change a tab's
  // look.
  tab_face(&faces->down_hover, w, h, theme.colors[18], red, grey, label);
  tab_face(&faces->up, w, h, theme.colors[3], theme.colors[4], tesk_color::white, label);
  tab_face(&faces->up_hover, w, h, theme.colors[3], theme.colors[4], tesk_color::white, label);
  tab_face(&faces->disabled, w, h, theme.colors[18], light_grey, grey, label);
  faces->has_up_hover = faces->has_down_hover = 1;
}

void tesk_toggle_box_faces(tesk_button_faces *faces, int w, int h, const tesk_button_theme &theme)
{
  if (!faces || w < 1 || h < 1)
    return;
  box_face(&faces->up, w, h, theme.colors[3], tesk_color::white, 0);
  box_face(&faces->up_hover, w, h, theme.colors[3], tesk_color::white, 0);
  box_face(&faces->down, w, h, theme.colors[18], light_grey, 1);
  box_face(&faces->down_hover, w, h, theme.colors[18], light_grey, 1);
  box_face(&faces->disabled, w, h, theme.colors[18], light_grey, 1);
  faces->has_up_hover = faces->has_down_hover = 1;
}

void tesk_channel_display_frame(tesk_bitmap *t, int w, int h, const tesk_color &inner, const tesk_color &outer,
                                int has_tab, int d, int tw)
{
  if (!t)
    return;
  // The inner ring is one pixel in and the outer ring is on the edge, both over a black clear.
  t->Clear(tesk_color::black);
  if (has_tab) {
    // With a tab, the top lines are split under it. For example d = 10 and tw = 100 gives inner
    // runs 1 to 11 and 109 to w - 1, and outer runs 0 to 12 and 108 to w.
    t->DrawLine(1, 1, d + 1, 1, inner);
    t->DrawLine(tw + d - 1, 1, w - 1, 1, inner);
  } else {
    t->DrawLine(1, 1, 2, 1, inner);
    t->DrawLine(0, 1, w - 1, 1, inner);
  }
  t->DrawLine(1, 1, 1, h - 1, inner);
  t->DrawLine(1, h - 2, w - 1, h - 2, inner);
  t->DrawLine(w - 2, 1, w - 2, h - 1, inner);
  if (has_tab) {
    t->DrawLine(0, 0, d + 2, 0, outer);
    t->DrawLine(tw + d - 2, 0, w, 0, outer);
  } else {
    t->DrawLine(0, 0, 3, 0, outer);
    t->DrawLine(-1, 0, w, 0, outer);
  }
  t->DrawLine(0, 0, 0, h, outer);
  t->DrawLine(0, h - 1, w, h - 1, outer);
  t->DrawLine(w - 1, 0, w - 1, h, outer);
}
