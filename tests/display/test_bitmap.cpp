// Pixel tests of the software bitmap: every drawing operation, its clipping and
// its messages. No display is used by the bitmap itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "bitmap_wx.h"
#include "draw_test_support.h"

namespace {

const tesk_color some(10, 20, 30);

// Every pixel equal to value?
bool all_pixels(const tesk_bitmap &bm, draw_px value)
{
  for (int y = 0; y < bm.GetHeight(); y++)
    for (int x = 0; x < bm.GetWidth(); x++)
      if (!(px_at(bm, x, y) == value))
        return false;
  return true;
}

// The set of pixels whose colour is c (alpha ignored).
std::set<std::pair<int, int>> pixels_of(const tesk_bitmap &bm, const tesk_color &c)
{
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < bm.GetHeight(); y++)
    for (int x = 0; x < bm.GetWidth(); x++) {
      draw_px p = px_at(bm, x, y);
      if (p.r == c.r && p.g == c.g && p.b == c.b)
        s.insert({x, y});
    }
  return s;
}

TEST(Bitmap, ConstructionIsOpaqueAndSized)
{
  tesk_bitmap def;
  EXPECT_EQ(16, def.GetWidth());
  EXPECT_EQ(16, def.GetHeight());
  EXPECT_TRUE(all_pixels(def, {0, 0, 0, 255}));

  tesk_bitmap bm(7, 3);
  EXPECT_TRUE(bm.IsOk());
  EXPECT_EQ(7, bm.GetWidth());
  EXPECT_EQ(3, bm.GetHeight());
  EXPECT_EQ(28, bm.GetStride());
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 7; x++)
      EXPECT_EQ(255, px_at(bm, x, y).a);
}

TEST(Bitmap, CopiesAreDeep)
{
  tesk_bitmap a(4, 4);
  a.Clear(tesk_color::red);
  tesk_bitmap b(a);
  tesk_bitmap c(1, 1);
  c.CopyFrom(a);
  tesk_bitmap d;
  d = a;
  a.Clear(tesk_color::blue);
  for (tesk_bitmap *copy : {&b, &c, &d}) {
    EXPECT_EQ(4, copy->GetWidth());
    EXPECT_TRUE(all_pixels(*copy, {255, 0, 0, 255}));
  }
}

TEST(Bitmap, WithoutPixelDataEveryOperationLogsAndDrawsNothing)
{
  draw_log_recorder log;
  tesk_bitmap empty(0, 5);
  EXPECT_FALSE(empty.IsOk());
  EXPECT_TRUE(log.has(2, "Error in tesk_bitmap::ClearAlpha(), pixel data failed?\n"));
  tesk_bitmap glyph(2, 2);
  empty.Clear(some);
  empty.DrawFilledCircle(1, 1, 1, some);
  empty.DrawFilledRectangle(0, 0, 1, 1, some);
  empty.DrawXGradientRectangle(0, 0, 1, 1, some, some);
  empty.DrawYGradientRectangle(0, 0, 1, 1, some, some);
  empty.DrawTextGlyph(&glyph, 0, 0, some, some);
  empty.DrawTextGlyphTransparent(&glyph, 0, 0, some);
  empty.DrawBitmapIgnoreAlpha(&glyph, 0, 0);
  empty.DrawBitmapUseAlpha(&glyph, 0, 0);
  empty.SetPixel(0, 0, some);
  empty.DrawLine(0, 0, 3, 3, some);
  for (const char *name : {"Clear", "DrawFilledCircle", "DrawFilledRectangle", "DrawXGradientRectangle",
                           "DrawYGradientRectangle"})
    EXPECT_TRUE(log.has(2, std::string("Error in tesk_bitmap::") + name + "(), pixel data failed?\n")) << name;
  for (const char *name : {"DrawTextGlyph", "DrawTextGlyphTransparent", "DrawBitmapIgnoreAlpha", "DrawBitmapUseAlpha"})
    EXPECT_TRUE(log.has(2, std::string("Error in tesk_bitmap::") + name + "(), pixel data dest failed?\n")) << name;

  // A source without pixels, or none at all, is the source failing.
  tesk_bitmap dest(3, 3);
  dest.Clear(tesk_color::green);
  dest.DrawTextGlyph(&empty, 0, 0, some, some);
  dest.DrawTextGlyphTransparent(nullptr, 0, 0, some);
  dest.DrawBitmapIgnoreAlpha(&empty, 0, 0);
  dest.DrawBitmapUseAlpha(nullptr, 0, 0);
  for (const char *name : {"DrawTextGlyph", "DrawTextGlyphTransparent", "DrawBitmapIgnoreAlpha", "DrawBitmapUseAlpha"})
    EXPECT_TRUE(log.has(2, std::string("Error in tesk_bitmap::") + name + "(), pixel data src failed?\n")) << name;
  EXPECT_TRUE(all_pixels(dest, {0, 255, 0, 255}));
}

TEST(Bitmap, ClearAndClearAlpha)
{
  tesk_bitmap bm(5, 4);
  bm.Clear(tesk_color::black);
  EXPECT_TRUE(all_pixels(bm, {0, 0, 0, 255}));
  bm.Clear(tesk_color(300, -1, 64));  // low bytes
  EXPECT_TRUE(all_pixels(bm, {44, 255, 64, 255}));
  put_px(bm, 2, 2, 1, 2, 3, 0);
  bm.ClearAlpha();
  EXPECT_EQ((draw_px{1, 2, 3, 255}), px_at(bm, 2, 2));
}

TEST(Bitmap, SetPixelWritesColourOnlyInside)
{
  tesk_bitmap bm(3, 3);
  bm.Clear(tesk_color::black);
  put_px(bm, 1, 1, 0, 0, 0, 17);
  bm.SetPixel(1, 1, tesk_color(1, 2, 3));
  EXPECT_EQ((draw_px{1, 2, 3, 17}), px_at(bm, 1, 1));  // alpha left alone
  bm.SetPixelRGB(2, 0, 256 + 9, 8, 7);
  EXPECT_EQ((draw_px{9, 8, 7, 255}), px_at(bm, 2, 0));
  tesk_bitmap before(bm);
  for (auto xy : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {-5, 99}})
    bm.SetPixel(xy.first, xy.second, tesk_color::white);
  EXPECT_EQ(0, memcmp(before.GetData(), bm.GetData(), 36));
}

struct glyph_case {
  int coverage;
  tesk_color fg, bg;
  int dest;       // grey level of the destination before drawing
  int opaque;     // expected channel after the opaque glyph
  int transparent;  // expected channel after the transparent glyph
};

TEST(Bitmap, GlyphBlending)
{
  const glyph_case cases[] = {
      {255, tesk_color(255, 255, 255), tesk_color(0, 0, 0), 0, 254, 254},
      {0, tesk_color(255, 255, 255), tesk_color(77, 77, 77), 99, 77, 99},
      {128, tesk_color(255, 255, 255), tesk_color(0, 0, 0), 0, 127, 127},
      {128, tesk_color(200, 200, 200), tesk_color(100, 100, 100), 100, 149, 149},
      {128, tesk_color(255, 255, 255), tesk_color(0, 0, 0), 10, 127, 132},
      {1, tesk_color(0, 0, 0), tesk_color(255, 255, 255), 255, 253, 253},
  };
  for (const glyph_case &c : cases) {
    tesk_bitmap glyph(1, 1);
    glyph.Clear(tesk_color::black);
    // Only the G byte is the coverage; R, B and A of the glyph are ignored.
    put_px(glyph, 0, 0, 3, c.coverage, 250, 9);
    tesk_bitmap opaque(1, 1), transparent(1, 1);
    opaque.Clear(tesk_color(c.dest, c.dest, c.dest));
    transparent.Clear(tesk_color(c.dest, c.dest, c.dest));
    put_px(opaque, 0, 0, c.dest, c.dest, c.dest, 40);
    opaque.DrawTextGlyph(&glyph, 0, 0, c.fg, c.bg);
    transparent.DrawTextGlyphTransparent(&glyph, 0, 0, c.fg);
    EXPECT_EQ((draw_px{c.opaque, c.opaque, c.opaque, 40}), px_at(opaque, 0, 0)) << "coverage " << c.coverage;
    EXPECT_EQ((draw_px{c.transparent, c.transparent, c.transparent, 255}), px_at(transparent, 0, 0))
        << "coverage " << c.coverage;
  }
  // Channels blend separately.
  tesk_bitmap glyph(1, 1);
  glyph.Clear(tesk_color(0, 255, 0));
  tesk_bitmap bm(1, 1);
  bm.DrawTextGlyph(&glyph, 0, 0, tesk_color(255, 0, 128), tesk_color(0, 0, 0));
  EXPECT_EQ((draw_px{254, 0, 127, 255}), px_at(bm, 0, 0));
}

// Wide glyphs of random coverage in random colours, against the blend formula;
// in-range and out-of-range colours, changing between calls.
TEST(Bitmap, WideGlyphBlendMatchesTheFormula)
{
  srand(4242);
  for (int round = 0; round < 300; round++) {
    int gw = 1 + rand() % 19, gh = 1 + rand() % 4;
    tesk_bitmap glyph(gw, gh);
    for (int y = 0; y < gh; y++)
      for (int x = 0; x < gw; x++) {
        int t = rand() % 4 == 0 ? 0 : rand() % 4 == 0 ? 255 : rand() % 256;
        put_px(glyph, x, y, rand() % 256, t, rand() % 256, rand() % 256);
      }
    bool wild = round % 5 == 4;
    auto channel = [&]() { return wild ? rand() % 2000 - 1000 : rand() % 256; };
    tesk_color fg(channel(), channel(), channel()), bg(channel(), channel(), channel());
    int ox = rand() % 9 - 4, oy = rand() % 5 - 2;
    tesk_bitmap bm(16, 5);
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 16; x++)
        put_px(bm, x, y, x * 7, y * 11, 3, (x * 13 + y) & 255);
    tesk_bitmap before(bm);
    bm.DrawTextGlyph(&glyph, ox, oy, fg, bg);
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 16; x++) {
        int sx = x - ox, sy = y - oy;
        draw_px want = px_at(before, x, y);
        if (sx >= 0 && sy >= 0 && sx < gw && sy < gh) {
          long long t = px_at(glyph, sx, sy).g;
          auto blend = [&](int f, int b) { return t == 0 ? b & 255 : (int)(((t * f + (255 - t) * b) / 256) & 255); };
          want.r = blend(fg.r, bg.r);
          want.g = blend(fg.g, bg.g);
          want.b = blend(fg.b, bg.b);
        }
        ASSERT_EQ(want, px_at(bm, x, y)) << "round " << round << " at " << x << "," << y;
      }
  }
}

TEST(Bitmap, ImagesConvertBothWays)
{
  wxImage image(3, 2);
  image.SetRGB(0, 0, 10, 20, 30);
  image.SetRGB(2, 1, 200, 100, 50);
  tesk_bitmap opaque(image);
  EXPECT_EQ(3, opaque.GetWidth());
  EXPECT_EQ(2, opaque.GetHeight());
  EXPECT_EQ((draw_px{10, 20, 30, 255}), px_at(opaque, 0, 0));
  EXPECT_EQ((draw_px{200, 100, 50, 255}), px_at(opaque, 2, 1));
  image.InitAlpha();
  image.SetAlpha(2, 1, 77);
  tesk_bitmap with_alpha(image);
  EXPECT_EQ((draw_px{200, 100, 50, 77}), px_at(with_alpha, 2, 1));
  EXPECT_EQ(255, px_at(with_alpha, 0, 0).a);

  wxImage back = tesk_bitmap_to_image(with_alpha);
  ASSERT_TRUE(back.IsOk());
  EXPECT_FALSE(back.HasAlpha());
  EXPECT_EQ(200, back.GetRed(2, 1));
  EXPECT_EQ(100, back.GetGreen(2, 1));
  EXPECT_EQ(50, back.GetBlue(2, 1));
  EXPECT_FALSE(tesk_bitmap_to_image(tesk_bitmap(0, 0)).IsOk());

  tesk_bitmap from_bad{wxImage()};
  EXPECT_TRUE(from_bad.IsOk());
  EXPECT_EQ(1, from_bad.GetWidth());
}

TEST(Bitmap, GlyphAndBitmapCopiesClipToTheDestination)
{
  // 3 x 3 source whose G byte numbers its pixels 1..9.
  tesk_bitmap src(3, 3);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++)
      put_px(src, x, y, 0, 1 + x + 3 * y, 0, 255);
  struct at {
    int x, y;
  };
  for (at place : {at{-1, -1}, at{3, 3}, at{-2, 2}, at{0, 0}, at{-3, 0}, at{4, 4}, at{1, -2}}) {
    tesk_bitmap opaque(4, 4), copied(4, 4);
    opaque.Clear(tesk_color(0, 200, 0));
    copied.Clear(tesk_color(0, 200, 0));
    opaque.DrawTextGlyph(&src, place.x, place.y, tesk_color(0, 256, 0), tesk_color(0, 0, 0));
    copied.DrawBitmapIgnoreAlpha(&src, place.x, place.y);
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++) {
        int sx = x - place.x, sy = y - place.y;
        bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
        int n = 1 + sx + 3 * sy;
        // fg 256 makes coverage t land as (t * 256) / 256 = t.
        EXPECT_EQ(inside ? n : 200, px_at(opaque, x, y).g) << place.x << "," << place.y << " " << x << "," << y;
        EXPECT_EQ(inside ? n : 200, px_at(copied, x, y).g) << place.x << "," << place.y << " " << x << "," << y;
      }
  }
}

TEST(Bitmap, RowsCopyToScreenWordsWithoutAlpha)
{
  // Every pixel distinct in all four bytes; rows 1..3 of 4 into a padded
  // destination: each word is 0x00RRGGBB, padding and rows outside stay.
  tesk_bitmap b(5, 4);
  uint8_t *px = b.GetData();
  for (int i = 0; i < 5 * 4; i++) {
    px[i * 4 + 0] = (uint8_t)(0x10 + i);
    px[i * 4 + 1] = (uint8_t)(0x80 + i);
    px[i * 4 + 2] = (uint8_t)(0xE0 + i);
    px[i * 4 + 3] = (uint8_t)(0x3C ^ i);
  }
  const int stride = 5 * 4 + 8;
  std::vector<uint8_t> dest((size_t)stride * 3, 0xAB);
  b.CopyRowsToXRGB(1, 9, dest.data(), stride); // the bottom is clipped to the height
  for (int y = 0; y < 3; y++) {
    for (int x = 0; x < 5; x++) {
      int i = (y + 1) * 5 + x;
      uint32_t word;
      memcpy(&word, dest.data() + (size_t)y * stride + (size_t)x * 4, 4);
      EXPECT_EQ((uint32_t)(0x10 + i) << 16 | (uint32_t)(0x80 + i) << 8 | (uint32_t)(0xE0 + i), word)
          << x << "," << y;
    }
    for (int k = 20; k < stride; k++)
      EXPECT_EQ(0xAB, dest[(size_t)y * stride + (size_t)k]) << "padding of row " << y;
  }
}

TEST(Bitmap, DrawBitmapIgnoreAlphaCopiesAllFourBytes)
{
  tesk_bitmap src(2, 1);
  put_px(src, 0, 0, 1, 2, 3, 4);
  put_px(src, 1, 0, 5, 6, 7, 0);
  tesk_bitmap dest(3, 1);
  dest.Clear(tesk_color::white);
  dest.DrawBitmapIgnoreAlpha(&src, 1, 0);
  EXPECT_EQ((draw_px{255, 255, 255, 255}), px_at(dest, 0, 0));
  EXPECT_EQ((draw_px{1, 2, 3, 4}), px_at(dest, 1, 0));
  EXPECT_EQ((draw_px{5, 6, 7, 0}), px_at(dest, 2, 0));
  // Onto itself, shifted: reads the old pixels.
  tesk_bitmap self(3, 1);
  put_px(self, 0, 0, 1, 1, 1, 1);
  put_px(self, 1, 0, 2, 2, 2, 2);
  put_px(self, 2, 0, 3, 3, 3, 3);
  self.DrawBitmapIgnoreAlpha(&self, 1, 0);
  EXPECT_EQ((draw_px{1, 1, 1, 1}), px_at(self, 1, 0));
  EXPECT_EQ((draw_px{2, 2, 2, 2}), px_at(self, 2, 0));
}

TEST(Bitmap, DrawBitmapUseAlphaLaysSourceOverBlack)
{
  tesk_bitmap src(3, 1);
  put_px(src, 0, 0, 200, 100, 50, 0);
  put_px(src, 1, 0, 255, 255, 255, 255);
  put_px(src, 2, 0, 200, 100, 50, 128);
  tesk_bitmap dest(3, 1);
  dest.Clear(tesk_color::white);
  put_px(dest, 2, 0, 255, 255, 255, 7);
  dest.DrawBitmapUseAlpha(&src, 0, 0);
  EXPECT_EQ((draw_px{0, 0, 0, 255}), px_at(dest, 0, 0));
  EXPECT_EQ((draw_px{254, 254, 254, 255}), px_at(dest, 1, 0));
  EXPECT_EQ((draw_px{100, 50, 25, 7}), px_at(dest, 2, 0));  // destination alpha kept
}

TEST(Bitmap, FilledRectangleSortsCornersAndClips)
{
  tesk_bitmap bm(8, 8);
  bm.Clear(tesk_color::black);
  put_px(bm, 3, 3, 0, 0, 0, 9);
  bm.DrawFilledRectangle(5, 5, 2, 2, tesk_color::red);
  std::set<std::pair<int, int>> expect;
  for (int y = 2; y <= 5; y++)
    for (int x = 2; x <= 5; x++)
      expect.insert({x, y});
  EXPECT_EQ(expect, pixels_of(bm, tesk_color::red));
  EXPECT_EQ(255, px_at(bm, 3, 3).a);  // fills leave alpha 255

  bm.Clear(tesk_color::black);
  bm.DrawFilledRectangle(-10, 6, 100, 20, tesk_color::blue);
  EXPECT_EQ(16u, pixels_of(bm, tesk_color::blue).size());
  bm.Clear(tesk_color::black);
  for (auto r : std::vector<std::vector<int>>{{-5, 0, -1, 7}, {8, 0, 12, 3}, {0, -9, 7, -1}, {0, 8, 7, 8}})
    bm.DrawFilledRectangle(r[0], r[1], r[2], r[3], tesk_color::blue);
  EXPECT_TRUE(pixels_of(bm, tesk_color::blue).empty());
}

// Half-widths of the rows of a disc centred in a big bitmap.
std::vector<int> disc_half_widths(int radius)
{
  tesk_bitmap bm(21, 21);
  bm.Clear(tesk_color::black);
  bm.DrawFilledCircle(10, 10, radius, tesk_color::white);
  std::vector<int> rows;
  for (int y = 0; y < 21; y++) {
    int n = 0;
    for (int x = 0; x < 21; x++)
      if (px_at(bm, x, y).r == 255) {
        n++;
        EXPECT_LE(abs(x - 10), 10);
      }
    if (n)
      rows.push_back(n / 2);
  }
  return rows;
}

TEST(Bitmap, FilledCircleSmallRadii)
{
  EXPECT_EQ((std::vector<int>{0}), disc_half_widths(0));
  EXPECT_EQ((std::vector<int>{0}), disc_half_widths(-3));
  EXPECT_EQ((std::vector<int>{1, 1, 1}), disc_half_widths(1));
  EXPECT_EQ((std::vector<int>{1, 2, 2, 2, 1}), disc_half_widths(2));
  // r = 3: e = 12 - d^2 -> 0 (d = 3 gives e 3, h 1), ...
  EXPECT_EQ((std::vector<int>{1, 2, 3, 3, 3, 2, 1}), disc_half_widths(3));
}

TEST(Bitmap, FilledCircleClips)
{
  tesk_bitmap bm(4, 4);
  bm.Clear(tesk_color::black);
  bm.DrawFilledCircle(0, 0, 2, tesk_color::white);
  // Rows 0, 1, 2 have half-widths 2, 2, 1 from x = 0.
  std::set<std::pair<int, int>> expect = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}};
  EXPECT_EQ(expect, pixels_of(bm, tesk_color::white));
  bm.Clear(tesk_color::black);
  bm.DrawFilledCircle(-3, 1, 2, tesk_color::white);
  bm.DrawFilledCircle(1, 6, 2, tesk_color::white);
  bm.DrawFilledCircle(1, -3, 2, tesk_color::white);
  EXPECT_TRUE(pixels_of(bm, tesk_color::white).empty());
  bm.DrawFilledCircle(1, 1, 2000000000, tesk_color::white);
  EXPECT_EQ(16u, pixels_of(bm, tesk_color::white).size());
}

TEST(Bitmap, GradientRectangles)
{
  tesk_bitmap bm(10, 3);
  bm.Clear(tesk_color::black);
  put_px(bm, 4, 1, 0, 0, 0, 33);
  bm.DrawXGradientRectangle(0, 0, 9, 2, tesk_color::black, tesk_color::white);
  // step = 65280 / 11 = 5934; column c gets ((c + 1) * 5934) >> 8.
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 3; y++)
      EXPECT_EQ((x + 1) * 5934 >> 8, px_at(bm, x, y).g) << x;
  EXPECT_EQ(23, px_at(bm, 0, 0).r);
  EXPECT_EQ(231, px_at(bm, 9, 0).b);
  EXPECT_EQ(33, px_at(bm, 4, 1).a);  // alpha not written

  // Swapped corners give the same; Y runs top to bottom.
  tesk_bitmap swapped(10, 3);
  swapped.DrawXGradientRectangle(9, 2, 0, 0, tesk_color::black, tesk_color::white);
  EXPECT_EQ(px_at(bm, 9, 2).g, px_at(swapped, 9, 2).g);
  tesk_bitmap tall(2, 10);
  tall.DrawYGradientRectangle(0, 0, 1, 9, tesk_color(0, 255, 0), tesk_color(0, 0, 0));
  // step = -65280 / 11 = -5934 (truncated towards zero).
  for (int y = 0; y < 10; y++)
    EXPECT_EQ((65280 - (y + 1) * 5934) >> 8, px_at(tall, 1, y).g) << y;

  // Cut off on the left: the gradient starts afresh at the first visible column,
  // with the step of the whole width.
  tesk_bitmap clipped(4, 1);
  clipped.DrawXGradientRectangle(-6, 0, 3, 0, tesk_color::black, tesk_color::white);
  for (int x = 0; x < 4; x++)
    EXPECT_EQ((x + 1) * 5934 >> 8, px_at(clipped, x, 0).r) << x;
  // Wholly outside: nothing.
  tesk_bitmap outside(4, 4);
  outside.Clear(tesk_color::black);
  outside.DrawYGradientRectangle(4, 0, 9, 3, tesk_color::white, tesk_color::white);
  EXPECT_TRUE(pixels_of(outside, tesk_color::white).empty());
}

// The line walk exactly as written, without any shortcut, as a reference.
void reference_line(std::set<std::pair<int, int>> &out, int w, int h, int x0, int y0, int x1, int y1)
{
  auto set = [&](long long x, long long y) {
    if (x >= 0 && y >= 0 && x < w && y < h)
      out.insert({(int)x, (int)y});
  };
  if (x0 == x1 && y0 == y1) {
    set(x0, y0);
    return;
  }
  long long dx = llabs((long long)x1 - x0), dy = llabs((long long)y1 - y0);
  if (dy < dx) {
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    long long err = dx >> 1, y = y0;
    for (long long x = x0; x <= x1; x++) {
      set(x, y);
      err -= dy;
      if (err < 0) {
        y += y1 > y0 ? 1 : -1;
        err += dx;
      }
    }
  } else {
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    long long err = dy >> 1, x = x0;
    for (long long y = y0; y <= y1; y++) {
      set(x, y);
      err -= dx;
      if (err < 0) {
        x += x1 > x0 ? 1 : -1;
        err += dy;
      }
    }
  }
}

TEST(Bitmap, LinesInEveryOctantMatchTheWalk)
{
  srand(12345);
  for (int i = 0; i < 4000; i++) {
    int x0 = rand() % 60 - 20, y0 = rand() % 60 - 20, x1 = rand() % 60 - 20, y1 = rand() % 60 - 20;
    tesk_bitmap bm(20, 17);
    bm.Clear(tesk_color::black);
    bm.DrawLine(x0, y0, x1, y1, tesk_color::white);
    std::set<std::pair<int, int>> expect;
    reference_line(expect, 20, 17, x0, y0, x1, y1);
    ASSERT_EQ(expect, pixels_of(bm, tesk_color::white)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
}

TEST(Bitmap, LineShapes)
{
  tesk_bitmap bm(8, 8);
  bm.Clear(tesk_color::black);
  bm.DrawLine(3, 4, 3, 4, tesk_color::white);
  EXPECT_EQ((std::set<std::pair<int, int>>{{3, 4}}), pixels_of(bm, tesk_color::white));
  // x-major: the error starts at dx >> 1; from (0,0) to (4,2): 0,0 1,0 2,1 3,1 4,2.
  bm.Clear(tesk_color::black);
  bm.DrawLine(4, 2, 0, 0, tesk_color::white);
  EXPECT_EQ((std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}), pixels_of(bm, tesk_color::white));
  // 45 degrees, both end points inclusive.
  bm.Clear(tesk_color::black);
  bm.DrawLine(5, 0, 0, 5, tesk_color::white);
  EXPECT_EQ(6u, pixels_of(bm, tesk_color::white).size());
  EXPECT_EQ(255, px_at(bm, 5, 0).r);
  EXPECT_EQ(255, px_at(bm, 0, 5).r);
}

TEST(Bitmap, VeryLongLinesOnlyWalkTheVisiblePart)
{
  tesk_bitmap bm(50, 50);
  bm.Clear(tesk_color::black);
  // A full walk of these lines would run for minutes and trip the test time-out.
  bm.DrawLine(-2000000000, 7, 2000000000, 7, tesk_color::white);
  bm.DrawLine(9, 2147483647, 9, -2147483647 - 1, tesk_color::red);
  bm.DrawGradientLine(-2000000000, 20, 2000000000, 20, tesk_color::green, tesk_color::green);
  // Row 7 and row 20 are full; column 9 crosses both (red over white, green over red).
  EXPECT_EQ(49u, pixels_of(bm, tesk_color::white).size());
  EXPECT_EQ(49u, pixels_of(bm, tesk_color::red).size());
  EXPECT_EQ(50u, pixels_of(bm, tesk_color::green).size());
  // A long shallow line far outside: same pixels as the plain walk of its
  // visible stretch (checked against the reference on a smaller example).
  tesk_bitmap small(16, 16);
  small.Clear(tesk_color::black);
  small.DrawLine(-1000, -3, 1000, 20, tesk_color::white);
  std::set<std::pair<int, int>> expect;
  reference_line(expect, 16, 16, -1000, -3, 1000, 20);
  EXPECT_EQ(expect, pixels_of(small, tesk_color::white));
}

// The gradient walk as written, from (x0, y0) towards (x1, y1), for reference.
struct grad_px {
  int x, y, r, g, b;
};
std::vector<grad_px> reference_gradient_line(int x0, int y0, int x1, int y1, tesk_color from, tesk_color to)
{
  std::vector<grad_px> out;
  int dx = abs(x1 - x0), dy = abs(y1 - y0);
  int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  bool xm = dy < dx;
  int da = xm ? dx : dy, db = xm ? dy : dx;
  int r = from.r * 256, g = from.g * 256, b = from.b * 256;
  int rs = (to.r * 256 - from.r * 256) / (da + 1), gs = (to.g * 256 - from.g * 256) / (da + 1),
      bs = (to.b * 256 - from.b * 256) / (da + 1);
  int err = -(da / 2), x = x0, y = y0;
  for (int i = 0; i <= da; i++) {
    out.push_back({x, y, (r >> 8) & 255, (g >> 8) & 255, (b >> 8) & 255});
    err += db;
    if (xm)
      x += sx;
    else
      y += sy;
    if (err >= 0 && db > 0) {
      if (xm)
        y += sy;
      else
        x += sx;
      err -= da;
    }
    r += rs;
    g += gs;
    b += bs;
  }
  return out;
}

TEST(Bitmap, GradientLineWalksFromTheFirstPoint)
{
  srand(777);
  for (int i = 0; i < 3000; i++) {
    int x0 = rand() % 50 - 15, y0 = rand() % 50 - 15, x1 = rand() % 50 - 15, y1 = rand() % 50 - 15;
    tesk_color from(rand() % 256, rand() % 256, rand() % 256), to(rand() % 256, rand() % 256, rand() % 256);
    tesk_bitmap bm(20, 20);
    bm.Clear(tesk_color::black);
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        put_px(bm, x, y, 0, 0, 0, 1);  // alpha 1 marks untouched
    bm.DrawGradientLine(x0, y0, x1, y1, from, to);
    tesk_bitmap expect(20, 20);
    expect.Clear(tesk_color::black);
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        put_px(expect, x, y, 0, 0, 0, 1);
    for (const grad_px &p : reference_gradient_line(x0, y0, x1, y1, from, to))
      if (p.x >= 0 && p.y >= 0 && p.x < 20 && p.y < 20)
        put_px(expect, p.x, p.y, p.r, p.g, p.b, 1);
    ASSERT_EQ(0, memcmp(expect.GetData(), bm.GetData(), 20 * 20 * 4))
        << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
}

TEST(Bitmap, GradientLineColoursAndShortLines)
{
  tesk_bitmap bm(12, 3);
  bm.Clear(tesk_color::black);
  bm.DrawGradientLine(0, 1, 9, 1, tesk_color(0, 0, 0), tesk_color(255, 255, 255));
  // The first pixel has the from colour exactly; step 65280 / 10 = 6528.
  EXPECT_EQ(0, px_at(bm, 0, 1).r);
  for (int x = 0; x < 10; x++)
    EXPECT_EQ(x * 6528 >> 8, px_at(bm, x, 1).g) << x;
  // Two-pixel straight lines stay on their row or column.
  bm.Clear(tesk_color::black);
  bm.DrawGradientLine(0, 0, 1, 0, tesk_color::white, tesk_color::white);
  bm.DrawGradientLine(5, 0, 5, 1, tesk_color::white, tesk_color::white);
  EXPECT_EQ((std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {5, 0}, {5, 1}}), pixels_of(bm, tesk_color::white));
  // One point: one pixel in the from colour.
  bm.Clear(tesk_color::black);
  bm.DrawGradientLine(3, 2, 3, 2, tesk_color::red, tesk_color::blue);
  EXPECT_EQ((std::set<std::pair<int, int>>{{3, 2}}), pixels_of(bm, tesk_color::red));
}

TEST(Bitmap, PolygonPointCountsAreChecked)
{
  draw_log_recorder log;
  tesk_bitmap bm(10, 10);
  bm.Clear(tesk_color::black);
  std::vector<tesk_point> pts(1001);
  for (int i = 0; i < 1001; i++)
    pts[i] = tesk_point{i % 7, i % 5};
  bm.DrawPolygon(2, pts.data(), 0, 0, tesk_color::white, tesk_color::red);
  bm.DrawPolygon(1001, pts.data(), 0, 0, tesk_color::white, tesk_color::red);
  bm.DrawPolygon(-4, pts.data(), 0, 0, tesk_color::white, tesk_color::red);
  EXPECT_TRUE(log.has(1, "Error in tesk_bitmap::DrawPolygon(), only got 2 points, need a minimum of 3.\n"));
  EXPECT_TRUE(log.has(1, "Error in tesk_bitmap::DrawPolygon(), got 1001 points, max is 1000.\n"));
  EXPECT_TRUE(log.has(1, "Error in tesk_bitmap::DrawPolygon(), only got -4 points, need a minimum of 3.\n"));
  EXPECT_TRUE(pixels_of(bm, tesk_color::white).empty());
  EXPECT_TRUE(pixels_of(bm, tesk_color::red).empty());
  size_t logged = log.count();
  bm.DrawPolygon(1000, pts.data(), 0, 0, tesk_color::white, tesk_color::red);
  EXPECT_EQ(logged, log.count());
  EXPECT_FALSE(pixels_of(bm, tesk_color::white).empty());
}

TEST(Bitmap, PolygonFillAndOutline)
{
  tesk_bitmap bm(10, 10);
  bm.Clear(tesk_color::black);
  tesk_point square[4] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
  bm.DrawPolygon(4, square, 2, 2, tesk_color::white, tesk_color::red);
  std::set<std::pair<int, int>> outline, inside;
  for (int y = 2; y <= 7; y++)
    for (int x = 2; x <= 7; x++)
      (x == 2 || x == 7 || y == 2 || y == 7 ? outline : inside).insert({x, y});
  EXPECT_EQ(outline, pixels_of(bm, tesk_color::white));
  EXPECT_EQ(inside, pixels_of(bm, tesk_color::red));

  // A triangle: the fill covers rows top+1 .. bottom between the edges.
  bm.Clear(tesk_color::black);
  tesk_point tri[3] = {{0, 0}, {8, 0}, {0, 8}};
  bm.DrawPolygon(3, tri, 0, 0, tesk_color::red, tesk_color::red);
  for (int y = 0; y <= 8; y++)
    for (int x = 0; x <= 9; x++)
      EXPECT_EQ(x + y <= 8 ? 255 : 0, px_at(bm, x, y).r) << x << "," << y;

  // All points on one row: only the outline.
  bm.Clear(tesk_color::black);
  tesk_point flat[3] = {{1, 4}, {6, 4}, {3, 4}};
  bm.DrawPolygon(3, flat, 0, 0, tesk_color::white, tesk_color::red);
  EXPECT_TRUE(pixels_of(bm, tesk_color::red).empty());
  EXPECT_EQ(6u, pixels_of(bm, tesk_color::white).size());

  // Clipped per pixel, and far offsets are harmless.
  bm.Clear(tesk_color::black);
  bm.DrawPolygon(4, square, -3, -3, tesk_color::white, tesk_color::red);
  EXPECT_EQ(255, px_at(bm, 2, 0).r);
  EXPECT_EQ(255, px_at(bm, 1, 1).r);
  bm.DrawPolygon(4, square, 2147483647, -2147483647, tesk_color::white, tesk_color::red);

  // A tall triangle reaching far above the bitmap fills its visible part
  // (the walk skips the rows above; a full walk would run for minutes and
  // trip the test time-out).
  tesk_bitmap tall(10, 10);
  tall.Clear(tesk_color::black);
  tesk_point spike[3] = {{0, -2000000000}, {0, 9}, {9, 9}};
  tall.DrawPolygon(3, spike, 0, 0, tesk_color::red, tesk_color::red);
  // The slanted edge is just left of x = 9 on every visible row.
  for (int y = 0; y < 10; y++)
    for (int x = 0; x <= 8; x++)
      EXPECT_EQ(255, px_at(tall, x, y).r) << x << "," << y;
  EXPECT_EQ(255, px_at(tall, 9, 9).r);
}

TEST(Bitmap, DrawTextPlacesGlyphsAndSkipsBytesWithoutOne)
{
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(3, 4));
  tesk_bitmap bm(12, 6);
  bm.Clear(tesk_color::black);
  // "A", a control byte (no glyph, no advance), 0xC2 (drawn as 'B'), "C".
  bm.DrawText(font.get(), "A\x01\xC2" "C", 1, 1, tesk_color(256, 256, 256), tesk_color(0, 0, 9));
  for (int i = 0; i < 3; i++) {
    int gx = 1 + 3 * i;
    EXPECT_EQ(255, px_at(bm, gx, 2).r);  // left column
    EXPECT_EQ('A' + i, px_at(bm, gx + 1, 1).g);  // top row: coverage = the character
    EXPECT_EQ(9, px_at(bm, gx + 1, 2).b);  // coverage 0: exactly bg
  }
  EXPECT_EQ(0, px_at(bm, 10, 1).b);  // nothing past the third glyph

  // Transparent text leaves coverage-0 pixels alone.
  tesk_bitmap t(6, 4);
  t.Clear(tesk_color(0, 0, 50));
  t.DrawTextTransparent(font.get(), "AB", 0, 0, tesk_color(256, 256, 256));
  EXPECT_EQ(50, px_at(t, 1, 1).b);
  EXPECT_EQ('B', px_at(t, 4, 0).g);

  // Off the bitmap, null text, a null font: nothing. Negative x: visible parts.
  tesk_bitmap n(6, 4);
  n.Clear(tesk_color::black);
  n.DrawText(font.get(), "AAA", 0, 5, tesk_color::white, tesk_color::red);
  n.DrawText(font.get(), "AAA", 7, 0, tesk_color::white, tesk_color::red);
  n.DrawText(font.get(), nullptr, 0, 0, tesk_color::white, tesk_color::red);
  n.DrawText(nullptr, "A", 0, 0, tesk_color::white, tesk_color::red);
  EXPECT_TRUE(pixels_of(n, tesk_color::red).empty());
  n.DrawText(font.get(), "AB", -4, 0, tesk_color(256, 256, 256), tesk_color::black);
  EXPECT_EQ('B', px_at(n, 0, 0).g);  // column 1 of 'B' lands at x = 0
  EXPECT_EQ(0, px_at(n, 2, 1).r);
  // A glyph running past the right edge is clipped, not skipped.
  n.Clear(tesk_color::black);
  n.DrawText(font.get(), "AB", 4, 0, tesk_color(256, 256, 256), tesk_color::black);
  EXPECT_EQ(255, px_at(n, 4, 1).r);
  EXPECT_EQ('A', px_at(n, 5, 0).g);

  int w = -1, h = -1;
  n.MeasureText(font.get(), "A\x01\xC2", &w, &h);
  EXPECT_EQ(6, w);
  EXPECT_EQ(4, h);
}

}  // namespace

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "client_debug_log.h"
#include "debug_level.h"

namespace {

// Without a sink, lines go to the client debug log when the debug level
// reaches their threshold.
TEST(BitmapLog, LinesFollowTheDebugLevel)
{
  char dir[] = "/tmp/draw_log_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string path = std::string(dir) + "/debug.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(path.c_str());
  int old_level = tesk_debug_level.load();
  tesk_debug_level = 1;
  tesk_bitmap empty(0, 0);  // ClearAlpha fails: threshold 2, not written at level 1
  tesk_bitmap bm(4, 4);
  tesk_point two[2] = {{0, 0}, {1, 1}};
  bm.DrawPolygon(2, two, 0, 0, tesk_color::white, tesk_color::white);  // threshold 1
  tesk_debug_level = 2;
  empty.Clear(tesk_color::white);  // threshold 2, now written
  tesk_debug_level = old_level;
  tesk_client_debug_logfile_close();
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ("Error in tesk_bitmap::DrawPolygon(), only got 2 points, need a minimum of 3.\n"
            "Error in tesk_bitmap::Clear(), pixel data failed?\n",
            all.str());
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
