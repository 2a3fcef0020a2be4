// Pixels of the automap: terrain colours, wall and door marks, the star, the
// position marker, the compass, the pulse squares, the title bar, and the
// pointer rules of click-to-walk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "automap_picture.h"
#include "automap_renderer.h"
#include "automap_test_support.h"
#include "automap_title.h"
#include "color_theme.h"
#include "draw_test_support.h"
#include "vector_angle.h"

namespace {

bool is(const tesk_bitmap &bm, int x, int y, const tesk_color &c)
{
  // Compares red, green and blue only.
  draw_px p = px_at(bm, x, y);
  return p.r == c.r && p.g == c.g && p.b == c.b;
}

// Text is blended: allow one step per channel.
bool near(const tesk_bitmap &bm, int x, int y, const tesk_color &c)
{
  draw_px p = px_at(bm, x, y);
  return std::abs(p.r - c.r) <= 1 && std::abs(p.g - c.g) <= 1 && std::abs(p.b - c.b) <= 1;
}

// On failure, prints the coordinates and the pixel's actual value.
#define EXPECT_PX(bm, x, y, c) EXPECT_TRUE(is(bm, x, y, c)) << "(" << (x) << "," << (y) << ") is " << px_at(bm, x, y)

// A picture painted from grid at cell size s.
tesk_bitmap paint(const tesk_automap_grid &grid, int s)
{
  // The picture is 23 cells of s pixels plus one extra pixel. It starts black, so any pixel left
  // unpainted stays black.
  tesk_bitmap pic(23 * s + 1, 23 * s + 1);
  pic.Clear(tesk_color::black);
  tesk_automap_paint(&pic, grid, s);
  return pic;
}

bool same_pixels(const tesk_bitmap &a, const tesk_bitmap &b)
{
  // Compares whole rows by stride, padding bytes included.
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         memcmp(a.GetData(), b.GetData(), (size_t)a.GetStride() * a.GetHeight()) == 0;
}

// A renderer showing grid (no slide).
struct shown_map {
  recording_host host;
  tesk_automap_renderer r;
  tesk_bitmap view;
  // The view is square, with its size taken from the renderer.
  shown_map(const tesk_automap_grid &grid, int s) : r(&host, &host, s), view(r.view_size(), r.view_size())
  {
    std::string text = automap_payload('I', grid);
    // Feeds the grid to the renderer as an update with scroll letter 'I'.
    r.receive_map_data(text.data(), (int)text.size());
  }
  const tesk_bitmap &compose()
  {
    r.compose(&view, nullptr);
    return view;
  }
};

TEST(AutomapPicture, TerrainColours)
{
  const struct {
    int index;
    tesk_color base, dark, light;
  } rows[] = {
      {0, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},          {35, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},
      {-1, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},         {2, {128, 90, 34}, {108, 76, 28}, {153, 108, 40}},
      {9, {240, 240, 32}, {204, 204, 27}, {255, 255, 38}},    {19, {0, 240, 240}, {0, 192, 240}, {128, 255, 255}},
      {23, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},                  {24, {216, 216, 216}, {192, 255, 255}, {216, 255, 255}},
      {25, {255, 32, 0}, {224, 0, 0}, {255, 160, 0}},         {31, {255, 255, 255}, {216, 216, 216}, {255, 255, 255}},
      {34, {0, 96, 0}, {0, 81, 0}, {0, 115, 0}},
  };
  for (auto &row : rows) {
    // Indices 0, 35 and -1 all give the same grey set.
    tesk_terrain_colors c = tesk_automap_terrain(row.index);
    EXPECT_EQ(row.base, c.base) << row.index;
    EXPECT_EQ(row.dark, c.dark) << row.index;
    EXPECT_EQ(row.light, c.light) << row.index;
  }
}

TEST(AutomapPicture, RoomIsFilledWithItsTerrainAndSpeckles)
{
  for (int terrain : {5, 0, 35}) {
    tesk_automap_grid g = empty_grid();
    put_room(&g, 11, 11, terrain, 0, 77);
    // At size 9 the room at (11, 11) is centred at 9*11 + 4 + 1 = 104. The checked 9x9 square
    // holds 81 pixels, and each must be one of the three terrain colours.
    int s = 9, h = 4, cx = 9 * 11 + h + 1;
    tesk_bitmap pic = paint(g, s);
    tesk_terrain_colors c = tesk_automap_terrain(terrain);
    int base = 0, dark = 0, light = 0;
    for (int y = cx - h; y <= cx + h; y++)
      for (int x = cx - h; x <= cx + h; x++) {
        base += is(pic, x, y, c.base);
        dark += is(pic, x, y, c.dark);
        light += is(pic, x, y, c.light);
      }
    EXPECT_EQ(81, base + dark + light) << terrain;
    EXPECT_GT(dark, 0) << terrain;
    EXPECT_GT(light, 0) << terrain;
    EXPECT_PX(pic, 0, 0, tesk_color::black);
  }
}

tesk_automap_grid busy_grid(int seed)
{
  tesk_automap_grid g = empty_grid();
  int n = 0;
  // Places rooms on odd cells where (x + 3y) % 5 is nonzero. Each room's value is seed + n, so two
  // seeds differ only in room values.
  for (int y = 1; y < 23; y += 2)
    for (int x = 1; x < 23; x += 2)
      if ((x + 3 * y) % 5) {
        n++;
        put_room(&g, x, y, n % 36, (n % 3) ? 2 : 4 | (n % 7 == 0), seed + n);
      }
  // Odd-sum slots get (x*y) % 6 as a wall value. Even-even corners get two halves packed low and
  // high.
  for (int y = 0; y < 23; y++)
    for (int x = 0; x < 23; x++)
      if ((x + y) % 2)
        g.at(x, y).c[4] = (x * y) % 6;
      else if (x % 2 == 0)
        g.at(x, y).c[4] = (x % 5) | ((y % 5) << 16);
  return g;
}

TEST(AutomapPicture, SameDataDrawsTheSamePicture)
{
  for (int s : {5, 9, 13}) {
    tesk_bitmap a = paint(busy_grid(100), s);
    tesk_bitmap b = paint(busy_grid(100), s);
    EXPECT_TRUE(same_pixels(a, b)) << s;
    tesk_bitmap c = paint(busy_grid(200), s);
    // Because the grids differ only in room values, any pixel difference comes from those values.
    EXPECT_FALSE(same_pixels(a, c)) << "room values seed the texture, at " << s;
  }
}

TEST(AutomapPicture, WallMarksInTheMiddleOfEachWall)
{
  const tesk_color green(0, 128, 0), red(192, 0, 0);
  int s = 9, h = 4;
  for (int value : {2, 3, 4, 7}) {
    tesk_automap_grid g = empty_grid();
    g.at(11, 12).c[4] = value;  // horizontal wall slot
    g.at(14, 11).c[4] = value;  // vertical wall slot
    tesk_bitmap pic = paint(g, s);
    // The horizontal wall's row is 9*12 + 5 = 113 and its middle column is 104. The vertical wall
    // sits at column 131.
    int ym = s * 12 + h + 1, xm = s * 14 + h + 1;
    int mid_h = s * 11 + h + 1, mid_v = s * 11 + h + 1;
    // Value 2 marks green, 3 red, 4 white and 7 black. Only 4 also whitens the pixels on both
    // sides across the wall.
    tesk_color expect = value == 2 ? green : value == 3 ? red : value == 4 ? tesk_color::white : tesk_color::black;
    EXPECT_PX(pic, mid_h, ym, expect);
    EXPECT_PX(pic, xm, mid_v, expect);
    bool solid = value == 4;
    EXPECT_EQ(solid, is(pic, mid_h, ym - 1, tesk_color::white)) << value;
    EXPECT_EQ(solid, is(pic, mid_h, ym + 1, tesk_color::white)) << value;
    EXPECT_EQ(solid, is(pic, xm - 1, mid_v, tesk_color::white)) << value;
    EXPECT_EQ(solid, is(pic, xm + 1, mid_v, tesk_color::white)) << value;
    // The half-walls from both corners reach towards the middle.
    EXPECT_PX(pic, s * 10 + h + 1, ym, tesk_color::white);
    EXPECT_PX(pic, s * 12 + h + 1, ym, tesk_color::white);
  }
}

TEST(AutomapPicture, DiagonalDoorMarkAtTheSmallestSize)
{
  // Cell size 5: h = 2, q = 1; block 1's mark is one pixel and one short line.
  const struct {
    int value;
    tesk_color mark;
  } rows[] = {{2, {0, 128, 0}}, {3, {192, 0, 0}}};
  for (auto &row : rows) {
    tesk_automap_grid g = empty_grid();
    // Terrain 23 is black, so the rooms at (9, 9) and (11, 11) show no colour of their own around
    // the corner slot (10, 10).
    put_room(&g, 9, 9, 23, 0, 1);
    put_room(&g, 11, 11, 23, 0, 2);
    g.at(10, 10).c[4] = row.value;
    tesk_bitmap pic = paint(g, 5);
    // px = 52. The mark covers (53,53), (54,53) and (53,54), but not (52,53) or (54,54).
    int px = 5 * 10 + 2, py = px;
    EXPECT_PX(pic, px + 1, py + 1, row.mark);
    EXPECT_PX(pic, px + 2, py + 1, row.mark);
    EXPECT_PX(pic, px + 1, py + 2, row.mark);
    EXPECT_FALSE(is(pic, px, py + 1, row.mark));
    EXPECT_FALSE(is(pic, px + 2, py + 2, row.mark));
    // With a wall-less room on one side the passage is open: no mark.
    put_room(&g, 11, 9, 23, 0, 3);
    tesk_bitmap open = paint(g, 5);
    EXPECT_FALSE(is(open, px + 1, py + 1, row.mark));
  }
}

TEST(AutomapPicture, StarPointsLandExactlyAtRightAngles)
{
  tesk_automap_grid g = empty_grid();
  put_room(&g, 11, 11, 31, TESK_ROOM_STAR | TESK_ROOM_UP, 5);
  for (int s : {7, 9, 13, 21}) {
    tesk_bitmap pic = paint(g, s);
    // At s = 9: centre 104, reach 7. Each point must be black, and the pixel one step beyond the
    // west point must not be.
    int c = s * 11 + s / 2 + 1, r = s - 2;
    EXPECT_PX(pic, c, c - r, tesk_color::black);
    EXPECT_PX(pic, c + r, c, tesk_color::black);
    EXPECT_PX(pic, c, c + r, tesk_color::black);
    EXPECT_PX(pic, c - r, c, tesk_color::black) << "at " << s;
    EXPECT_FALSE(is(pic, c - r - 1, c, tesk_color::black));
  }
}

TEST(AutomapPicture, ChevronsForUpAndDown)
{
  tesk_automap_grid g = empty_grid();
  put_room(&g, 11, 11, 31, TESK_ROOM_UP | TESK_ROOM_DOWN, 5);
  // At s = 9 the room centre is 104. The checks are (101, 100 + d) and (107, 108 - d) for d = 0
  // and 1.
  int s = 9, c = 9 * 11 + 5, r = 7, t = 3;
  tesk_bitmap pic = paint(g, s);
  for (int d = 0; d < 2; d++) {
    EXPECT_PX(pic, c - t, c - r + t + d, tesk_color::black);
    EXPECT_PX(pic, c + t, c + r - t - d, tesk_color::black);
  }
}

TEST(AutomapPicture, RoadsJoinRoadRoomsUnlessASolidWallIsBetween)
{
  const tesk_color dark(92, 51, 23), light(131, 90, 34);
  int s = 9, y0 = s * 11 + 5;
  for (int wall : {0, 4}) {
    tesk_automap_grid g = empty_grid();
    put_room(&g, 9, 11, 23, TESK_ROOM_PAVED, 1);
    put_room(&g, 11, 11, 23, TESK_ROOM_PAVED, 2);
    g.at(10, 11).c[4] = wall;
    tesk_bitmap pic = paint(g, s);
    // The paved road's ends do not wander.
    int xs = s * 10 + 5 - s, xe = s * 10 + 5 + s;
    // The road runs from x = 86 to x = 104 on row 104. Dark pixels just outside both ends, and a
    // light pixel above the east end, appear only without a solid wall.
    EXPECT_EQ(wall == 0, is(pic, xs - 1, y0, dark));
    EXPECT_EQ(wall == 0, is(pic, xe + 1, y0, dark));
    EXPECT_EQ(wall == 0, is(pic, xe, y0 - 1, light));
  }
}

TEST(AutomapView, MarkerColourFollowsTheCentreRoom)
{
  const struct {
    int terrain;
    bool room;
    tesk_color marker;
  } rows[] = {{31, true, {0, 0, 0}}, {5, true, {255, 255, 255}}, {25, true, {0, 255, 255}},
              {24, true, {0, 0, 0}}, {5, false, {255, 255, 255}}};
  for (auto &row : rows) {
    tesk_automap_grid g = empty_grid();
    if (row.room)
      put_room(&g, 11, 11, row.terrain, 0, 9);
    shown_map m(g, 9);
    const tesk_bitmap &v = m.compose();
    // Samples the marker 4 pixels above the centre and 3 to its right.
    int c = v.GetWidth() / 2, mm = 4;
    EXPECT_PX(v, c, c - mm, row.marker);
    EXPECT_PX(v, c + mm - 1, c, row.marker);
  }
}

TEST(AutomapView, PictureFollowsTheSlideOffset)
{
  const struct {
    int dx, dy;
  } rows[] = {{18, 0}, {0, -18}, {-6, 6}};
  for (auto &row : rows) {
    shown_map m(busy_grid(5), 9);
    tesk_bitmap still = m.compose();
    m.r.dx = row.dx;
    m.r.dy = row.dy;
    const tesk_bitmap &moved = m.compose();
    int v = moved.GetWidth(), c = v / 2, differ = 0;
    // The picture is drawn displaced by (-dx, -dy); the marker stays at the centre.
    for (int y = 20; y < v - 20; y++)
      for (int x = 20; x < v - 20; x++) {
        // Skips pixels within 5 of the centre, in both the moved and the still picture, since the
        // marker is drawn there in each.
        if (std::abs(x - c) <= 5 && std::abs(y - c) <= 5)
          continue;
        if (std::abs(x + row.dx - c) <= 5 && std::abs(y + row.dy - c) <= 5)
          continue;
        differ += !(px_at(moved, x, y) == px_at(still, x + row.dx, y + row.dy));
      }
    EXPECT_EQ(0, differ) << row.dx << "," << row.dy;
  }
}

TEST(AutomapView, BlackWhileLoggedOut)
{
  recording_host host;
  host.login = 0;
  tesk_automap_renderer r(&host, &host, 9);
  std::string text = automap_payload('I', busy_grid(1));
  r.receive_map_data(text.data(), (int)text.size());
  // The stored picture stays black after data arrives.
  tesk_bitmap black(r.picture->GetWidth(), r.picture->GetHeight());
  black.Clear(tesk_color::black);
  EXPECT_TRUE(same_pixels(black, *r.picture));
  tesk_bitmap view(r.view_size(), r.view_size());
  view.Clear(tesk_color::white);
  r.mouse_inside = 1;
  // The pointer is inside, where the compass would otherwise be drawn, yet the whole view must
  // still be black.
  r.compose(&view, nullptr);
  tesk_bitmap black_view(r.view_size(), r.view_size());
  black_view.Clear(tesk_color::black);
  EXPECT_TRUE(same_pixels(black_view, view));
}

TEST(AutomapView, PulseShowsThreeSquaresInsteadOfTheMap)
{
  tesk_automap_grid g = busy_grid(3);
  shown_map m(g, 9);
  m.r.pulse = 2;
  const tesk_bitmap &v = m.compose();
  // a and b lie 18 pixels either side of the centre. Three white steps run from a, while (a+3,
  // a+3) and the centre stay black. busy_grid(3) has a room at (11, 11), so a black centre means
  // the map is not drawn.
  int c = v.GetWidth() / 2, a = c - 18, b = c + 18;
  for (int i = 0; i < 3; i++) {
    EXPECT_PX(v, a + i, a + i, tesk_color::white);
    EXPECT_PX(v, b - i + 1, b - i, tesk_color::white);
    EXPECT_PX(v, b - i, b - i + 1, tesk_color::white);
  }
  EXPECT_PX(v, a + 3, a + 3, tesk_color::black);
  EXPECT_PX(v, c, c, tesk_color::black);
}

TEST(AutomapView, CompassColoursLitAndHovered)
{
  // Cell size 9: view 165, north arrow at (82, 15), unit 3; (82, 9) lies in its head.
  const struct {
    int exits, hover;
    tesk_color fill, outline;
  } rows[] = {{0, 0, {32, 32, 32}, {96, 96, 96}},
              {1, 0, {32, 64, 32}, {255, 255, 255}},
              {0, 7, {64, 32, 32}, {128, 128, 128}},
              {1 | 16, 7, {64, 160, 64}, {255, 255, 255}},
              {2 | 4 | 8, 3, {32, 32, 32}, {96, 96, 96}}};
  // Exit bit 1 lights north, and hover 7 is north. The row with bits 2|4|8 and hover 3 shows north
  // as plain.
  for (auto &row : rows) {
    shown_map m(empty_grid(), 9);
    m.r.mouse_inside = 1;
    m.r.exits = row.exits;
    m.r.hover = row.hover;
    const tesk_bitmap &v = m.compose();
    EXPECT_PX(v, 82, 9, row.fill);
    EXPECT_PX(v, 82, 3, row.outline);
    EXPECT_PX(v, 82, 1, tesk_color::black) << "halo";
  }
  shown_map m(empty_grid(), 9);
  m.r.exits = 1;
  EXPECT_PX(m.compose(), 82, 9, tesk_color::black) << "no compass while the pointer is away";
}

TEST(AutomapView, DirectionUnderThePointer)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);  // view 165, centre 82
  // Pins the angle values that rows near sector edges depend on, such as (138, 26) against (138,
  // 27).
  ASSERT_EQ(22, tesk_vector_angle(50, 20));
  ASSERT_EQ(23, tesk_vector_angle(40, 17));
  const struct {
    int x, y, direction;
  } rows[] = {
      {82, 82, 0},    {92, 92, 0},    {72, 72, 0},    {93, 82, 1},     {82, 93, 3},      {82, 10, 7},
      {10, 82, 5},    {0, 0, 6},      {0, 164, 4},    {164, 164, 9},   {138, 138, 9},    {164, 0, 10},
      {138, 26, 10},  {138, 27, 8},   {138, 82, 1},   {137, 137, 2},   {132, 102, 1},    {122, 99, 2},
      {132, 62, 1},   {122, 65, 8},
  };
  // Inside the centre square the direction is 0. Along the diagonals, the bottom-right corner
  // gives 9 and the top-right gives 10.
  for (auto &row : rows)
    EXPECT_EQ(row.direction, r.direction_at(row.x, row.y)) << row.x << "," << row.y;
}

TEST(AutomapView, ClicksWalkOnlyOnADirectionAndWhileLoggedIn)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  EXPECT_TRUE(r.on_mouse(TESK_MAP_MOUSE_ENTER, 82, 10));
  EXPECT_EQ(1, r.mouse_inside);
  EXPECT_EQ(7, r.hover);
  EXPECT_FALSE(r.on_mouse(TESK_MAP_MOUSE_OTHER, 83, 10)) << "same direction: no redraw";
  EXPECT_TRUE(r.on_mouse(TESK_MAP_MOUSE_OTHER, 150, 150));
  EXPECT_EQ(9, r.hover);
  r.on_mouse(TESK_MAP_MOUSE_LEFT_DOWN, 82, 10);
  // A click at the centre (direction 0) walks nowhere, so five clicks give four walks.
  r.on_mouse(TESK_MAP_MOUSE_LEFT_DOWN, 82, 82);
  r.on_mouse(TESK_MAP_MOUSE_LEFT_DOWN, 160, 160);
  r.on_mouse(TESK_MAP_MOUSE_LEFT_DOWN, 160, 5);
  r.on_mouse(TESK_MAP_MOUSE_LEFT_DOWN, 5, 5);
  EXPECT_EQ((std::vector<std::string>{"north", "down", "up", "northwest"}), host.walks);
  EXPECT_TRUE(r.on_mouse(TESK_MAP_MOUSE_LEAVE, 200, 82));
  EXPECT_EQ(0, r.mouse_inside);
  // After host.login is set to 1, a click returns false and adds no walk.
  host.login = 1;
  EXPECT_FALSE(r.on_mouse(TESK_MAP_MOUSE_LEFT_DOWN, 82, 10));
  EXPECT_EQ(4u, host.walks.size());
  const char *words[] = {nullptr, "east", "southeast", "south", "southwest", "west", "northwest",
                         "north", "northeast", "down", "up", nullptr};
  // Index 0 and index 11 both give a null word.
  for (int n = 0; n <= 11; n++)
    EXPECT_STREQ(words[n], tesk_automap_direction_word(n)) << n;
}

TEST(AutomapTitle, OutlineAndTitlePerTheme)
{
  create_color_themes();
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 10));
  for (int id : {0, 1, 2, 40, 90}) {
    tesk_color theme = find_button_theme(id)->colors[TESK_THEME_AUTOMAP_OUTLINE];
    tesk_bitmap panel(95, 116);
    panel.Clear(tesk_color::grey);
    // On a 95x116 grey panel, outline pixels take the theme colour, the four corners and the inner
    // points (1, 1) and (93, 20) stay black, and the middle stays grey.
    tesk_automap_draw_title(&panel, font.get(), tesk_automap_title{0, 0, "Town", theme});
    for (auto p : {std::make_pair(5, 0), {0, 5}, {94, 50}, {50, 115}, {50, 21}, {1, 21}})
      EXPECT_PX(panel, p.first, p.second, theme);
    for (auto p : {std::make_pair(0, 0), {94, 0}, {0, 115}, {94, 115}})
      EXPECT_PX(panel, p.first, p.second, tesk_color::black);
    EXPECT_PX(panel, 1, 1, tesk_color::black);
    EXPECT_PX(panel, 93, 20, tesk_color::black);
    EXPECT_PX(panel, 50, 50, tesk_color::grey) << "the map area is left alone";
  }
  EXPECT_EQ(tesk_color::white, tesk_automap_outline_color(tesk_color::red, 3));
  EXPECT_EQ(tesk_color::black, tesk_automap_outline_color(tesk_color::red, 16));
  EXPECT_EQ(tesk_color::red, tesk_automap_outline_color(tesk_color::red, 0));
}

TEST(AutomapTitle, TextPerLoginAndCombat)
{
  // Glyphs 6 x 10: "Combat!" is 42 wide, so the row is 6 and the column w / 2 - 21, at least 5.
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 10));
  const struct {
    int width, logged_in, combat;
    int x;
    tesk_color color;
  } rows[] = {{95, 0, 0, 26, {255, 255, 255}},  {95, 1, 1, 26, {255, 128, 128}}, {95, 1, 0, 4, {255, 255, 255}},
              {30, 1, 1, 5, {255, 128, 128}},   {30, 0, 1, 5, {255, 255, 255}},  {239, 1, 1, 98, {255, 128, 128}}};
  for (auto &row : rows) {
    tesk_bitmap panel(row.width, 60);
    tesk_automap_draw_title(&panel, font.get(), tesk_automap_title{row.logged_in, row.combat, "Town", tesk_color::red});
    EXPECT_TRUE(near(panel, row.x, 8, row.color)) << px_at(panel, row.x, 8) << row.width << "/" << row.logged_in << row.combat;
    // The pixel left of the start is black, so the text begins exactly at x.
    EXPECT_PX(panel, row.x - 1, 8, tesk_color::black) << row.width << "/" << row.logged_in << row.combat;
  }
}

}  // namespace
