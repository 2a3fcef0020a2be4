// Sky picture over plain bitmaps: colours by minute for clear and overcast
// skies, the hidden sky, stars from a seeded generator only in the top half at
// night, sun and moon discs, the dawn and dusk glow, tooltips, and pictures
// of any size and minute staying inside the bitmap.
#include <gtest/gtest.h>

#include <climits>

#include "draw_test_support.h"
#include "random.h"
#include "sky_picture.h"
#include "status_bar_core.h"

namespace {

struct seeded_stars {
  tesk_sky_stars stars;
  explicit seeded_stars(int seed = 7)
  {
    tesk_random gen;
    gen.seed(seed);
    tesk_sky_make_stars(&stars, &gen);
  }
};

// Stars that all lie below the picture.
tesk_sky_stars stars_out_of_view()
{
  tesk_sky_stars stars;
  for (int i = 0; i < TESK_SKY_STAR_COUNT; i++) {
    stars.x[i] = 0.25;
    stars.y[i] = 0.9;
    stars.red[i] = stars.green[i] = stars.blue[i] = 255;
  }
  return stars;
}

tesk_bitmap sky_at(int w, int h, tesk_sky_state state, const tesk_sky_stars &stars)
{
  tesk_bitmap bm(w, h);
  tesk_sky_render(&bm, w, h, state, stars);
  return bm;
}

draw_px rgb(int r, int g, int b) { return draw_px{r, g, b, 255}; }

TEST(SkyPicture, NoonColourClearOutdoorsAndDimOtherwise)
{
  seeded_stars s;
  struct {
    int outdoors, overcast;
    draw_px expected;
  } cases[] = {
      {1, 0, rgb(85, 170, 255)},
      {1, 1, rgb(69, 138, 208)},
      {0, 0, rgb(69, 138, 208)},
      {0, 1, rgb(69, 138, 208)},
  };
  for (auto &c : cases) {
    tesk_bitmap bm = sky_at(200, 20, tesk_sky_state{c.outdoors, 1, c.overcast, 0, 720}, s.stars);
    // Away from the sun (x 85) and the edge lines; the moon is out of view.
    for (int x : {2, 50, 120, 197})
      for (int y : {0, 10, 19})
        EXPECT_EQ(px_at(bm, x, y), c.expected) << c.outdoors << c.overcast << " at " << x << "," << y;
  }
}

TEST(SkyPicture, DaylightFollowsTheMinute)
{
  tesk_sky_stars none = stars_out_of_view();
  // Blue channel = daylight level I, clear and outdoors (D 255); away from glow.
  struct {
    int minute, level;
  } cases[] = {{0, 0}, {359, 0}, {360, 0}, {397, 125}, {434, 251}, {435, 255}, {1124, 255}, {1125, 255},
               {1162, 129}, {1199, 3}, {1200, 0}, {1439, 0}};
  for (auto &c : cases) {
    tesk_bitmap bm = sky_at(400, 10, tesk_sky_state{1, 1, 0, 0, c.minute}, none);
    // Row 9 is below the sun and moon discs; column 200 is clear of the glow bands.
    EXPECT_EQ(px_at(bm, 200, 9), rgb(c.level / 3, 2 * c.level / 3, c.level)) << c.minute;
  }
}

TEST(SkyPicture, HiddenSkyIsBlackWithGreyEdges)
{
  seeded_stars s;
  tesk_bitmap bm = sky_at(30, 12, tesk_sky_state{1, 0, 0, 0, 0}, s.stars);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 30; x++) {
      draw_px want = (x == 0 || x == 29) ? rgb(160, 160, 160) : rgb(0, 0, 0);
      ASSERT_EQ(px_at(bm, x, y), want) << x << "," << y;
    }
}

TEST(SkyPicture, SeededStarsRepeatAndKeepTheirColourRanges)
{
  seeded_stars a(11), b(11), c(12);
  EXPECT_EQ(0, memcmp(&a.stars, &b.stars, sizeof a.stars));
  EXPECT_NE(0, memcmp(&a.stars, &c.stars, sizeof a.stars));
  int bluish = 0;
  for (int i = 0; i < TESK_SKY_STAR_COUNT; i++) {
    const tesk_sky_stars &t = a.stars;
    ASSERT_GE(t.x[i], 0.0);
    ASSERT_LT(t.x[i], 1.0);
    int top = t.blue[i] >= t.red[i] ? t.blue[i] : t.red[i];
    ASSERT_GE(top, 192);
    ASSERT_LE(top, 255);
    if (t.blue[i] >= t.green[i] && t.green[i] >= t.red[i] && t.blue[i] > t.red[i])
      bluish++;
    else
      EXPECT_TRUE(t.red[i] >= t.green[i] && t.green[i] >= t.blue[i]) << i;
  }
  // Three in four are bluish.
  EXPECT_GT(bluish, 120);
  EXPECT_LT(bluish, 180);
}

TEST(SkyPicture, OnlyTheUpperHalfOfTheStarFieldIsSeenAtNight)
{
  seeded_stars s(3);
  const int W = 200, H = 20;
  tesk_bitmap bm = sky_at(W, H, tesk_sky_state{1, 1, 0, 0, 0}, s.stars);
  // The star field is twice the picture's height: only stars with y below one
  // half land in it, spread over all of its rows. Minute 0: the moon is at
  // x = 200 * 612 / 1440 = 85, radius 5.
  int lit = 0, lit_low = 0;
  for (int y = 0; y < H; y++)
    for (int x = 1; x < W - 1; x++) {
      if ((x >= 79 && x <= 91) || px_at(bm, x, y) == rgb(0, 0, 0))
        continue;
      bool from_star = false;
      for (int i = 0; i < TESK_SKY_STAR_COUNT; i++)
        from_star |= s.stars.y[i] < 0.5 && (int)(s.stars.x[i] * W * 2) == x && (int)(s.stars.y[i] * H * 2) == y;
      ASSERT_TRUE(from_star) << x << "," << y;
      lit++;
      lit_low += y >= H / 2;
    }
  EXPECT_GT(lit, 20);
  EXPECT_GT(lit_low, 5);
  // Each star in view is drawn in its own colour at full brightness (clear, outdoors).
  for (int i = 0; i < TESK_SKY_STAR_COUNT; i++) {
    int x = (int)(s.stars.x[i] * W * 2), y = (int)(s.stars.y[i] * H * 2);
    if (x < 1 || x >= W - 1 || y >= H || (x >= 79 && x <= 91))
      continue;
    bool later = false;  // a later star on the same pixel wins
    for (int j = i + 1; j < TESK_SKY_STAR_COUNT; j++)
      later |= (int)(s.stars.x[j] * W * 2) == x && (int)(s.stars.y[j] * H * 2) == y;
    if (!later) {
      EXPECT_EQ(px_at(bm, x, y), rgb(s.stars.red[i], s.stars.green[i], s.stars.blue[i])) << i;
    }
  }
  // Overcast nights show the stars at half of the dim brightness.
  tesk_bitmap dim = sky_at(W, H, tesk_sky_state{1, 1, 1, 0, 0}, s.stars);
  for (int i = 0; i < TESK_SKY_STAR_COUNT; i++) {
    int x = (int)(s.stars.x[i] * W * 2), y = (int)(s.stars.y[i] * H * 2);
    if (x < 1 || x >= W - 1 || y >= H || (x >= 79 && x <= 91))
      continue;
    draw_px p = px_at(dim, x, y);
    EXPECT_LE(p.r, 128);
    EXPECT_LE(p.b, 128);
  }
}

TEST(SkyPicture, SunAndMoonDiscs)
{
  seeded_stars s;
  const int W = 200, H = 20;  // discs of radius 4 inside a rim of radius 5
  struct {
    int minute, overcast, centre_x;
    draw_px face, rim;
  } cases[] = {
      // Noon: the sun at 200 + 285 - 400 = 85.
      {720, 0, 85, rgb(255, 255, 255), rgb(255, 255, 0)},
      {720, 1, 85, rgb(224, 224, 224), rgb(208, 208, 208)},
      // Midnight: the moon at 85.
      {0, 0, 85, rgb(255, 255, 255), rgb(192, 192, 192)},
      {0, 1, 85, rgb(192, 192, 192), rgb(128, 128, 128)},
  };
  for (auto &c : cases) {
    tesk_bitmap bm = sky_at(W, H, tesk_sky_state{1, 1, c.overcast, 0, c.minute}, s.stars);
    EXPECT_EQ(px_at(bm, c.centre_x, H / 2), c.face) << c.minute << c.overcast;
    EXPECT_EQ(px_at(bm, c.centre_x + 4, H / 2), c.face);
    EXPECT_EQ(px_at(bm, c.centre_x + 5, H / 2), c.rim);
    EXPECT_EQ(px_at(bm, c.centre_x - 5, H / 2), c.rim);
    EXPECT_EQ(px_at(bm, c.centre_x, H / 2 - 5), c.rim);
  }
}

TEST(SkyPicture, DawnAndDuskGlowAtTheirEnds)
{
  seeded_stars s;
  const int W = 160, H = 8;
  // Minute 400: I = 136, sky (45, 90, 136); glow g = 238 -> (238, 119, 136).
  tesk_bitmap dawn = sky_at(W, H, tesk_sky_state{1, 1, 0, 0, 400}, s.stars);
  EXPECT_GT(px_at(dawn, 1, H - 1).r, 200);
  EXPECT_EQ(px_at(dawn, W / 8 + 1, H - 1), rgb(45, 90, 136));
  EXPECT_EQ(px_at(dawn, W - 2, H - 1), rgb(45, 90, 136));
  // Minute 1150: I = 170, sky (56, 113, 170); glow g = 226 -> (226, 113, 170).
  tesk_bitmap dusk = sky_at(W, H, tesk_sky_state{1, 1, 0, 0, 1150}, s.stars);
  EXPECT_GT(px_at(dusk, W - 2, H - 1).r, 180);
  EXPECT_EQ(px_at(dusk, W - W / 8 - 2, H - 1), rgb(56, 113, 170));
  EXPECT_EQ(px_at(dusk, 1, H - 1), rgb(56, 113, 170));
  // The edges are white lines while the sky is in view.
  EXPECT_EQ(px_at(dusk, 0, 3), rgb(255, 255, 255));
  EXPECT_EQ(px_at(dusk, W - 1, 3), rgb(255, 255, 255));
}

TEST(SkyPicture, AnySizeAndMinuteStaysInsideTheBitmap)
{
  seeded_stars s;
  draw_log_recorder log;
  for (int w : {1, 2, 7, 64})
    for (int h : {1, 2, 5, 19})
      for (int minute : {INT_MIN, -1, 0, 340, 700, 1100, 1439, 1440, 5000, INT_MAX})
        for (int flags = 0; flags < 8; flags++) {
          tesk_bitmap bm(w, h);
          tesk_sky_render(&bm, w, h, tesk_sky_state{flags & 1, (flags >> 1) & 1, flags >> 2, 0, minute}, s.stars);
        }
  EXPECT_EQ(log.count(), 0u);
}

TEST(SkyPicture, TooltipsAndFlagsFromSkystate)
{
  struct {
    const char *payload;
    int outdoors, visible, overcast;
    const char *tooltip;
  } cases[] = {
      {"110 1 720 noon", 1, 1, 0, "The sky is clear."},
      {"111 1 720 noon", 1, 1, 1, "It is cloudy and overcast."},
      {"010 1 720 noon", 0, 1, 0, "You can see the clear sky from here."},
      {"011 1 720 noon", 0, 1, 1, "You can see the overcast sky from here."},
      {"0 1 720 noon", 0, 0, 0, "You can't see the sky from here."},
      {"1 1 720", 1, 0, 0, "You can't see the sky from here."},
      {"11 1 720", 1, 1, 0, "The sky is clear."},
      {"1x1 1 720", 1, 0, 0, "You can't see the sky from here."},
      {"x 1 720", 0, 0, 0, "You can't see the sky from here."},
      };
  for (auto &c : cases) {
    tesk_skystate st;
    ASSERT_EQ(tesk_skystate_parse(c.payload, &st), TESK_SKYSTATE_OK) << c.payload;
    EXPECT_EQ(st.sky.outdoors, c.outdoors) << c.payload;
    EXPECT_EQ(st.sky.sky_visible, c.visible) << c.payload;
    EXPECT_EQ(st.sky.overcast, c.overcast) << c.payload;
    EXPECT_STREQ(tesk_sky_tooltip(st.sky), c.tooltip) << c.payload;
  }
  // A second character that is no flag is read as the overcast flag.
  tesk_skystate st;
  ASSERT_EQ(tesk_skystate_parse("11 2 3", &st), TESK_SKYSTATE_OK);
  EXPECT_EQ(st.sky.overcast, 0);
  ASSERT_EQ(tesk_skystate_parse("1 2 3", &st), TESK_SKYSTATE_OK);
  EXPECT_EQ(st.sky.overcast, 0);
}

}  // namespace
