// The five painting passes of the automap picture.
#include "automap_picture.h"

#include <cmath>

#include "bitmap.h"

namespace {

// base() returns black for any cell without a room. Gradients and corner blends therefore fade
// from a room's colour to black toward empty cells. Markers are drawn in black as well.
const tesk_color black(0, 0, 0);
const tesk_color white(255, 255, 255);
// The door colours are used for wall values 2 and 3, both in wall_marks and in the door mark
// inside a diagonal passage.
const tesk_color door_green(0, 128, 0);
const tesk_color door_red(192, 0, 0);
// road_dark draws every trail pixel and the centre line of paved roads. road_light draws the two
// edges of a paved road.
const tesk_color road_dark(92, 51, 23);
const tesk_color road_light(131, 90, 34);

// Indexed by a room's terrain value c[0]. tesk_automap_terrain answers indices outside 1..34 with
// a fixed grey, so entry 0 is never read.
const tesk_color terrain_base[35] = {
    {64, 64, 64},    {96, 96, 96},    {128, 90, 34},   {0, 255, 0},     {0, 192, 0},     {0, 128, 0},
    {0, 64, 0},      {64, 96, 128},   {96, 160, 96},   {240, 240, 32},  {192, 192, 192}, {128, 128, 128},
    {240, 240, 64},  {128, 80, 128},  {240, 240, 96},  {64, 144, 64},   {240, 240, 128}, {32, 192, 64},
    {0, 0, 128},     {0, 240, 240},   {0, 32, 208},    {0, 0, 96},      {48, 48, 48},    {0, 0, 0},
    {216, 216, 216}, {255, 32, 0},    {128, 96, 96},   {64, 64, 64},    {144, 112, 64},  {32, 160, 96},
    {240, 240, 160}, {255, 255, 255}, {0, 16, 160},    {128, 128, 128}, {0, 96, 0},
};

// The indices whose dark and light colours are their own rather than derived.
struct terrain_override {
  int index;
  tesk_color dark, light;
};
// These indices keep their own dark and light colours instead of the 85% and 120% derivation. The
// lookup scans this short list for each call.
const terrain_override terrain_overrides[] = {
    {19, {0, 192, 240}, {128, 255, 255}},
    {24, {192, 255, 255}, {216, 255, 255}},
    {25, {224, 0, 0}, {255, 160, 0}},
};

// Brightens one channel by 20% with truncating integer division, clamped to 255. For example 200
// gives 240, and 240 gives 288, clamped to 255.
int light_channel(int v)
{
  v = v * 120 / 100;
  return v > 255 ? 255 : v;
}

// Geometry shared by the passes: h = s / 2, and the pixel centre of a room.
struct geometry {
  // s is the pixel step of one grid cell, so a room spans 2s pixels. With s = 10, centre(11) is
  // 110 + 5 + 1 = 116 and corner(11) is 115.
  int s, h;
  explicit geometry(int size) : s(size), h(size / 2) {}
  int centre(int cell) const { return s * cell + h + 1; }
  int corner(int cell) const { return s * cell + h; }
};

// Bundles what every pass needs: the target bitmap, the grid, the geometry and one number
// sequence. That sequence is reseeded from room values before each room's speckles and before each
// road.
struct painter {
  tesk_bitmap *pic;
  const tesk_automap_grid &grid;
  geometry g;
  tesk_automap_sequence seq;

  // A room's base terrain colour, or black where there is no room. Every gradient depends on this
  // black for empty sides.
  tesk_color base(int x, int y) const
  {
    return grid.room_present(x, y) ? tesk_automap_terrain(grid.at(x, y).c[0]).base : black;
  }
  // A mask of 6 is TESK_ROOM_PAVED | TESK_ROOM_TRAIL, so either flag puts a present room on the
  // road network.
  bool on_road(int x, int y) const { return grid.room_present(x, y) && (grid.at(x, y).c[1] & 6); }
  // paved() does not check room_present. Callers only use it after on_road() has already accepted
  // both rooms.
  bool paved(int x, int y) const { return grid.at(x, y).c[1] & TESK_ROOM_PAVED; }
  void line(int x0, int y0, int x1, int y1, const tesk_color &c) { pic->DrawLine(x0, y0, x1, y1, c); }

  void terrain();
  void corner_blend(int x, int y);
  void speckles(int x, int y);
  void walls();
  void walls_at(int x, int y);
  void half_walls(int x, int y, int px, int py);
  void roads();
  void straight_road(int a0, int along0, int along1, int seed, bool paved_road, bool horizontal);
  void diagonal_road(int ax, int ay, int seed, bool paved_road, bool ne_sw);
  void markers();
  void wall_marks();
};

// Fills each room, then the three-pixel strips across walls, then the corner squares, then the
// speckles. Speckles come last so they sit on top of the fills. With s = 10 the room at x = 1
// covers pixels 6 to 25.
void painter::terrain()
{
  int s = g.s, h = g.h;
  for (int y = 1; y < TESK_AUTOMAP_CELLS; y += 2)
    for (int x = 1; x < TESK_AUTOMAP_CELLS; x += 2)
      if (grid.room_present(x, y))
        pic->DrawFilledRectangle(s * x - h + 1, s * y - h + 1, s * x - h + 2 * s, s * y - h + 2 * s, base(x, y));
  // Strip across the horizontal wall at (x, y), fading from the upper room's colour to the lower
  // one's. With s = 10, x = 1 and y = 2, it covers columns 8..24 and rows 25..27.
  for (int x = 1; x <= 21; x += 2)
    for (int y = 2; y <= 20; y += 2)
      if (grid.room_present(x, y - 1) || grid.room_present(x, y + 1))
        pic->DrawYGradientRectangle(s * x + h - s + 3, s * y + h, s * x + h + s - 1, s * y + h + 2, base(x, y - 1),
                                    base(x, y + 1));
  // The same strip for vertical walls, fading from the left room to the right one.
  for (int x = 2; x <= 20; x += 2)
    for (int y = 1; y <= 21; y += 2)
      if (grid.room_present(x - 1, y) || grid.room_present(x + 1, y))
        pic->DrawXGradientRectangle(s * x + h, s * y + h - s + 3, s * x + h + 2, s * y + h + s - 1, base(x - 1, y),
                                    base(x + 1, y));
  for (int y = 2; y <= 20; y += 2)
    for (int x = 2; x <= 20; x += 2)
      corner_blend(x, y);
  for (int y = 1; y < TESK_AUTOMAP_CELLS; y += 2)
    for (int x = 1; x < TESK_AUTOMAP_CELLS; x += 2)
      if (grid.room_present(x, y))
        speckles(x, y);
}

// Fills the 3x3 square at an even/even point with a bilinear blend of its four diagonal rooms. It
// is skipped when none of them exists. Each quarter step is truncated before it is multiplied:
// blending 0 toward 255 steps by 63, so row j = 3 gets 189.
void painter::corner_blend(int x, int y)
{
  if (!grid.room_present(x - 1, y - 1) && !grid.room_present(x + 1, y - 1) && !grid.room_present(x - 1, y + 1) &&
      !grid.room_present(x + 1, y + 1))
    return;
  tesk_color nw = base(x - 1, y - 1), ne = base(x + 1, y - 1), sw = base(x - 1, y + 1), se = base(x + 1, y + 1);
  const int tl[3] = {nw.r, nw.g, nw.b}, tr[3] = {ne.r, ne.g, ne.b};
  const int bl[3] = {sw.r, sw.g, sw.b}, br[3] = {se.r, se.g, se.b};
  int px = g.corner(x), py = g.corner(y);
  for (int j = 1; j <= 3; j++)
    for (int i = 1; i <= 3; i++) {
      int v[3];
      for (int ch = 0; ch < 3; ch++) {
        int left = tl[ch] + j * ((bl[ch] - tl[ch]) / 4);
        int right = tr[ch] + j * ((br[ch] - tr[ch]) / 4);
        v[ch] = left + i * ((right - left) / 4);
      }
      pic->SetPixelRGB(px + i - 1, py + j - 1, v[0], v[1], v[2]);
    }
}

// Scatters n light pixels, then n dark ones, over the room's square. With s = 10, span is 17 and n
// = 289 / 32 = 9 per pass. Seeding from c[2] ties the pattern to the room value. The shift by 15
// scales each sequence value by span / 32768.
void painter::speckles(int x, int y)
{
  const tesk_automap_cell &room = grid.at(x, y);
  tesk_terrain_colors colors = tesk_automap_terrain(room.c[0]);
  int span = 2 * g.s - 3;
  int n = span * span / 32;
  int left = g.centre(x) - 2 * g.h + 1, top = g.centre(y) - 2 * g.h + 1;
  seq.seed(room.c[2]);
  for (int pass = 0; pass < 2; pass++)
    for (int k = 0; k < n; k++) {
      int r1 = seq.next();
      int r2 = seq.next();
      pic->SetPixel(left + (r1 * span >> 15), top + (r2 * span >> 15), pass == 0 ? colors.light : colors.dark);
    }
}

// Visits every even/even point. Each point draws its own end of the walls that meet it, so a full
// wall is made of the halves from its two corners.
void painter::walls()
{
  for (int y = 0; y < TESK_AUTOMAP_CELLS; y += 2)
    for (int x = 0; x < TESK_AUTOMAP_CELLS; x += 2)
      walls_at(x, y);
}

// The white lines around one corner point: diagonal passages when a diagonal
// joins rooms, else the plain half-walls.
void painter::walls_at(int x, int y)
{
  // k is the low diagonal's value (NW to SE) and hh the high one's (NE to SW). A value of 4 blocks
  // that diagonal, and any other value lets a present room open a passage.
  int h = g.h, px = g.corner(x), py = g.corner(y);
  int value = grid.at(x, y).c[4];
  int k = value & 63, hh = (value >> 16) & 63;
  bool nw = grid.room_present(x - 1, y - 1), ne = grid.room_present(x + 1, y - 1);
  bool sw = grid.room_present(x - 1, y + 1), se = grid.room_present(x + 1, y + 1);
  int north = grid.wall(x, y - 1), south = grid.wall(x, y + 1), west = grid.wall(x - 1, y), east = grid.wall(x + 1, y);
  int q = h / 2;
  bool block1 = k != 4 && (nw || se);
  bool block2 = hh != 4 && (ne || sw);
  if (block1) {
    tesk_color from = base(x - 1, y - 1), to = base(x + 1, y + 1);
    // A passage edge is drawn on the NE side when there is no room there, or when the north and
    // east walls both exist; otherwise that side stays open. The gradient lines then fill the
    // passage from the NW colour to the SE colour.
    bool cut_ne = !ne || (north && east), cut_sw = !sw || (south && west);
    if (cut_ne) {
      line(px + 1, py - h + 1, px + 1 + h, py + 1, white);
      line(px + 2, py - h + 1, px + 1 + h, py, white);
      line(px + 3, py - h + 1, px + 1 + h, py - 1, white);
      line(px + 3, py - h, px + 2 + h, py - 1, white);
      for (int i = 0; i < h; i++)
        pic->DrawGradientLine(px, py - h + 1 + i, px + 1 + h - i, py + 2, from, to);
    }
    if (cut_sw) {
      line(px + 1 - h, py + 1, px + 1, py + 1 + h, white);
      line(px + 1 - h, py + 2, px, py + 1 + h, white);
      line(px + 1 - h, py + 3, px - 1, py + 1 + h, white);
      line(px - h, py + 3, px - 1, py + 2 + h, white);
      for (int i = 0; i < h; i++)
        pic->DrawGradientLine(px + 1 - h + i, py, px + 2, py + 1 + h - i, from, to);
    }
    // A door mark is drawn only when both sides of the passage are closed, so that it lies inside
    // an enclosed passage.
    if (cut_ne && cut_sw && (k == TESK_WALL_GREEN_DOOR || k == TESK_WALL_RED_DOOR)) {
      const tesk_color &mark = k == TESK_WALL_GREEN_DOOR ? door_green : door_red;
      line(px + q, py + 2 - q, px + 2 - q, py + q, mark);
      line(px + 1 + q, py + 2 - q, px + 2 - q, py + 1 + q, mark);
    }
  }
  if (block2) {
    tesk_color from = base(x - 1, y + 1), to = base(x + 1, y - 1);
    // The mirror of the first diagonal: the NE-SW passage uses cut_nw and cut_se, with its
    // gradient running from the SW room to the NE room.
    bool cut_nw = !nw || (north && west), cut_se = !se || (south && east);
    if (cut_nw) {
      line(px + 1 - h, py + 1, px + 1, py - h + 1, white);
      line(px + 1 - h, py, px, py - h + 1, white);
      line(px + 1 - h, py - 1, px - 1, py - h + 1, white);
      line(px - h, py - 1, px - 1, py - h, white);
      for (int i = 0; i < h; i++)
        pic->DrawGradientLine(px + 1 - h + i, py + 2, px + 2, py - h + 1 + i, from, to);
    }
    if (cut_se) {
      line(px + 1, py + 1 + h, px + 1 + h, py + 1, white);
      line(px + 2, py + 1 + h, px + 1 + h, py + 2, white);
      line(px + 3, py + 1 + h, px + 1 + h, py + 3, white);
      line(px + 3, py + 2 + h, px + 2 + h, py + 3, white);
      for (int i = 0; i < h; i++)
        pic->DrawGradientLine(px, py + 1 + h - i, px + 1 + h - i, py, from, to);
    }
    if (cut_nw && cut_se && (hh == TESK_WALL_GREEN_DOOR || hh == TESK_WALL_RED_DOOR)) {
      const tesk_color &mark = hh == TESK_WALL_GREEN_DOOR ? door_green : door_red;
      line(px + 2 - q, py + 2 - q, px + q, py + q, mark);
      line(px + 2 - q, py + 1 - q, px + 1 + q, py + q, mark);
    }
  }
  // Plain half-walls are drawn only where neither diagonal carries a passage.
  if (!block1 && !block2)
    half_walls(x, y, px, py);
}

// For each adjoining wall slot with a non-zero value, draws a three-pixel-thick line from the
// point to half way along the wall. The middle line runs one pixel further at each end. Doors get
// white here too, and wall_marks later draws their colour over it.
void painter::half_walls(int x, int y, int px, int py)
{
  int h = g.h;
  if (y > 0 && grid.wall(x, y - 1)) {
    line(px, py - h + 1, px, py + 1, white);
    line(px + 1, py - h, px + 1, py + 2, white);
    line(px + 2, py - h + 1, px + 2, py + 1, white);
  }
  if (y < 22 && grid.wall(x, y + 1)) {
    line(px, py + 1, px, py + 1 + h, white);
    line(px + 1, py, px + 1, py + 2 + h, white);
    line(px + 2, py + 1, px + 2, py + 1 + h, white);
  }
  if (x > 0 && grid.wall(x - 1, y)) {
    line(px + 1 - h, py, px + 1, py, white);
    line(px - h, py + 1, px + 2, py + 1, white);
    line(px + 1 - h, py + 2, px + 1, py + 2, white);
  }
  if (x < 22 && grid.wall(x + 1, y)) {
    line(px + 1, py, px + 1 + h, py, white);
    line(px, py + 1, px + 2 + h, py + 1, white);
    line(px + 1, py + 2, px + 1 + h, py + 2, white);
  }
}

// The sideways wander of trails and paved straight roads.
struct wander {
  // States 0..6 map to offsets 0, 0, 1, 1, 1, 2, 2. The start state 3 gives offset 1, which
  // centres the road on a0. Each step draws a 4-bit value: values 0..3 move the state down (5 goes
  // to 3 and 2 goes to 0), values 12..15 move it up (1 goes to 3 and 4 goes to 6), and other
  // values leave it unchanged. For example, 3 then 13 gives 4, and a further 14 gives 6, shifting
  // the road one pixel to a0 - 1.
  int state = 3;
  int offset() const { return state <= 1 ? 0 : state <= 4 ? 1 : 2; }
  void step(tesk_automap_sequence *seq)
  {
    int r = seq->next() & 15;
    if (r <= 3 && state > 0)
      state = state == 5 ? 3 : state == 2 ? 0 : state - 1;
    else if (state <= 5 && r >= 12)
      state = state == 1 ? 3 : state == 4 ? 6 : state + 1;
  }
};

// Straight roads join two on-road rooms across a wall that is not solid, running centre to centre.
// Horizontal segments are seeded with the XOR of the two room values. Vertical segments use (2 *
// upper) ^ lower. Both diagonals at a point share the seed 2 * NE ^ SW and are gated by the low
// and high corner values.
void painter::roads()
{
  int s = g.s;
  for (int x = 2; x <= 20; x += 2)
    for (int y = 1; y <= 21; y += 2)
      if (on_road(x - 1, y) && on_road(x + 1, y) && grid.wall(x, y) != TESK_WALL_SOLID)
        straight_road(g.centre(y), g.centre(x) - s, g.centre(x) + s, grid.at(x - 1, y).c[2] ^ grid.at(x + 1, y).c[2],
                      paved(x - 1, y) && paved(x + 1, y), true);
  for (int y = 2; y <= 20; y += 2)
    for (int x = 1; x <= 21; x += 2)
      if (on_road(x, y - 1) && on_road(x, y + 1) && grid.wall(x, y) != TESK_WALL_SOLID)
        straight_road(g.centre(x), g.centre(y) - s, g.centre(y) + s,
                      2 * grid.at(x, y - 1).c[2] ^ grid.at(x, y + 1).c[2], paved(x, y - 1) && paved(x, y + 1), false);
  for (int y = 2; y <= 20; y += 2)
    for (int x = 2; x <= 20; x += 2) {
      int value = grid.at(x, y).c[4];
      int seed = 2 * grid.at(x + 1, y - 1).c[2] ^ grid.at(x - 1, y + 1).c[2];
      int ax = g.corner(x) + 1, ay = g.corner(y) + 1;
      if ((value & 63) != 4 && on_road(x + 1, y - 1) && on_road(x - 1, y + 1))
        diagonal_road(ax, ay, seed, paved(x + 1, y - 1) && paved(x - 1, y + 1), true);
      if (((value >> 16) & 63) != 4 && on_road(x - 1, y - 1) && on_road(x + 1, y + 1))
        diagonal_road(ax, ay, seed, paved(x - 1, y - 1) && paved(x + 1, y + 1), false);
    }
}

// A straight segment along one axis: a0 is the road line across it, the
// segment runs from along0 to along1. Horizontal segments get one extra dark
// pixel before their start.
void painter::straight_road(int a0, int along0, int along1, int seed, bool paved_road, bool horizontal)
{
  auto put = [&](int along, int across, const tesk_color &c) {
    if (horizontal)
      pic->SetPixel(along, across, c);
    else
      pic->SetPixel(across, along, c);
  };
  seq.seed(seed);
  wander w;
  if (!paved_road) {
    for (int t = along0; t < along1; t++) {
      int across = (along0 + 1 < t && t < along1 - 2) ? a0 + 1 - w.offset() : a0;
      if (seq.next() & 0xf0)
        put(t, across, road_dark);
      w.step(&seq);
    }
    return;
  }
  if (horizontal)
    put(along0 - 1, a0, road_dark);
  for (int t = along0; t < along1; t++) {
    int across = a0 + 1 - w.offset();
    put(t, across - 1, road_light);
    put(t, across + 1, road_light);
    put(t, across, road_dark);
    w.step(&seq);
  }
  put(along1, a0 - 1, road_light);
  put(along1, a0 + 1, road_light);
  put(along1, a0, road_dark);
  put(along1 + 1, a0, road_dark);
}

// ax and ay are the point's centre, so ax - s and ax + s fall on the two rooms' centres. Each step
// sets a pixel on the diagonal plus one neighbour, chosen by the parity of next(), to thicken it.
// Paved roads add two light lines on either side.
void painter::diagonal_road(int ax, int ay, int seed, bool paved_road, bool ne_sw)
{
  int s = g.s;
  seq.seed(seed);
  if (ne_sw) {
    if (paved_road) {
      line(ax - s - 1, ay + s, ax + s, ay - s - 1, road_light);
      line(ax - s, ay + s + 1, ax + s + 1, ay - s, road_light);
    }
    for (int i = 0; i < 2 * s; i++) {
      pic->SetPixel(ax - s + i, ay + s - i, road_dark);
      if (seq.next() % 2 == 0)
        pic->SetPixel(ax - s + i + 1, ay + s - i, road_dark);
      else
        pic->SetPixel(ax - s + i, ay + s - i - 1, road_dark);
    }
    pic->SetPixel(ax + s, ay - s, road_dark);
    return;
  }
  if (paved_road) {
    line(ax + s + 1, ay + s, ax - s, ay - s - 1, road_light);
    line(ax + s, ay + s + 1, ax - s - 1, ay - s, road_light);
  }
  for (int i = 0; i < 2 * s; i++) {
    pic->SetPixel(ax + s - i, ay + s - i, road_dark);
    if (seq.next() % 2 == 0)
      pic->SetPixel(ax + s - i - 1, ay + s - i, road_dark);
    else
      pic->SetPixel(ax + s - i, ay + s - i - 1, road_dark);
  }
  pic->SetPixel(ax - s, ay - s, road_dark);
}

// sin and cos of k * 135 degrees, exact where the angle is a multiple of 90.
void star_point(int k, double *sine, double *cosine)
{
  // For k = 1..8 the angles run 135, 270, 45, 180, 315, 90, 225, 0. These are the eight points of
  // a star drawn in one stroke, ending back at the top.
  int a = k * 135 % 360;
  switch (a) {
    case 0: *sine = 0, *cosine = 1; return;
    case 90: *sine = 1, *cosine = 0; return;
    case 180: *sine = 0, *cosine = -1; return;
    case 270: *sine = -1, *cosine = 0; return;
    default: break;
  }
  double rad = a * 3.14159265358979323846 / 180.0;
  *sine = std::sin(rad);
  *cosine = std::cos(rad);
}

// A star replaces any stair arrows, because of the continue. Its path starts at (cx, cy - r) and
// closes there at k = 8. Stairs draw two-pixel-thick chevrons. With s = 10, r = 8 and t = 3, the
// up chevron runs from (cx, cy - 8) to (cx ± 3, cy - 5).
void painter::markers()
{
  int r = g.s - 2, t = g.s / 3;
  for (int y = 1; y < TESK_AUTOMAP_CELLS; y += 2)
    for (int x = 1; x < TESK_AUTOMAP_CELLS; x += 2) {
      if (!grid.room_present(x, y))
        continue;
      int flags = grid.at(x, y).c[1], cx = g.centre(x), cy = g.centre(y);
      if (flags & TESK_ROOM_STAR) {
        int lx = cx, ly = cy - r;
        for (int k = 1; k <= 8; k++) {
          double sine, cosine;
          star_point(k, &sine, &cosine);
          int nx = cx - (int)(r * sine), ny = cy - (int)(r * cosine);
          line(lx, ly, nx, ny, black);
          lx = nx, ly = ny;
        }
        continue;
      }
      if (flags & TESK_ROOM_UP)
        for (int d = 0; d < 2; d++) {
          line(cx, cy - r + d, cx - t, cy - r + t + d, black);
          line(cx, cy - r + d, cx + t, cy - r + t + d, black);
        }
      if (flags & TESK_ROOM_DOWN)
        for (int d = 0; d < 2; d++) {
          line(cx, cy + r - d, cx - t, cy + r - t - d, black);
          line(cx, cy + r - d, cx + t, cy + r - t - d, black);
        }
    }
}

// Drawn last, over everything else. A door on a wall gets one coloured line along the wall's
// middle. A solid wall gets three white lines, the middle one a pixel longer at each end. With s =
// 10 and x = 1, the line spans pixels 11 to 20.
void painter::wall_marks()
{
  int s = g.s;
  auto mark_color = [](int v) { return v == TESK_WALL_GREEN_DOOR ? door_green : door_red; };
  for (int y = 0; y < TESK_AUTOMAP_CELLS; y += 2)
    for (int x = 1; x < TESK_AUTOMAP_CELLS; x += 2) {
      int v = grid.at(x, y).c[4], ym = g.centre(y);
      if (v == TESK_WALL_GREEN_DOOR || v == TESK_WALL_RED_DOOR)
        line(s * x + 1, ym, s * x + s, ym, mark_color(v));
      else if (v == TESK_WALL_SOLID) {
        line(s * x + 1, ym - 1, s * x + s, ym - 1, white);
        line(s * x, ym, s * x + s + 1, ym, white);
        line(s * x + 1, ym + 1, s * x + s, ym + 1, white);
      }
    }
  for (int y = 1; y < TESK_AUTOMAP_CELLS; y += 2)
    for (int x = 0; x < TESK_AUTOMAP_CELLS; x += 2) {
      int v = grid.at(x, y).c[4], xm = g.centre(x);
      if (v == TESK_WALL_GREEN_DOOR || v == TESK_WALL_RED_DOOR)
        line(xm, s * y + 1, xm, s * y + s, mark_color(v));
      else if (v == TESK_WALL_SOLID) {
        line(xm - 1, s * y + 1, xm - 1, s * y + s, white);
        line(xm, s * y, xm, s * y + s + 1, white);
        line(xm + 1, s * y + 1, xm + 1, s * y + s, white);
      }
    }
}

}  // namespace

// Indices outside 1..34 get a fixed grey. Otherwise the override list wins, and failing that, dark
// is 85% and light is 120% (clamped) of the base. For example a base of (0, 192, 0) gives a dark
// of (0, 163, 0) and a light of (0, 230, 0).
tesk_terrain_colors tesk_automap_terrain(int index)
{
  if (index < 1 || index > 34)
    return tesk_terrain_colors{{64, 64, 64}, {54, 54, 54}, {76, 76, 76}};
  const tesk_color &b = terrain_base[index];
  for (const terrain_override &o : terrain_overrides)
    if (o.index == index)
      return tesk_terrain_colors{b, o.dark, o.light};
  return tesk_terrain_colors{b,
                             {b.r * 85 / 100, b.g * 85 / 100, b.b * 85 / 100},
                             {light_channel(b.r), light_channel(b.g), light_channel(b.b)}};
}

// The passes run in this order because each one paints over the ones before it. Roads lie over
// walls, and the markers and wall marks stay on top.
void tesk_automap_paint(tesk_bitmap *picture, const tesk_automap_grid &grid, int s)
{
  painter p{picture, grid, geometry(s), tesk_automap_sequence()};
  p.terrain();
  p.walls();
  p.roads();
  p.markers();
  p.wall_marks();
}
