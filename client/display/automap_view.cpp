// The automap view as drawn each tick: the map picture at its slide offset,
// the position marker, the pulse squares, the compass, and the pointer rules
// of click-to-walk.
#include <cmath>
#include <cstdlib>

#include "automap_host.h"
#include "automap_picture.h"
#include "automap_renderer.h"
#include "bitmap.h"
#include "vector_angle.h"

namespace {

// Index n is direction number n (1 = east clockwise round to 8 = northeast, then 9 = down and 10 =
// up). Slot 0 stays null so that 0 means no direction.
const char *const direction_words[] = {nullptr, "east",      "southeast", "south", "southwest", "west",
                                       "northwest", "north", "northeast", "down",  "up"};

// One compass arrow. exit_bit is the bit of the exits mask that lights it, and direction is the
// number matched against hover and sent on click.
struct arrow {
  int x, y;        // centre
  int angle;       // degrees, clockwise on screen, 0 points up
  int size;
  int direction;
  int exit_bit;
  const char *label;
  bool diagonal;
};

int nearest(double v) { return (int)std::floor(v + 0.5); }

void draw_arrow(tesk_bitmap *target, tesk_bitmap_font *font, const arrow &a, int hover, int exits)
{
  static const tesk_color outline_of[4] = {{96, 96, 96}, {255, 255, 255}, {128, 128, 128}, {255, 255, 255}};
  static const tesk_color fill_of[4] = {{32, 32, 32}, {32, 64, 32}, {64, 32, 32}, {64, 160, 64}};
  static const tesk_color label_of[4] = {{96, 96, 96}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
  // Bit 0 of state means the exit exists and bit 1 means the pointer is on this arrow. The four
  // combinations index the colour tables.
  int state = ((exits & a.exit_bit) ? 1 : 0) | (hover == a.direction ? 2 : 0);

  // ex and ey are the arrow's x and y axes, u pixels long and rotated by angle. At angle 0, ex =
  // (u, 0) and ey = (0, u), so the shape point (0, -4) lands 4u above the centre and forms the
  // tip.
  int u = a.size / 4;
  double theta = a.angle * 3.14159265358979323846 / 180.0;
  int ex_x = nearest(u * std::cos(theta)), ex_y = nearest(u * std::sin(theta));
  int ey_x = nearest(-u * std::sin(theta)), ey_y = nearest(u * std::cos(theta));
  static const int shape[7][2] = {{0, -4}, {4, 0}, {2, 0}, {2, 3}, {-2, 3}, {-2, 0}, {-4, 0}};
  tesk_point pts[7];
  for (int i = 0; i < 7; i++) {
    pts[i].x = shape[i][0] * ex_x + shape[i][1] * ey_x + a.x;
    pts[i].y = shape[i][0] * ex_y + shape[i][1] * ey_y + a.y;
  }
  // Each edge is drawn at all eight one-pixel offsets in black, which gives the arrow a dark rim
  // against the map under it.
  for (int i = 0; i < 7; i++) {
    const tesk_point &p = pts[i], &q = pts[(i + 1) % 7];
    for (int ox = -1; ox <= 1; ox++)
      for (int oy = -1; oy <= 1; oy++)
        if (ox || oy)
          target->DrawLine(p.x + ox, p.y + oy, q.x + ox, q.y + oy, tesk_color::black);
  }
  target->DrawPolygon(7, pts, 0, 0, outline_of[state], fill_of[state]);
  if (!font)
    return;
  int tw = 0, th = 0;
  // The label is centred using the width of "W" or "NW" rather than its own text, so all
  // one-letter and all two-letter labels share the same offset.
  target->MeasureText(font, a.diagonal ? "NW" : "W", &tw, &th);
  target->DrawTextTransparent(font, a.label, a.x - tw / 2, a.y - th / 2, label_of[state]);
}

void square_outline(tesk_bitmap *target, int a, int b)
{
  const tesk_color &w = tesk_color::white;
  target->DrawLine(a, a, b, a, w);
  target->DrawLine(a, a, a, b, w);
  // The bottom and right edges run one pixel further, to b + 1, so the square closes at its lower
  // right corner.
  target->DrawLine(a, b, b + 1, b, w);
  target->DrawLine(b, a, b, b + 1, w);
}

}  // namespace

const char *tesk_automap_direction_word(int n) { return n >= 1 && n <= 10 ? direction_words[n] : nullptr; }

void tesk_automap_renderer::compose(tesk_bitmap *target, tesk_bitmap_font *font) const
{
  int v = view_size(), c = v / 2;
  if (!logged_in()) {
    target->Clear(tesk_color::black);
    return;
  }
  // During a pulse, only three nested square outlines are drawn, with half-width pulse * s. With s
  // = 9 and pulse = 2 they span c - 18 .. c + 18, then c - 17 .. c + 17, and so on.
  if (pulse) {
    target->Clear(tesk_color::black);
    int d = pulse * s;
    for (int i = 0; i < 3; i++)
      square_outline(target, c - d + i, c + d - i);
    return;
  }
  int p = picture_size();
  // The picture side is p + 1, so the extra -1 centres it. The slide offset is subtracted, which
  // makes it drift back as dx and dy shrink.
  target->DrawBitmapIgnoreAlpha(picture.get(), c - p / 2 - dx - 1, c - p / 2 - dy - 1);

  tesk_color marker = tesk_color::white;
  if (grid.room_present(TESK_AUTOMAP_CENTRE, TESK_AUTOMAP_CENTRE)) {
    tesk_color b = tesk_automap_terrain(grid.at(TESK_AUTOMAP_CENTRE, TESK_AUTOMAP_CENTRE).c[0]).base;
    // Each channel of the marker is inverted against the centre room's base colour. Channels below
    // 176 become 255 and the rest become 0. With no room at the centre the marker stays white.
    marker = tesk_color(b.r < 176 ? 255 : 0, b.g < 176 ? 255 : 0, b.b < 176 ? 255 : 0);
  }
  // The diamond is drawn twice, with half-widths s/2 and s/2 - 1, for a line two pixels thick.
  for (int m = s / 2; m >= s / 2 - 1; m--) {
    target->DrawLine(c, c - m, c + m, c, marker);
    target->DrawLine(c + m, c, c, c + m, marker);
    target->DrawLine(c, c + m, c - m, c, marker);
    target->DrawLine(c - m, c, c, c - m, marker);
  }
  if (mouse_inside)
    draw_compass(target, font);
}

void tesk_automap_renderer::draw_compass(tesk_bitmap *target, tesk_bitmap_font *font) const
{
  int v = view_size(), c = v / 2;
  // The diagonal arrows sit at 0.71 r along each axis, which places them on roughly the same
  // circle as the straight ones.
  int r = v * 41 / 100, r2 = r * 71 / 100;
  int small = v * 20 / 250, large = v / 10;
  const arrow arrows[10] = {
      {c, c - r, 0, small, 7, 1, "N", false},
      {c, c + r, 180, small, 3, 16, "S", false},
      {c + r, c, 90, small, 1, 4, "E", false},
      {c - r, c, 270, small, 5, 64, "W", false},
      {v * 92 / 100, v * 92 / 100, 180, small, 9, 512, "D", false},
      {v * 92 / 100, v * 8 / 100, 0, small, 10, 256, "U", false},
      {c - r2, c - r2, -45, large, 6, 128, "NW", true},
      {c + r2, c - r2, 45, large, 8, 2, "NE", true},
      {c - r2, c + r2, -135, large, 4, 32, "SW", true},
      {c + r2, c + r2, 135, large, 2, 8, "SE", true},
  };
  for (const arrow &a : arrows)
    draw_arrow(target, font, a, hover, exits);
}

int tesk_automap_renderer::direction_at(int x, int y) const
{
  int v = view_size();
  // The right 16% of the view is the up/down column. Its bottom corner gives 9 (down) and its top
  // corner gives 10 (up), before any angle is taken.
  if (x >= v * 84 / 100) {
    if (y >= v * 84 / 100)
      return 9;
    if (y <= v * 16 / 100)
      return 10;
  }
  int ox = x - v / 2, oy = y - v / 2;
  // Points within s + 1 of the centre, on the marker, pick no direction.
  if (std::abs(ox) <= s + 1 && std::abs(oy) <= s + 1)
    return 0;
  // The angle is cut into 45-degree sectors centred on the directions. k = 8 wraps around to 1, so
  // 350 gives 372 / 45 = 8 and then 1, while 100 gives 2 and then 3.
  int k = (tesk_vector_angle(ox, oy) + 22) / 45;
  return k == 8 ? 1 : k + 1;
}

bool tesk_automap_renderer::on_mouse(int event, int x, int y)
{
  if (!logged_in())
    return false;
  int direction = direction_at(x, y);
  switch (event) {
    case TESK_MAP_MOUSE_ENTER:
    case TESK_MAP_MOUSE_LEAVE:
      // Entering or leaving always asks for a redraw, since the compass shows only while the
      // pointer is inside.
      mouse_inside = event == TESK_MAP_MOUSE_ENTER;
      hover = direction;
      return true;
    case TESK_MAP_MOUSE_LEFT_DOWN:
      if (direction >= 1 && direction <= 10 && host)
        host->walk(tesk_automap_direction_word(direction));
      break;
    default:
      break;
  }
  // For other events, a redraw is asked for only when the pointer moved onto a different arrow.
  if (direction == hover)
    return false;
  hover = direction;
  return true;
}
