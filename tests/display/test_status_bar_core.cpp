// Status bar plain code: the ping ring, "icons" slots, "skystate" numbers and
// time text, the layout (and the strip that lays out past a narrow window),
// drawing of ping, time, icons and lock, the regions and their tooltips, and
// the status panel border with its flash.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "color_theme.h"
#include "draw_test_support.h"
#include "status_bar_core.h"

namespace {

// Builds an opaque pixel (alpha 255) so that expected colours compare directly with what px_at
// reads back.
draw_px rgb(int r, int g, int b) { return draw_px{r, g, b, 255}; }

TEST(PingRing, AverageOfTheLastFourSamples)
{
  tesk_ping_ring ring;
  EXPECT_EQ(ring.count, 0);
  ring.add(120);
  EXPECT_EQ(ring.count, 1);
  EXPECT_EQ(ring.average, 120);
  ring.clear();
  // Five samples go into four slots, so the 300 overwrites slot 0 and the index wraps to 1. The
  // average is (300 + 100 + 100 + 100) / 4 = 150.
  for (int ms : {100, 100, 100, 100, 300})
    ring.add(ms);
  EXPECT_EQ(ring.count, 4);
  EXPECT_EQ(ring.index, 1);
  EXPECT_EQ(ring.average, 150);
  // Large times do not overflow the sum.
  for (int i = 0; i < 4; i++)
    ring.add(INT_MAX);
  // Four INT_MAX samples must still average to INT_MAX, which shows the sum does not wrap.
  EXPECT_EQ(ring.average, INT_MAX);
  char text[32];
  ring.clear();
  ring.add(42);
  // The value is right-aligned in five columns and followed by " ms", so 42 becomes three spaces,
  // "42", then " ms".
  tesk_ping_text(ring, text, sizeof text);
  EXPECT_STREQ(text, "   42 ms");
  EXPECT_EQ(tesk_ping_color, tesk_color(0, 255, 0));
}

TEST(StatusIcons, SlotsFromThePayload)
{
  // Each case lists a payload and the five slot flags expected after parsing it.
  struct {
    const char *payload;
    int flags[5];
  } cases[] = {
      {"10100", {1, 0, 1, 0, 0}}, {"11111", {1, 1, 1, 1, 1}}, {"111111", {1, 1, 1, 1, 1}},
      {"01", {0, 1, 0, 0, 0}},    {"", {0, 0, 0, 0, 0}},       {nullptr, {0, 0, 0, 0, 0}},
      {"2x1 1", {0, 0, 1, 0, 1}},
  };
  for (auto &c : cases) {
    // Every slot starts at 1 so the test shows that parsing writes all five slots. Short, empty or
    // null payloads clear the rest, and a '2', 'x' or ' ' counts as off.
    int flags[5] = {1, 1, 1, 1, 1};
    tesk_status_icons_parse(c.payload, flags);
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(flags[i], c.flags[i]) << (c.payload ? c.payload : "(null)") << " slot " << i;
  }
}

TEST(Skystate, NumbersAndTimeText)
{
  tesk_skystate st;
  // The second field is the terrain, the third is the minute, and the rest of the line becomes the
  // time text.
  ASSERT_EQ(tesk_skystate_parse("110 7 720 12:00 pm", &st), TESK_SKYSTATE_OK);
  EXPECT_EQ(st.sky.terrain, 7);
  EXPECT_EQ(st.sky.minute, 720);
  EXPECT_STREQ(st.time_text.text(), "12:00 pm");
  // Signed numbers are accepted, and the time text stops at the first newline.
  ASSERT_EQ(tesk_skystate_parse("110 -3 +15 dawn\nsecond line", &st), TESK_SKYSTATE_OK);
  EXPECT_EQ(st.sky.terrain, -3);
  EXPECT_EQ(st.sky.minute, 15);
  EXPECT_STREQ(st.time_text.text(), "dawn");
  ASSERT_EQ(tesk_skystate_parse("110 1 2", &st), TESK_SKYSTATE_OK);
  EXPECT_STREQ(st.time_text.text(), "");
  // The text here is 7000 bytes long, but only 5999 of them are kept.
  std::string long_text = "1 1 1 " + std::string(7000, 'a');
  ASSERT_EQ(tesk_skystate_parse(long_text.c_str(), &st), TESK_SKYSTATE_OK);
  EXPECT_EQ(st.time_text.length(), 5999);

  // A bad number leaves everything as it was.
  tesk_skystate kept;
  // This is the known state that every bad payload below must leave untouched.
  ASSERT_EQ(tesk_skystate_parse("110 4 800 kept", &kept), TESK_SKYSTATE_OK);
  struct {
    const char *payload;
    int result;
  } bad[] = {{"110 x 720 t", TESK_SKYSTATE_BAD_TERRAIN}, {"110", TESK_SKYSTATE_BAD_TERRAIN},
             {"", TESK_SKYSTATE_BAD_TERRAIN},            {nullptr, TESK_SKYSTATE_BAD_TERRAIN},
             {"110 3 noon 12:00", TESK_SKYSTATE_BAD_MINUTE}, {"110 3", TESK_SKYSTATE_BAD_MINUTE},
             {"110 3 -x", TESK_SKYSTATE_BAD_MINUTE}};
  // The terrain is checked before the minute, so a payload that is bad in both reports
  // BAD_TERRAIN.
  for (auto &b : bad) {
    EXPECT_EQ(tesk_skystate_parse(b.payload, &kept), b.result) << (b.payload ? b.payload : "(null)");
    EXPECT_EQ(kept.sky.minute, 800);
    EXPECT_EQ(kept.sky.terrain, 4);
    EXPECT_STREQ(kept.time_text.text(), "kept");
  }
}

TEST(StatusBarLayout, RegionsFromTheRightAndTheNarrowStrip)
{
  // Lock 21 wide, "00000 ms" 48 x 13, "00:00 pm" 48 wide.
  tesk_status_bar_layout l = tesk_status_bar_lay_out(600, 21, 21, 48, 13, 48);
  EXPECT_EQ(l.right, 600);
  EXPECT_EQ(l.lock_x, 579);
  EXPECT_EQ(l.text_y, 4);
  EXPECT_EQ(l.ping_right, 569);
  EXPECT_EQ(l.ping_x, 521);
  EXPECT_EQ(l.time_right, 511);
  EXPECT_EQ(l.time_left, 463);
  EXPECT_EQ(l.sky_x, 100);
  EXPECT_EQ(l.sky_y, 1);
  EXPECT_EQ(l.sky_width, 353);
  EXPECT_EQ(l.sky_height, 19);
  // Too narrow: the sky keeps 21 pixels and everything right of it moves out.
  l = tesk_status_bar_lay_out(200, 21, 21, 48, 13, 48);
  EXPECT_EQ(l.time_left, 131);
  EXPECT_EQ(l.time_right, 179);
  EXPECT_EQ(l.ping_x, 189);
  EXPECT_EQ(l.ping_right, 237);
  EXPECT_EQ(l.lock_x, 247);
  EXPECT_EQ(l.right, 268);
  EXPECT_EQ(l.sky_width, 21);
  // Exactly at the edge: time left 131 is more than 130.
  l = tesk_status_bar_lay_out(268, 21, 21, 48, 13, 48);
  EXPECT_EQ(l.time_left, 131);
  EXPECT_EQ(l.sky_width, 21);
  EXPECT_EQ(l.right, 268);
}

TEST(StatusBarTooltip, ByRegionAndLockState)
{
  // Icon slot i covers x from 2 + 18i up to 19 + 18i. So x 19 is still icon 0, x 20 is icon 1, and
  // x 91 is the last pixel of icon 4.
  tesk_status_bar_layout l = tesk_status_bar_lay_out(600, 21, 21, 48, 13, 48);
  const int flags[5] = {1, 0, 1, 0, 0};
  const char *ping = "This is the round trip server ping time.\nValues above 500 ms indicate network lag.";
  const char *time = "This is the in-game time of day.";
  const char *lock = "Scrolling is locked (click to unlock).";
  struct {
    int x, live;
    const char *tip;
  } cases[] = {
      {2, 1, "You are not wielding anything."}, {19, 1, "You are not wielding anything."},
      {20, 1, nullptr},  // icon 1, flag off
      {38, 1, "Spell 'burning hands'"}, {55, 1, "Spell 'burning hands'"}, {91, 1, nullptr},
      {0, 1, nullptr},   {92, 1, nullptr}, {462, 1, nullptr}, {463, 1, time}, {511, 1, time},
      {512, 1, nullptr}, {521, 1, ping},   {569, 1, ping},    {570, 1, nullptr},
      {579, 1, nullptr}, {599, 1, nullptr}, {579, 0, lock},   {600, 0, lock}, {601, 0, nullptr},
      {578, 0, nullptr}, {521, 0, ping},
  };
  for (auto &c : cases) {
    // The time region covers 463..511 and ping covers 521..569, both inclusive. The lock region
    // runs 579..600 and gives its tip only when live is 0.
    const char *tip = tesk_status_bar_tooltip(l, c.x, c.live, flags);
    if (c.tip)
      EXPECT_STREQ(tip, c.tip) << c.x << " live " << c.live;
    else
      EXPECT_EQ(tip, nullptr) << c.x << " live " << c.live << ": " << tip;
  }
  const int all[5] = {1, 1, 1, 1, 1};
  const char *icon_tips[5] = {"You are not wielding anything.", "You are asleep.", "Spell 'burning hands'",
                              "Spell 'shocking grasp'", "Spell 'sickening touch'"};
  // The point 10 + 18i falls inside slot i.
  for (int i = 0; i < 5; i++)
    EXPECT_STREQ(tesk_status_bar_tooltip(l, 10 + 18 * i, 1, all), icon_tips[i]);
  // Only a left button on the shown lock unlocks.
  EXPECT_TRUE(tesk_status_bar_unlock_click(l, 590, 0, 1));
  EXPECT_TRUE(tesk_status_bar_unlock_click(l, 600, 0, 1));
  EXPECT_FALSE(tesk_status_bar_unlock_click(l, 590, 1, 1));
  EXPECT_FALSE(tesk_status_bar_unlock_click(l, 590, 0, 0));
  EXPECT_FALSE(tesk_status_bar_unlock_click(l, 578, 0, 1));
}

struct strip_fixture : ::testing::Test {
  // Every glyph is 6 by 13, so "00000 ms" measures 48 by 13 and the layout matches the
  // plain-number test above.
  std::unique_ptr<tesk_bitmap_font> font{make_synthetic_font(6, 13)};
  tesk_bitmap icon_pictures[5];
  const tesk_bitmap *icons[5];
  tesk_bitmap lock{21, 21};
  tesk_ping_ring ring;
  int flags[5] = {0, 0, 0, 0, 0};
  tesk_status_bar_layout layout;
  tesk_status_bar_view view;

  void SetUp() override
  {
    for (int i = 0; i < 5; i++) {
      icon_pictures[i] = tesk_bitmap(17, 17);
      icon_pictures[i].Clear(tesk_color(10 * (i + 1), 200, 0));  // opaque
      icons[i] = &icon_pictures[i];
    }
    lock.Clear(tesk_color(0, 0, 255));
    layout = tesk_status_bar_lay_out(600, 21, &lock, font.get());
    // Live is 1, so the lock stays hidden. The time text is empty and the edges and flash are 0,
    // so a default draw paints nothing.
    view = tesk_status_bar_view{&ring, "", tesk_color(192, 192, 192), 1, flags, icons, &lock, 0, 0};
  }
  tesk_bitmap draw()
  {
    tesk_bitmap bm(600, 21);
    tesk_status_bar_render(&bm, layout, view, font.get());
    return bm;
  }
};

TEST_F(strip_fixture, EmptyStripIsBlack)
{
  tesk_bitmap bm = draw();
  for (int y = 0; y < 21; y++)
    for (int x = 0; x < 600; x++)
      ASSERT_EQ(px_at(bm, x, y), rgb(0, 0, 0)) << x << "," << y;
}

TEST_F(strip_fixture, IconsInTheirSlotsWithAlpha)
{
  flags[1] = flags[3] = 1;
  // Icon 3's corner gets alpha 128, which halves its colour: 200 * 128 / 256 = 100, 100 → 50 and
  // 50 → 25.
  put_px(icon_pictures[3], 0, 0, 200, 100, 50, 128);  // one half-transparent pixel
  tesk_bitmap bm = draw();
  // Icon i covers x 2 + 18 i .. 18 + 18 i, y 2 .. 18; each channel is scaled by alpha / 256.
  EXPECT_EQ(px_at(bm, 20, 2), rgb(19, 199, 0));
  EXPECT_EQ(px_at(bm, 36, 18), rgb(19, 199, 0));
  EXPECT_EQ(px_at(bm, 37, 18), rgb(0, 0, 0));
  EXPECT_EQ(px_at(bm, 20, 19), rgb(0, 0, 0));
  EXPECT_EQ(px_at(bm, 56, 2), rgb(100, 50, 25));
  // Icon 3's colour (40, 200, 0) is drawn as (39, 199, 0).
  EXPECT_EQ(px_at(bm, 57, 2), rgb(39, 199, 0));
  EXPECT_EQ(px_at(bm, 2, 2), rgb(0, 0, 0));   // icon 0 off
  EXPECT_EQ(px_at(bm, 38, 2), rgb(0, 0, 0));  // icon 2 off
  EXPECT_EQ(px_at(bm, 74, 2), rgb(0, 0, 0));  // icon 4 off
  // A missing picture is skipped.
  icons[1] = nullptr;
  EXPECT_EQ(px_at(draw(), 20, 2), rgb(0, 0, 0));
}

TEST_F(strip_fixture, LockOnlyWhileNotLive)
{
  EXPECT_EQ(px_at(draw(), 590, 10), rgb(0, 0, 0));
  view.live = 0;
  tesk_bitmap bm = draw();
  EXPECT_EQ(layout.lock_x, 579);
  // The lock's blue 255 comes out as 254 through the same alpha scaling.
  EXPECT_EQ(px_at(bm, 579, 0), rgb(0, 0, 254));
  EXPECT_EQ(px_at(bm, 599, 20), rgb(0, 0, 254));
  EXPECT_EQ(px_at(bm, 578, 0), rgb(0, 0, 0));
}

TEST_F(strip_fixture, PingOnceSampledAndTimeRightAligned)
{
  // "00000 ms" is 8 glyphs of 6: ping x = 569 - 48 = 521, time right 511.
  EXPECT_EQ(layout.ping_x, 521);
  EXPECT_EQ(layout.text_y, 4);
  // x = 521 + 24 is the fifth glyph, where '2' would be drawn if any sample existed.
  EXPECT_EQ(px_at(draw(), 521 + 4 * 6, 5), rgb(0, 0, 0));  // no sample: no text
  ring.add(90);
  view.time_text = "3:15 am";
  view.time_color = tesk_color(192, 192, 192);
  tesk_bitmap bm = draw();
  // "   90 ms": glyph 3 ('9') starts at 521 + 18; its left column is full coverage.
  EXPECT_EQ(px_at(bm, 521 + 18, 5), rgb(0, 254, 0));
  EXPECT_EQ(px_at(bm, 521 + 19, 5), rgb(0, 0, 0));
  // Seven glyphs end at 511: the first starts at 511 - 42.
  EXPECT_EQ(px_at(bm, 511 - 42, 5), rgb(191, 191, 191));
  EXPECT_EQ(px_at(bm, 511 - 43, 5), rgb(0, 0, 0));
  EXPECT_EQ(px_at(bm, 511 - 6, 5), rgb(191, 191, 191));
}

TEST_F(strip_fixture, BorderAndFlash)
{
  // The value 15 sets every edge bit. Top and bottom come out white, while the column at x = 1 is
  // grey.
  view.edge_flags = 15;
  tesk_bitmap bm = draw();
  EXPECT_EQ(px_at(bm, 300, 0), rgb(255, 255, 255));
  EXPECT_EQ(px_at(bm, 300, 20), rgb(255, 255, 255));
  EXPECT_EQ(px_at(bm, 1, 10), rgb(128, 128, 128));
  // Flashing with an odd count: all edges white; even: black.
  view.flash_remaining = 3;
  EXPECT_EQ(px_at(draw(), 1, 10), rgb(255, 255, 255));
  view.flash_remaining = 2;
  EXPECT_EQ(px_at(draw(), 300, 0), rgb(0, 0, 0));
  // Without edges the flash adds the top edge alone.
  tesk_bitmap panel(40, 10);
  panel.Clear(tesk_color::black);
  // Only the bottom edge is set, with a flash count of 1. The odd count makes the drawn edges
  // white and adds the top edge, while the left column stays black.
  tesk_status_panel_border(&panel, 40, 10, TESK_EDGE_BOTTOM, 1);
  EXPECT_EQ(px_at(panel, 20, 0), rgb(255, 255, 255));
  EXPECT_EQ(px_at(panel, 20, 9), rgb(255, 255, 255));
  EXPECT_EQ(px_at(panel, 0, 5), rgb(0, 0, 0));
}

}  // namespace
