// Vital bars plain code: bar fills and ends, marks (also for maxima so large
// that marks share columns), the layered experience bar and its label, the
// enemy bar, the column layout with its label-style fallback by width, rows,
// tooltips, and the two-colour gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "draw_test_support.h"
#include "gauge_bar.h"
#include "group_members.h"
#include "panel_test_support.h"
#include "vital_bars.h"

namespace {

draw_px rgb(int r, int g, int b) { return draw_px{r, g, b, 255}; }
const draw_px black = rgb(0, 0, 0), white = rgb(255, 255, 255);

// Columns at 10, 130 and 250, experience at 370; bars 100 x 8; lower row at 20, upper at 6.
tesk_vital_layout fixed_layout()
{
  tesk_vital_layout l{};
  l.label_style = TESK_LABELS_NONE;
  l.column1_x = 10;
  l.column2_x = 130;
  l.column3_x = 250;
  l.exp_x = 370;
  l.bar_width = 100;
  l.bar_height = 8;
  l.lower_bar_y = 20;
  l.upper_bar_y = 6;
  return l;
}

tesk_bitmap render(const tesk_vitals &v, const tesk_vital_layout &l, tesk_bitmap_font *font = nullptr)
{
  tesk_bitmap bm(500, 40);
  tesk_vital_bars_render(&bm, 500, 40, v, l, font, 0, 0, 0);
  return bm;
}

TEST(VitalBars, HealthBarFillAndMarks)
{
  tesk_vitals v;
  v.bars_shown = 1;
  v.hp = 150;
  v.hp_max = 300;
  tesk_bitmap bm = render(v, fixed_layout());
  // Filled columns 10 .. 59: edge rows 20 and 27, fill between, black corners at 59.
  EXPECT_EQ(px_at(bm, 10, 20), rgb(255, 32, 32));
  EXPECT_EQ(px_at(bm, 10, 21), rgb(128, 0, 0));
  EXPECT_EQ(px_at(bm, 58, 27), rgb(255, 32, 32));
  EXPECT_EQ(px_at(bm, 59, 20), black);
  EXPECT_EQ(px_at(bm, 59, 27), black);
  EXPECT_EQ(px_at(bm, 59, 22), rgb(128, 0, 0));
  EXPECT_EQ(px_at(bm, 60, 22), black);
  // End lines at 9 and 110 from row 19 to 28; the middle line on row 24.
  EXPECT_EQ(px_at(bm, 9, 19), white);
  EXPECT_EQ(px_at(bm, 110, 28), white);
  EXPECT_EQ(px_at(bm, 100, 24), white);
  EXPECT_EQ(px_at(bm, 110, 29), black);
  // Mark 100 at offset 33, reached: two pixels; mark 200 at 66, not reached: a tick.
  EXPECT_EQ(px_at(bm, 43, 19), rgb(255, 32, 32));
  EXPECT_EQ(px_at(bm, 43, 29), rgb(128, 0, 0));
  for (int y = 23; y <= 25; y++)
    EXPECT_EQ(px_at(bm, 76, y), white) << y;
  EXPECT_EQ(px_at(bm, 76, 22), black);
  EXPECT_EQ(px_at(bm, 76, 26), black);
  EXPECT_EQ(px_at(bm, 76, 19), black);
  // Mana and movement: empty after reset values, no marks.
  EXPECT_EQ(px_at(bm, 130, 21), black);
  EXPECT_EQ(px_at(bm, 250, 21), black);
}

TEST(VitalBars, AfterResetEveryBarIsEmptyWithoutMarks)
{
  tesk_vitals v;
  v.hp = 500;
  v.exp[0] = 700;
  v.enemy_health = 30;
  v.reset();
  EXPECT_EQ(v.hp, -1);
  EXPECT_EQ(v.hp_max, 1);
  EXPECT_STREQ(v.enemy_name.text(), "(no enemy)");
  EXPECT_EQ(v.enemy_health, -1);
  v.bars_shown = v.exp_shown = v.enemy_shown = 1;
  tesk_bitmap bm = render(v, fixed_layout());
  for (int x : {10, 50, 109, 130, 200, 250, 349, 370, 420})
    for (int y : {6, 8, 20, 22, 27})
      EXPECT_EQ(px_at(bm, x, y), black) << x << "," << y;
  for (int x = 0; x < 500; x++) {
    EXPECT_EQ(px_at(bm, x, 29), black) << x;  // no marks below
    if (x != 9 && x != 110 && x != 129 && x != 230 && x != 249 && x != 350) {
      EXPECT_EQ(px_at(bm, x, 19), black) << x;  // none above either
    }
  }
}

TEST(VitalBars, FillLengthInSixtyFourBits)
{
  struct {
    int width, value, maximum, length;
  } cases[] = {
      {100, 150, 300, 50},  {300, 2000000000, 2000000000, 300}, {300, 1000000000, 2000000000, 150},
      {100, 5, 0, 100},     {100, -5, 10, 0},                   {100, INT_MAX, 1, 100},
      {100, INT_MIN, 1, 0}, {100, 1, -7, 100},
  };
  for (auto &c : cases)
    EXPECT_EQ(tesk_vital_fill_length(c.width, c.value, c.maximum), c.length)
        << c.width << " " << c.value << "/" << c.maximum;
}

TEST(VitalBars, BarFilledFromEitherEnd)
{
  tesk_bitmap bm(130, 12);
  bm.Clear(tesk_color::black);
  tesk_vital_draw_bar(&bm, 9, 1, 100, 8, -30, tesk_color(1, 2, 3), tesk_color(4, 5, 6));
  EXPECT_EQ(px_at(bm, 79, 4), black);
  EXPECT_EQ(px_at(bm, 80, 4), rgb(1, 2, 3));
  EXPECT_EQ(px_at(bm, 80, 2), black);  // corners of the inner end
  EXPECT_EQ(px_at(bm, 80, 9), black);
  EXPECT_EQ(px_at(bm, 81, 2), rgb(4, 5, 6));
  EXPECT_EQ(px_at(bm, 109, 9), rgb(4, 5, 6));
  bm.Clear(tesk_color::black);
  tesk_vital_draw_bar(&bm, 9, 1, 100, 8, -100, tesk_color(1, 2, 3), tesk_color(4, 5, 6));
  EXPECT_EQ(px_at(bm, 10, 2), rgb(4, 5, 6));
  bm.Clear(tesk_color::black);
  tesk_vital_draw_bar(&bm, 9, 1, 100, 8, 100, tesk_color(1, 2, 3), tesk_color(4, 5, 6));
  EXPECT_EQ(px_at(bm, 109, 2), rgb(4, 5, 6));  // full: no black corner
  // Far outside the bitmap nothing is drawn and nothing breaks.
  tesk_vital_draw_bar(&bm, INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, INT_MIN, tesk_color::red, tesk_color::red);
  tesk_vital_draw_bar(&bm, INT_MIN, INT_MIN, INT_MAX, 3, INT_MAX, tesk_color::red, tesk_color::red);
}

// Marks drawn one by one, every 100 points.
void marks_one_by_one(tesk_bitmap *bm, int x, int y, int w, int bh, int value, int maximum)
{
  for (long long n = 100; n < maximum; n += 100) {
    int mx = (int)(x + (long long)w * n / maximum);
    if (value < n) {
      bm->DrawLine(mx, y + bh / 2 - 1, mx, y + bh / 2 + 1, tesk_color::white);
    } else {
      bm->SetPixel(mx, y - 1, tesk_color::red);
      bm->SetPixel(mx, y + bh + 1, tesk_color::blue);
    }
  }
}

TEST(VitalBars, MarksByColumnMatchMarksOneByOne)
{
  for (int w : {1, 15, 37, 100})
    for (int bh : {0, 1, 8})
      for (int maximum : {-5, 0, 100, 101, 200, 300, 999, 1000, 1001, 5000, 12345, 77777, 250000})
        for (long long value : {-1LL, 0LL, 99LL, 100LL, 150LL, maximum / 2LL, maximum - 1LL, (long long)maximum,
                                maximum + 500LL}) {
          tesk_bitmap want(140, 16), got(140, 16);
          want.Clear(tesk_color::black);
          got.Clear(tesk_color::black);
          marks_one_by_one(&want, 20, 4, w, bh, (int)value, maximum);
          tesk_vital_draw_marks(&got, 20, 4, w, bh, (int)value, maximum, tesk_color::red, tesk_color::blue);
          ASSERT_EQ(0, memcmp(want.GetData(), got.GetData(), (size_t)want.GetStride() * 16))
              << "width " << w << " height " << bh << " maximum " << maximum << " value " << value;
        }
}

TEST(VitalBars, HugeMaximumMarksEveryColumnOnce)
{
  tesk_bitmap bm(140, 16);
  bm.Clear(tesk_color::black);
  tesk_vital_draw_marks(&bm, 20, 4, 100, 8, 1000000000, 2000000000, tesk_color::red, tesk_color::blue);
  // Columns below half the bar hold reached marks only, the middle both, above it ticks only.
  EXPECT_EQ(px_at(bm, 20 + 49, 3), rgb(255, 0, 0));
  EXPECT_EQ(px_at(bm, 20 + 49, 8), black);
  EXPECT_EQ(px_at(bm, 20 + 50, 3), rgb(255, 0, 0));
  EXPECT_EQ(px_at(bm, 20 + 50, 8), white);
  EXPECT_EQ(px_at(bm, 20 + 51, 3), black);
  EXPECT_EQ(px_at(bm, 20 + 99, 8), white);
  EXPECT_EQ(px_at(bm, 20 + 100, 8), black);
  EXPECT_EQ(px_at(bm, 20, 13), rgb(0, 0, 255));
}

TEST(VitalBars, ExperienceLayersAndLabel)
{
  tesk_vitals v;
  v.exp_shown = 1;
  v.exp[3] = 400;
  v.exp[6] = 750;
  v.sort_exp_segments();
  EXPECT_EQ(v.exp[0], 750);
  EXPECT_EQ(v.exp[1], 400);
  EXPECT_EQ(v.exp[2], 0);
  tesk_bitmap bm = render(v, fixed_layout());
  // 75 pixels in (48, 0, 48) with (144, 0, 144) edges; over it 40 in (80, 0, 80) / (176, 0, 176).
  EXPECT_EQ(px_at(bm, 420, 9), rgb(48, 0, 48));
  EXPECT_EQ(px_at(bm, 444, 9), rgb(48, 0, 48));
  EXPECT_EQ(px_at(bm, 445, 9), black);
  EXPECT_EQ(px_at(bm, 420, 6), rgb(144, 0, 144));
  EXPECT_EQ(px_at(bm, 420, 13), rgb(144, 0, 144));
  EXPECT_EQ(px_at(bm, 400, 9), rgb(80, 0, 80));
  EXPECT_EQ(px_at(bm, 409, 9), rgb(80, 0, 80));
  EXPECT_EQ(px_at(bm, 410, 9), rgb(48, 0, 48));
  EXPECT_EQ(px_at(bm, 370, 13), rgb(176, 0, 176));
  EXPECT_EQ(px_at(bm, 369, 9), white);  // frame
  EXPECT_EQ(px_at(bm, 450, 10), white);  // frame middle line beyond the segments

  struct {
    int top, style;
    const char *label;
  } labels[] = {{750, 0, " exp: 75%"}, {750, 1, " xp: 75%"}, {999, 2, " xp: 99%"}, {1000, 0, " exp: FULL"},
                {2500, 1, " xp: FULL"}, {-40, 0, " exp: 0%"},  {0, 0, " exp: 0%"}};
  for (auto &c : labels) {
    v.exp[0] = c.top;
    char text[64];
    tesk_vital_exp_label(v, c.style, text, sizeof text);
    EXPECT_STREQ(text, c.label);
  }
  // FULL fills the bar, and more does not overflow it.
  for (int top : {1000, 1500, INT_MAX}) {
    tesk_vitals full;
    full.exp_shown = 1;
    full.exp[0] = top;
    tesk_bitmap f = render(full, fixed_layout());
    EXPECT_EQ(px_at(f, 469, 9), rgb(48, 0, 48)) << top;
    EXPECT_EQ(px_at(f, 470, 9), white) << top;  // the frame's end line
    EXPECT_EQ(px_at(f, 471, 9), black) << top;
  }
  // Segments after the first 0 are not drawn, nor those shorter than a pixel.
  tesk_vitals gap;
  gap.exp_shown = 1;
  gap.exp[0] = 5;
  gap.exp[1] = 0;
  gap.exp[2] = 600;
  tesk_bitmap g = render(gap, fixed_layout());
  EXPECT_EQ(px_at(g, 370, 9), black);
  EXPECT_EQ(px_at(g, 400, 9), black);
}

TEST(VitalBars, BarLabelsByStyle)
{
  tesk_vitals v;
  v.hp = 150;
  v.hp_max = 300;
  v.mana = 20;
  v.mana_max = 40;
  v.move = -1;
  v.move_max = 1;
  struct {
    int bar, style;
    const char *text;
  } cases[] = {{0, 0, " hp: 150/300"}, {1, 0, " mana:  20/40"}, {2, 0, " move:  -1/1"},
               {0, 1, " hp: 150/300"}, {1, 1, " mn:  20/40"},   {2, 1, " mv:  -1/1"},
               {0, 2, " hp: 150"},     {1, 2, " mn:  20"},      {2, 2, " mv:  -1"},
               {0, 3, ""},             {3, 0, ""}};
  for (auto &c : cases) {
    char text[64] = "junk";
    tesk_vital_bar_label(v, c.bar, c.style, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.bar << " " << c.style;
  }
}

TEST(VitalBars, EnemyBarAndName)
{
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 13));
  tesk_vitals v;
  v.enemy_shown = 1;
  v.enemy_health = 50;
  v.enemy_name.assign("rat");
  tesk_vital_layout l = fixed_layout();
  l.enemy_text_y = 1;
  l.label_style = TESK_LABELS_NONE;  // the name shows whatever the style
  tesk_bitmap bm = render(v, l, font.get());
  EXPECT_EQ(px_at(bm, 10, 6), rgb(255, 128, 64));
  EXPECT_EQ(px_at(bm, 10, 9), rgb(128, 64, 32));
  EXPECT_EQ(px_at(bm, 59, 6), black);
  EXPECT_EQ(px_at(bm, 60, 9), black);
  // " rat" at column 1 x + bar width + 1: four glyphs with full left columns.
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(px_at(bm, 111 + 6 * i, 3), rgb(254, 254, 254)) << i;
  EXPECT_EQ(px_at(bm, 111 + 24, 3), black);
  // Over 100 percent stays inside the bar.
  v.enemy_health = 1000;
  tesk_bitmap over = render(v, l, font.get());
  EXPECT_EQ(px_at(over, 109, 9), rgb(128, 64, 32));
  EXPECT_EQ(px_at(over, 110, 9), white);
}

// A long enemy name stops before the experience bar that shares its row:
// only whole glyphs that end before the bar's left end are drawn, and
// everything from there on looks as it does with a short name.
TEST(VitalBars, LongEnemyNameStopsBeforeTheExperienceBar)
{
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 13));
  tesk_vitals v;
  v.enemy_shown = v.exp_shown = 1;
  v.enemy_health = 50;
  v.exp[0] = 1000;
  tesk_vital_layout l = fixed_layout();
  l.enemy_text_y = 1;
  l.label_style = TESK_LABELS_LONG;
  v.enemy_name.assign("rat");
  tesk_bitmap short_name = render(v, l, font.get());
  v.enemy_name.assign(std::string(80, 'W').c_str());
  tesk_bitmap long_name = render(v, l, font.get());
  // The name starts at 111; 43 glyphs of 6 end at 369, the bar's left end.
  EXPECT_EQ(px_at(long_name, 111 + 6 * 42, 3), rgb(254, 254, 254));
  for (int y = 0; y < 40; y++)
    for (int x = 369; x < 500; x++)
      ASSERT_EQ(px_at(long_name, x, y), px_at(short_name, x, y)) << x << "," << y;
  // Without the experience bar the name runs on to the panel's edge.
  v.exp_shown = 0;
  tesk_bitmap alone = render(v, l, font.get());
  EXPECT_EQ(px_at(alone, 111 + 6 * 50, 3), rgb(254, 254, 254));
}

struct layout_case {
  int width, bars, exp, enemy;
  int style, bar_width, c1, c2, c3, exp_x;
};

TEST(VitalBars, ColumnsAndLabelStyleFallBackByWidth)
{
  // Glyphs 6 wide: style 0 labels 96, 108, 108 and 66; style 1 84 each and 54;
  // style 2 60 each.
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 13));
  layout_case cases[] = {
      // Four columns: bars and experience, no enemy.
      {1000, 1, 1, 0, 0, 150, 10, 256, 514, 772},
      {600, 1, 1, 0, 1, 68, 10, 162, 314, 466},
      {450, 1, 1, 0, 2, 49, 10, 119, 228, 337},
      {400, 1, 1, 0, 3, 87, 10, 107, 204, 301},
      {100, 1, 1, 0, 3, 15, 10, 35, 60, 85},
      // Three columns otherwise; experience in column 3.
      {1000, 1, 1, 1, 0, 222, 10, 328, 658, 658},
      {1000, 1, 0, 0, 0, 222, 10, 328, 658, 658},
      {100, 1, 0, 1, 3, 16, 10, 36, 62, 62},
      {80, 0, 0, 1, 3, 15, 10, 35, 60, 60},
  };
  for (auto &c : cases) {
    tesk_vitals v;
    v.bars_shown = c.bars;
    v.exp_shown = c.exp;
    v.enemy_shown = c.enemy;
    tesk_vital_layout l{};
    tesk_vital_lay_out(&l, v, c.width, 21, font.get());
    EXPECT_EQ(l.label_style, c.style) << c.width;
    EXPECT_EQ(l.bar_width, c.bar_width) << c.width;
    EXPECT_EQ(l.column1_x, c.c1) << c.width;
    EXPECT_EQ(l.column2_x, c.c2) << c.width;
    EXPECT_EQ(l.column3_x, c.c3) << c.width;
    EXPECT_EQ(l.exp_x, c.exp_x) << c.width;
  }
  // Experience alone: two thirds of the width at 10, the label style as it was.
  tesk_vitals alone;
  alone.exp_shown = 1;
  tesk_vital_layout l{};
  l.label_style = TESK_LABELS_SHORTEST;
  tesk_vital_lay_out(&l, alone, 300, 21, font.get());
  EXPECT_EQ(l.exp_x, 10);
  EXPECT_EQ(l.bar_width, 200);
  EXPECT_EQ(l.label_style, TESK_LABELS_SHORTEST);
  EXPECT_EQ(l.text_y, 4);
}

TEST(VitalBars, TwoRowsWithEnemyAndBarsOneRowOtherwise)
{
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 13));
  tesk_vitals v;
  v.bars_shown = v.enemy_shown = 1;
  tesk_vital_layout l{};
  tesk_vital_lay_out(&l, v, 600, 42, font.get());
  EXPECT_EQ(l.bar_height, 10);
  EXPECT_EQ(l.upper_bar_y, 5);
  EXPECT_EQ(l.lower_bar_y, 26);
  EXPECT_EQ(l.enemy_text_y, 4);
  EXPECT_EQ(l.text_y, 25);
  // Hiding the bars leaves one row, the enemy bar still at column 1.
  v.bars_shown = 0;
  tesk_vital_lay_out(&l, v, 600, 21, font.get());
  EXPECT_EQ(l.bar_height, 10);
  EXPECT_EQ(l.upper_bar_y, 5);
  EXPECT_EQ(l.lower_bar_y, 5);
  EXPECT_EQ(l.text_y, 4);
  EXPECT_EQ(l.enemy_text_y, 4);
  EXPECT_EQ(l.column1_x, 10);
  v.enemy_health = 100;
  tesk_bitmap bm(600, 21);
  tesk_vital_bars_render(&bm, 600, 21, v, l, font.get(), 0, 0, 0);
  EXPECT_EQ(px_at(bm, 10, 7), rgb(128, 64, 32));
  // A narrow panel drops the labels and keeps bars 15 wide.
  v.bars_shown = 1;
  v.enemy_shown = 0;
  tesk_vital_lay_out(&l, v, 60, 21, font.get());
  EXPECT_EQ(l.label_style, TESK_LABELS_NONE);
  EXPECT_EQ(l.bar_width, 15);
}

TEST(VitalBars, HealthGraphModesDrawOnlyBlackHere)
{
  tesk_vitals v;
  v.bars_shown = 1;
  v.hp = v.hp_max = 10;
  for (int mode : {1, 2}) {
    tesk_bitmap bm(500, 40);
    tesk_vital_bars_render(&bm, 500, 40, v, fixed_layout(), nullptr, mode, 15, 0);
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 500; x++)
        ASSERT_EQ(px_at(bm, x, y), black) << mode;
  }
}

// The health graph is one group member named "Health": its red bar grows
// from the left in mode 1 and from the right in mode 2, inside the frame;
// after a reset the bars are empty.
TEST_F(synthetic_button_fonts, HealthGraphDrawsTheValuesAsAGroupMember)
{
  const int W = 120, H = 26;
  const tesk_color frame = find_button_theme(0)->colors[TESK_THEME_PANEL_FRAME];
  const tesk_color red(160, 0, 0), blue(0, 64, 160), yellow(192, 192, 0);
  tesk_vitals v;
  v.hp = 10, v.hp_max = 20, v.mana = 5, v.mana_max = 10, v.move = 30, v.move_max = 40;
  const int L = tesk_group_bar_length(W - 2, TESK_GROUP_MODE_VERTICAL), bx = 4;
  for (int mode : {1, 2}) {
    tesk_bitmap bm(W, H);
    tesk_vital_bars_render(&bm, W, H, v, fixed_layout(), nullptr, mode, 0, 0);
    tesk_vital_health_graph(&bm, W, H, v, mode, TESK_GROUP_MODE_VERTICAL, 0, frame);
    EXPECT_EQ(px_at(bm, 0, 10), opaque(frame)) << mode;
    EXPECT_EQ(px_at(bm, W - 1, 10), opaque(frame)) << mode;
    int red_min = W, red_max = -1, blues = 0, yellows = 0, whites = 0;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        draw_px p = px_at(bm, x, y);
        if (p == opaque(red)) {
          red_min = std::min(red_min, x);
          red_max = std::max(red_max, x);
        }
        blues += p == opaque(blue);
        yellows += p == opaque(yellow);
        whites += x > bx + L && text_px(p, tesk_color::white);
      }
    ASSERT_GE(red_max, 0) << mode;
    if (mode == 1) {
      EXPECT_EQ(red_min, bx) << mode;
      EXPECT_LE(red_max, bx + L / 2) << mode;
    } else {
      EXPECT_EQ(red_max, bx + L - 1) << mode;
      EXPECT_GE(red_min, bx + L / 2 - 1) << mode;
    }
    EXPECT_GT(blues, 0) << mode;
    EXPECT_GT(yellows, 0) << mode;
    EXPECT_GT(whites, 0) << "the name beside the bars, mode " << mode;
  }
  // After a reset (values -1) only the two columns an empty bar keeps at its
  // start are painted.
  v.reset();
  tesk_bitmap bm(W, H);
  bm.Clear(tesk_color::black);
  tesk_vital_health_graph(&bm, W, H, v, 1, TESK_GROUP_MODE_VERTICAL, 0, frame);
  for (int y = 1; y < H - 1; y++)  // inside the frame
    for (int x = 1; x < W - 1; x++) {
      draw_px p = px_at(bm, x, y);
      if (p == opaque(red) || p == opaque(blue) || p == opaque(yellow)) {
        ASSERT_TRUE(x == bx - 1 || x == bx) << x << "," << y;
      }
    }
}

TEST(VitalBars, TooltipsByRegion)
{
  tesk_vitals v;
  v.bars_shown = v.exp_shown = v.enemy_shown = 1;
  tesk_vital_layout l = fixed_layout();
  struct {
    int x, y;
    const char *tip;
  } cases[] = {
      {10, 20, "Your current health."},  {110, 28, "Your current health."}, {111, 24, nullptr},
      {130, 24, "Your current mana."},   {250, 24, "Your current movement."}, {9, 24, nullptr},
      {50, 29, nullptr},                 {50, 6, "Your current enemy's health."},
      {50, 14, "Your current enemy's health."}, {50, 15, nullptr},
      {370, 6, "Your accumulated experience towards your next level."}, {200, 10, nullptr},
  };
  for (auto &c : cases) {
    const char *tip = tesk_vital_tooltip(l, v, c.x, c.y);
    if (c.tip)
      EXPECT_STREQ(tip, c.tip) << c.x << "," << c.y;
    else
      EXPECT_EQ(tip, nullptr) << c.x << "," << c.y;
  }
  v.bars_shown = v.exp_shown = v.enemy_shown = 0;
  EXPECT_EQ(tesk_vital_tooltip(l, v, 10, 20), nullptr);
  EXPECT_EQ(tesk_vital_tooltip(l, v, 370, 6), nullptr);
}

TEST(GaugeBar, TwoColoursSplitAtThePercentage)
{
  struct {
    double percent;
    int split;
  } cases[] = {{40, 20}, {0, 0}, {100, 50}, {250, 50}, {-5, 0}, {1.9, 0}, {2.0, 1}, {NAN, 0}, {INFINITY, 50}};
  for (auto &c : cases) {
    tesk_bitmap bm(50, 3);
    tesk_gauge_render(&bm, 50, 3, c.percent, tesk_color(0, 255, 0), tesk_color(9, 9, 9));
    for (int x = 0; x < 50; x++)
      for (int y = 0; y < 3; y++)
        ASSERT_EQ(px_at(bm, x, y), x < c.split ? rgb(0, 255, 0) : rgb(9, 9, 9)) << c.percent << " at " << x;
  }
}

}  // namespace
