// Bitmap fonts: glyph tables built from the system's fonts through the GUI library
// (under Xvfb), text extents, size changes and attribute copies; and the
// synthetic-font seam that tests of text drawing rely on.
#include <gtest/gtest.h>

#include <memory>

#include "draw_test_app.h"
#include "draw_test_support.h"

namespace {

// Returns an owning pointer, so each test frees the font and its glyph bitmaps when it ends; the
// constructor builds its glyphs from a library font of the given point size.
std::unique_ptr<tesk_bitmap_font> modern_font(int size)
{
  return std::unique_ptr<tesk_bitmap_font>(
      new tesk_bitmap_font(size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
}

TEST(BitmapFont, HoldsOneGlyphPerPrintableCharacter)
{
  auto font = modern_font(10);
  ASSERT_TRUE(font->IsOk());
  // Scans the whole 7-bit range: codes below 32 and above 126 must have no glyph, and every code
  // from 32 to 126 must have a bitmap of non-zero size.
  for (int c = 0; c < 128; c++) {
    const tesk_bitmap *g = font->get_glyph(c);
    if (c < 32 || c > 126) {
      EXPECT_EQ(nullptr, g) << c;
      continue;
    }
    ASSERT_NE(nullptr, g) << c;
    EXPECT_GT(g->GetWidth(), 0) << c;
    EXPECT_GT(g->GetHeight(), 0) << c;
  }
  // Out-of-range lookups return null; 0xC1 shows that get_glyph does not mask high bits, unlike
  // get_text_extent below.
  EXPECT_EQ(nullptr, font->get_glyph(-1));
  EXPECT_EQ(nullptr, font->get_glyph(128));
  EXPECT_EQ(nullptr, font->get_glyph(0xC1));
}

TEST(BitmapFont, GlyphsAreCoverageWhiteOnBlack)
{
  auto font = modern_font(12);
  const tesk_bitmap *space = font->get_glyph(' ');
  const tesk_bitmap *a = font->get_glyph('A');
  // Only the green channel is read as coverage: the space must be all zero and 'A' must reach at
  // least 200, with every pixel of 'A' fully opaque.
  int max_space = 0, max_a = 0;
  for (int y = 0; y < space->GetHeight(); y++)
    for (int x = 0; x < space->GetWidth(); x++)
      max_space = std::max(max_space, px_at(*space, x, y).g);
  for (int y = 0; y < a->GetHeight(); y++)
    for (int x = 0; x < a->GetWidth(); x++) {
      max_a = std::max(max_a, px_at(*a, x, y).g);
      EXPECT_EQ(255, px_at(*a, x, y).a);
    }
  EXPECT_EQ(0, max_space);
  EXPECT_GE(max_a, 200);
}

TEST(BitmapFont, TextExtent)
{
  auto font = modern_font(10);
  const tesk_bitmap *a = font->get_glyph('A');
  const tesk_bitmap *b = font->get_glyph('b');
  int w = -1, h = -1;
  // The width is the sum of the glyph widths, and the height is expected to equal the glyph height
  // of 'b'.
  font->get_text_extent("Ab", &w, &h);
  EXPECT_EQ(a->GetWidth() + b->GetWidth(), w);
  EXPECT_EQ(b->GetHeight(), h);

  // Characters without glyphs add nothing, so a string of control characters measures 0 by 0, the
  // same as the empty string.
  font->get_text_extent("\x01\x02\x7f\t", &w, &h);
  EXPECT_EQ(0, w);
  EXPECT_EQ(0, h);
  font->get_text_extent("", &w, &h);
  EXPECT_EQ(0, w);
  EXPECT_EQ(0, h);

  // Sentinel values show that a null string returns without writing either output.
  w = 123;
  h = 456;
  font->get_text_extent(nullptr, &w, &h);
  EXPECT_EQ(123, w);
  EXPECT_EQ(456, h);

  // 0xC1 AND 0x7F is 'A'; 0x80 and 0xFF find no glyph.
  font->get_text_extent("\xC1\x80\xFF", &w, &h);
  EXPECT_EQ(a->GetWidth(), w);
  int mw = 0, mh = 0;
  // MeasureText on any bitmap must agree with the font's own extent, so a 1x1 scratch is enough.
  tesk_bitmap scratch(1, 1);
  scratch.MeasureText(font.get(), "Ab", &mw, &mh);
  EXPECT_EQ(a->GetWidth() + b->GetWidth(), mw);
}

TEST(BitmapFont, CharExtent)
{
  auto font = modern_font(10);
  const tesk_bitmap *a = font->get_glyph('A');
  int w = -1, h = -1;
  // Returns the glyph height and writes both sizes; for any code without a glyph, including
  // negatives and codes above 127, it returns 0 and zeroes both outputs.
  EXPECT_EQ(a->GetHeight(), font->get_char_extent('A', &w, &h));
  EXPECT_EQ(a->GetWidth(), w);
  EXPECT_EQ(a->GetHeight(), h);
  for (int c : {31, 127, 0, -5, 200, 0xC1}) {
    w = h = -1;
    EXPECT_EQ(0, font->get_char_extent(c, &w, &h)) << c;
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
  }
  // Null output pointers are accepted, and the height is still returned.
  EXPECT_EQ(a->GetHeight(), font->get_char_extent('A', nullptr, nullptr));
}

TEST(BitmapFont, SetPointSizeRebuildsGlyphs)
{
  auto font = modern_font(8);
  int w8 = 0, h8 = 0;
  font->get_text_extent("Hello", &w8, &h8);
  // The table must be rebuilt, not scaled: after the change, every printable glyph has to match
  // those of a freshly built 20-point font.
  font->SetPointSize(20);
  EXPECT_EQ(20, font->GetPointSize());
  int w20 = 0, h20 = 0;
  font->get_text_extent("Hello", &w20, &h20);
  EXPECT_GT(w20, w8);
  EXPECT_GT(h20, h8);
  // The glyphs are those of a fresh font of the new size.
  auto fresh = modern_font(20);
  for (int c = 32; c <= 126; c++) {
    EXPECT_EQ(fresh->get_glyph(c)->GetWidth(), font->get_glyph(c)->GetWidth()) << c;
    EXPECT_EQ(fresh->get_glyph(c)->GetHeight(), font->get_glyph(c)->GetHeight()) << c;
  }
}

TEST(BitmapFont, CopyAttributesTakesAllButTheFamily)
{
  auto font = modern_font(9);
  wxFontFamily family = font->GetFamily();
  wxFont other(15, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, true, font->GetFaceName());
  ASSERT_TRUE(other.IsOk());
  // Takes face name, style, underline, weight and size from other but keeps this font's family,
  // then rebuilds the glyphs at 15 points.
  font->copy_attributes(other);
  EXPECT_EQ(family, font->GetFamily());
  EXPECT_EQ(other.GetFaceName(), font->GetFaceName());
  EXPECT_EQ(wxFONTSTYLE_ITALIC, font->GetStyle());
  EXPECT_TRUE(font->GetUnderlined());
  EXPECT_EQ(wxFONTWEIGHT_BOLD, font->GetWeight());
  EXPECT_EQ(15, font->GetPointSize());
  // The glyphs follow the new size.
  int h = 0;
  font->get_char_extent('A', nullptr, &h);
  int h9 = 0;
  modern_font(9)->get_char_extent('A', nullptr, &h9);
  EXPECT_GT(h, h9);

  // A face name of another font is taken too.
  auto serif = modern_font(9);
  wxFont sans(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans");
  serif->copy_attributes(sans);
  EXPECT_EQ(sans.GetFaceName(), serif->GetFaceName());
  EXPECT_EQ(11, serif->GetPointSize());
}

TEST(BitmapFont, SyntheticFontSeam)
{
  // A default font starts with an empty table; set_glyph returns 1 when it stores the bitmap and 0
  // for a code outside 32..126.
  tesk_bitmap_font font;
  EXPECT_EQ(nullptr, font.get_glyph('A'));
  EXPECT_EQ(1, font.set_glyph('A', new tesk_bitmap(5, 7)));
  EXPECT_EQ(0, font.set_glyph(31, new tesk_bitmap(2, 2)));   // refused and freed
  EXPECT_EQ(0, font.set_glyph(127, new tesk_bitmap(2, 2)));
  EXPECT_EQ(1, font.set_glyph('A', new tesk_bitmap(4, 6)));  // replaces
  int w = 0, h = 0;
  // 'A' is now 4x6 and 'x' has no glyph, so "AAx" gives 4 + 4 = 8 wide and 6 high.
  font.get_text_extent("AAx", &w, &h);
  EXPECT_EQ(8, w);
  EXPECT_EQ(6, h);

  // It has no library font behind it: size changes leave its glyphs alone.
  EXPECT_EQ(0, font.GetPointSize());
  font.SetPointSize(30);
  font.copy_attributes(wxFont(20, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  EXPECT_EQ(4, font.get_glyph('A')->GetWidth());

  // The caller owns the result; each of the 12 characters of "Hello, world", comma and space
  // included, is 6 by 11, so the extent is 12 × 6 = 72 wide by 11 high.
  std::unique_ptr<tesk_bitmap_font> fixed(make_synthetic_font(6, 11));
  fixed->get_text_extent("Hello, world", &w, &h);
  EXPECT_EQ(72, w);
  EXPECT_EQ(11, h);
}

}  // namespace
