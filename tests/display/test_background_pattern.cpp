// Main window background: the size rule, the painters' pixels and their
// repeatability, and where the logo link sits and what a click must hit.
#include <gtest/gtest.h>

#include <cstring>

#include "background_pattern.h"
#include "color_theme.h"
#include "draw_test_support.h"
#include "random.h"

namespace {

tesk_background_theme test_theme()
{
  tesk_background_theme t;
  t.colors[0] = tesk_color(250, 250, 10);
  t.colors[1] = tesk_color(120, 30, 200);
  t.colors[2] = tesk_color(20, 90, 40);
  return t;
}

bool same_pixels(const tesk_bitmap &a, const tesk_bitmap &b)
{
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         memcmp(a.GetData(), b.GetData(), (size_t)a.GetStride() * a.GetHeight()) == 0;
}

bool is(const draw_px &p, const tesk_color &c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

// Every pixel is black or one of the listed theme colours; counts non-black.
int check_colours(const tesk_bitmap &bm, std::initializer_list<tesk_color> allowed)
{
  int lit = 0;
  for (int y = 0; y < bm.GetHeight(); y++)
    for (int x = 0; x < bm.GetWidth(); x++) {
      draw_px p = px_at(bm, x, y);
      if (p.r == 0 && p.g == 0 && p.b == 0)
        continue;
      bool ok = false;
      for (const tesk_color &c : allowed)
        ok = ok || is(p, c);
      EXPECT_TRUE(ok) << "pixel " << x << "," << y << " " << p;
      if (!ok)
        return -1;
      lit++;
    }
  return lit;
}

} // namespace

TEST(BackgroundPattern, SizeGrowsInSteps)
{
  struct row {
    int client, built, expect;
  } rows[] = {
      {984, -1, 1024}, {728, -1, 768},      // first build of 984 x 728
      {1000, 1024, 1280}, {700, 768, 1024}, // the rule raises even a size that fits
      {1024, -1, 1280}, {0, -1, 256},       // an exact multiple grows by a step
      {255, -1, 256}, {256, 100, 512},
  };
  for (const row &r : rows)
    EXPECT_EQ(background_grown_size(r.client, r.built), r.expect) << r.client << " " << r.built;
}

TEST(BackgroundPattern, RebuildPlan)
{
  struct row {
    int cw, ch, bw, bh, have, force, changed;
    int rebuild, w, h;
  } rows[] = {
      {984, 728, -1, -1, 0, 0, 0, 1, 1024, 768},       // first build
      {1000, 700, 1024, 768, 1, 0, 0, 0, 0, 0},        // still covered: kept
      {1100, 700, 1024, 768, 1, 0, 0, 1, 1280, 1024},  // wider: both grow a step
      {1000, 700, 1024, 768, 1, 0, 1, 1, 1024, 768},   // theme changed: same size
      {1000, 700, 1024, 768, 1, 1, 0, 1, 1024, 768},   // forced: same size
      {500, 500, 1024, 768, 0, 0, 0, 1, 1280, 1024},   // no bitmap: the rule
  };
  for (const row &r : rows) {
    int w = 0, h = 0;
    EXPECT_EQ(background_plan(r.cw, r.ch, r.bw, r.bh, r.have, r.force, r.changed, &w, &h), r.rebuild)
        << r.cw << "x" << r.ch;
    EXPECT_EQ(w, r.w);
    EXPECT_EQ(h, r.h);
  }
  // A hundred theme switches leave the size where it was.
  int w = 1024, h = 768;
  for (int i = 0; i < 100; i++)
    background_plan(984, 728, w, h, 1, 1, 1, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
}

TEST(BackgroundPattern, SolidAndNone)
{
  tesk_background_theme theme = test_theme();
  tesk_bitmap bm(8, 8);
  tesk_random gen;
  paint_background(&bm, TESK_BG_SOLID, &gen, theme);
  EXPECT_TRUE(is(px_at(bm, 7, 7), theme.colors[2]));
  paint_background(&bm, TESK_BG_NONE, &gen, theme);
  EXPECT_TRUE(is(px_at(bm, 3, 3), tesk_color::black));
}

TEST(BackgroundPattern, MazesUseTheirColoursAndRepeat)
{
  tesk_background_theme theme = test_theme();
  struct row {
    int style;
    std::initializer_list<tesk_color> colours;
  } rows[] = {
      {TESK_BG_MAZE1, {theme.colors[1]}},
      {TESK_BG_MAZE2, {theme.colors[0], theme.colors[1]}},
      {TESK_BG_MAZE3, {theme.colors[0], theme.colors[1]}},
      {TESK_BG_BUBBLES, {theme.colors[0], theme.colors[1], theme.colors[2]}},
  };
  for (const row &r : rows) {
    tesk_bitmap a(64, 48), b(64, 48);
    tesk_random g1, g2;
    paint_background(&a, r.style, &g1, theme);
    // A generator that has been used before gives the same picture: every
    // row rewinds it.
    for (int i = 0; i < 17; i++)
      g2.next();
    paint_background(&b, r.style, &g2, theme);
    EXPECT_TRUE(same_pixels(a, b)) << "style " << r.style;
    EXPECT_GT(check_colours(a, r.colours), 0) << "style " << r.style;
  }
}

TEST(BackgroundPattern, UnknownStylePaintsMaze2)
{
  tesk_background_theme theme = test_theme();
  tesk_bitmap a(40, 40), b(40, 40);
  tesk_random g1, g2;
  paint_background(&a, 9, &g1, theme);
  paint_background(&b, TESK_BG_MAZE2, &g2, theme);
  EXPECT_TRUE(same_pixels(a, b));
}

TEST(BackgroundPattern, Maze1LinesFollowTheGenerator)
{
  // Each cell's line starts at its grid point, so every grid point that
  // lies inside the bitmap is lit.
  tesk_background_theme theme = test_theme();
  tesk_bitmap bm(30, 20);
  tesk_random gen;
  draw_background_maze1(&bm, 30, 20, &gen, theme);
  for (int y = 0; y < 20; y += 5)
    for (int x = 0; x < 30; x += 5)
      EXPECT_TRUE(is(px_at(bm, x, y), theme.colors[1])) << x << "," << y;
}

TEST(BackgroundPattern, BubblesAtHeightSixteenIsOneRowStartingLeftOfTheEdge)
{
  tesk_background_theme theme = test_theme();
  tesk_bitmap bm(64, 16);
  tesk_random gen;
  draw_background_bubbles(&bm, 64, 16, &gen, theme);
  EXPECT_GT(check_colours(bm, {theme.colors[0], theme.colors[1], theme.colors[2]}), 0);
  // Nothing for an empty height; no crash for a tall bitmap whose mix value wraps.
  tesk_bitmap empty(16, 1);
  draw_background_bubbles(&empty, 16, 0, &gen, theme);
  EXPECT_TRUE(is(px_at(empty, 0, 0), tesk_color::black));
  tesk_bitmap tall(4, 4096);
  draw_background_bubbles(&tall, 4, 4096, &gen, theme);
}

TEST(BackgroundPattern, LogoPlacesAndLinkEdges)
{
  // Link text 100 x 14, logo 172 x 43 in a 800 x 600 client area.
  tesk_logo_place p0 = place_logo(0, 800, 600, 100, 14, 172, 43);
  EXPECT_EQ(p0.link_width, 172);
  EXPECT_EQ(p0.link_height, 52);
  EXPECT_EQ(p0.logo_x, 800 - 86 - 86);
  EXPECT_EQ(p0.logo_y, 600 - 43 - 14 + 10);
  EXPECT_EQ(p0.text_x, 800 - 86 - 50);
  EXPECT_EQ(p0.text_y, 586);
  EXPECT_EQ(p0.link_x, 628);
  EXPECT_EQ(p0.link_y, 548);
  tesk_logo_place p1 = place_logo(1, 800, 600, 100, 14, 172, 43);
  EXPECT_EQ(p1.logo_x, 0);
  EXPECT_EQ(p1.link_x, 0);
  EXPECT_EQ(p1.link_y, 548);
  tesk_logo_place p2 = place_logo(2, 800, 600, 300, 14, 172, 43);
  EXPECT_EQ(p2.link_width, 300);
  EXPECT_EQ(p2.logo_x, 150 - 86);
  EXPECT_EQ(p2.logo_y, 0);
  EXPECT_EQ(p2.text_x, 0);
  EXPECT_EQ(p2.text_y, 38);
  EXPECT_EQ(p2.link_y, 0);
  // Strictly inside: the edges themselves miss.
  EXPECT_FALSE(logo_link_hit(p0, 628, 570));
  EXPECT_TRUE(logo_link_hit(p0, 629, 570));
  EXPECT_FALSE(logo_link_hit(p0, 800, 570));
  EXPECT_TRUE(logo_link_hit(p0, 799, 599));
  EXPECT_FALSE(logo_link_hit(p0, 700, 548));
}
