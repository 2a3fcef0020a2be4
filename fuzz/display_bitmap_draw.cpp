// Fuzz target: every drawing operation of the software bitmap with arbitrary
// coordinates, sizes and colours (shapes in the automap and panels come from
// server data). Nothing may read or write outside the pixel buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"

namespace {

struct reader {
  const uint8_t *p;
  size_t n;
  int next_int()
  {
    uint32_t v = 0;
    // With fewer than four bytes left, only those are copied and the rest of v stays zero; once n
    // is 0, every call returns -40.
    size_t k = n < 4 ? n : 4;
    memcpy(&v, p, k);
    p += k;
    n -= k;
    // Mostly small values, sometimes anything.
    if ((v & 0xF0000000u) == 0xF0000000u)
      return (int)v;
    // v % 160 gives 0..159, shifted to -40..119, so coordinates often fall left of or past the
    // 64-pixel bitmaps; for example, v = 5 gives -35.
    return (int)(v % 160) - 40;
  }
  tesk_color next_color() { return tesk_color(next_int() * 3, next_int() * 3, next_int() * 3); }
};

void quiet(int, const char *) {}

tesk_bitmap_font *small_font()
{
  // Built once on the first call, with glyphs 1 to 5 wide and 2 to 4 high, so text drawing always
  // has glyphs in the printable range.
  static tesk_bitmap_font *font = [] {
    tesk_bitmap_font *f = new tesk_bitmap_font();
    for (int c = 32; c <= 126; c++) {
      tesk_bitmap *g = new tesk_bitmap(1 + c % 5, 2 + c % 3);
      g->Clear(tesk_color(c, c * 2, c * 3));
      f->set_glyph(c, g);
    }
    return f;
  }();
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_set_draw_log_sink(quiet);
  reader in{data, size};
  // C++ remainder keeps the sign, so a size can be negative: -40 % 64 stays -40.
  int w = in.next_int() % 64, h = in.next_int() % 64;
  tesk_bitmap bm(w, h);
  tesk_bitmap src(in.next_int() % 32, in.next_int() % 32);
  src.Clear(in.next_color());
  // Stops after 64 operations or when the input runs out, so one input costs a bounded amount of
  // work.
  for (int op = 0; op < 64 && in.n > 0; op++) {
    // The low four bits choose 0..15; 15 falls to the default case.
    int which = in.next_int() & 15;
    int a = in.next_int(), b = in.next_int(), c = in.next_int(), d = in.next_int();
    tesk_color c1 = in.next_color(), c2 = in.next_color();
    switch (which) {
      case 0: bm.Clear(c1); break;
      case 1: bm.SetPixel(a, b, c1); break;
      case 2: bm.DrawTextGlyph(&src, a, b, c1, c2); break;
      case 3: bm.DrawTextGlyphTransparent(&src, a, b, c1); break;
      case 4: bm.DrawBitmapIgnoreAlpha(&src, a, b); break;
      case 5: bm.DrawBitmapUseAlpha(&src, a, b); break;
      case 6: bm.DrawFilledCircle(a, b, c, c1); break;
      case 7: bm.DrawFilledRectangle(a, b, c, d, c1); break;
      case 8: bm.DrawXGradientRectangle(a, b, c, d, c1, c2); break;
      case 9: bm.DrawYGradientRectangle(a, b, c, d, c1, c2); break;
      case 10: bm.DrawLine(a, b, c, d, c1); break;
      case 11: bm.DrawGradientLine(a, b, c, d, c1, c2); break;
      case 12: {
        // count ranges from -2 to 13, while the vector always holds at least one point, so zero
        // and negative counts reach DrawPolygon with a valid pointer.
        int count = (a & 15) - 2;
        std::vector<tesk_point> pts(count > 0 ? count : 1);
        for (auto &pt : pts)
          pt = tesk_point{in.next_int(), in.next_int()};
        bm.DrawPolygon(count, pts.data(), c % 50, d % 50, c1, c2);
        break;
      }
      case 13: {
        char text[9];
        for (int i = 0; i < 8; i++)
          text[i] = (char)in.next_int();
        text[8] = 0;
        bm.DrawText(small_font(), text, a, b, c1, c2);
        bm.DrawTextTransparent(small_font(), text, c, d, c1);
        break;
      }
      // Source and target are the same bitmap, so reads and writes overlap.
      case 14: bm.DrawBitmapIgnoreAlpha(&bm, a, b); break;
      default: bm.ClearAlpha(); break;
    }
  }
  return 0;
}
