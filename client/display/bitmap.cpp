// Software bitmap: pixel storage and every drawing operation, in plain code over
// an R, G, B, A byte buffer. Colour channels are stored as their low byte.
#include "bitmap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bitmap_font.h"
#include "bitmap_log.h"

namespace {

// Largest bitmap we allocate: 64 Mi pixels (256 MiB), each side below 32768.
const int max_side = 32767;
// With each side capped at 32767, this pixel cap is the tighter limit for large bitmaps: 8192 x
// 8192 is exactly 64 Mi pixels and is allowed, while 8193 x 8192 is refused.
const long long max_pixels = 64LL * 1024 * 1024;

// Stores the bytes in memory order R, G, B, A, so the word matches the pixel buffer on any byte
// order. Each channel keeps only its low byte, so 300 is stored as 44.
inline uint32_t pack_word(int r, int g, int b, int a)
{
  uint8_t bytes[4] = {(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
  uint32_t word;
  memcpy(&word, bytes, 4);
  return word;
}

// Only NaN fails v == v, and it maps to 0. Values beyond the int range saturate, and the rest
// truncate toward zero, so -2.7 becomes -2.
inline int clamp_double_to_int(double v)
{
  if (!(v == v))
    return 0;
  if (v >= 2147483647.0)
    return 2147483647;
  if (v <= -2147483648.0)
    return -2147483647 - 1;
  return (int)v;
}

// Floor and ceiling of a / b for b > 0.
inline __int128 floor_div(__int128 a, __int128 b)
{
  // C++ division truncates toward zero, so a negative quotient with a remainder is one too high:
  // -7 / 2 gives -3, and the floor is -4. This needs b > 0.
  __int128 q = a / b;
  if ((a % b) != 0 && a < 0)
    q -= 1;
  return q;
}
inline __int128 ceil_div(__int128 a, __int128 b)
{
  // Truncation already gives the ceiling for negative a (-7 / 2 = -3); for positive a with a
  // remainder, one is added: 7 / 2 becomes 4.
  __int128 q = a / b;
  if ((a % b) != 0 && a > 0)
    q += 1;
  return q;
}

// The opaque glyph blend of one coverage value, as a pixel word with alpha 0:
// exactly bg at coverage 0, else (t * fg + (255 - t) * bg) / 256 per channel.
inline uint32_t blend_word(int t, const tesk_color &fg, const tesk_color &bg)
{
  // Coverage 0 returns bg exactly, because the formula would give 255 * bg / 256, which turns a bg
  // of 255 into 254.
  if (t == 0)
    return pack_word(bg.r, bg.g, bg.b, 0);
  // The products are taken in long long so that channel values outside 0..255 cannot overflow int.
  const long long u = 255 - t;
  return pack_word((int)((t * (long long)fg.r + u * bg.r) / 256), (int)((t * (long long)fg.g + u * bg.g) / 256),
                   (int)((t * (long long)fg.b + u * bg.b) / 256), 0);
}

// There is one entry per coverage byte, 0..255. draw_glyph_blend indexes it with the glyph pixel's
// green byte.
void build_blend_table(uint32_t *table, const tesk_color &fg, const tesk_color &bg)
{
  for (int t = 0; t < 256; t++)
    table[t] = blend_word(t, fg, bg);
}

// A word with only the alpha byte set, in buffer order; ANDing a destination word with it keeps
// that pixel's alpha while the colour bytes are replaced.
const uint32_t alpha_mask = pack_word(0, 0, 0, 255);

// The SSE2 path multiplies in 16-bit lanes, and its results match the table only when every
// channel lies within 0..255.
bool in_byte_range(const tesk_color &c)
{
  return c.r >= 0 && c.r <= 255 && c.g >= 0 && c.g <= 255 && c.b >= 0 && c.b <= 255;
}

}  // namespace

// A prepared opaque glyph blend for one fg/bg pair.
struct tesk_glyph_blend {
  uint32_t table[256];
  tesk_color fg, bg;
  bool vector_ok;  // both colours within 0..255: the vector path gives the same bytes

  // Fills the table and also records the pair, because cached_blend compares fg and bg to decide
  // whether the table must be rebuilt.
  void prepare(const tesk_color &f, const tesk_color &b)
  {
    build_blend_table(table, f, b);
    fg = f;
    bg = b;
    vector_ok = in_byte_range(f) && in_byte_range(b);
  }
};

namespace {

// Text is drawn run by run in few colours: keep the blend of the last pair.
const tesk_glyph_blend &cached_blend(const tesk_color &fg, const tesk_color &bg)
{
  // Each thread keeps its own cached blend, so no locking is needed. The returned reference
  // changes contents the next time the same thread asks for a different pair.
  thread_local tesk_glyph_blend blend;
  thread_local bool valid = false;
  if (!valid || blend.fg != fg || blend.bg != bg) {
    blend.prepare(fg, bg);
    valid = true;
  }
  return blend;
}

// Clipping of a source bitmap placed at (x, y) on a destination.
struct blit_range {
  int dx0, dx1, dy0, dy1;  // destination columns/rows, end exclusive
  int sx, sy;              // source start
  bool empty() const { return dx0 >= dx1 || dy0 >= dy1; }
};

// The end columns are computed in long long, so x + src_w cannot overflow. sx and sy count the
// source columns and rows cut off at the left or top. Example: on a 100-wide destination, a
// 20-wide source at x = -5 gives dx0 0, dx1 15, sx 5; at x = 90 it gives dx0 90, dx1 100, sx 0.
blit_range clip_source(int dest_w, int dest_h, int src_w, int src_h, int x, int y)
{
  blit_range r;
  long long x_end = (long long)x + src_w;
  long long y_end = (long long)y + src_h;
  r.dx0 = x > 0 ? x : 0;
  r.dx1 = (int)(x_end < dest_w ? x_end : dest_w);
  r.dy0 = y > 0 ? y : 0;
  r.dy1 = (int)(y_end < dest_h ? y_end : dest_h);
  r.sx = x < 0 ? tesk_clamp_int(-(long long)x) : 0;
  r.sy = y < 0 ? tesk_clamp_int(-(long long)y) : 0;
  return r;
}

// Puts the corners of a rectangle in order: x0 <= x1 and y0 <= y1.
void order_corners(int *x0, int *y0, int *x1, int *y1)
{
  // Swapping the coordinates separately lets callers pass any two opposite corners.
  if (*x0 > *x1) {
    int t = *x0;
    *x0 = *x1;
    *x1 = t;
  }
  if (*y0 > *y1) {
    int t = *y0;
    *y0 = *y1;
    *y1 = t;
  }
}

}  // namespace

// The buffer is zeroed, then ClearAlpha sets alpha, so a default bitmap is 16 x 16 opaque black.
tesk_bitmap::tesk_bitmap() : pixels(nullptr), width(0), height(0)
{
  allocate(16, 16);
  ClearAlpha();
}

// If the size is refused or allocation fails, the bitmap stays 0 x 0 with null pixels, and
// ClearAlpha logs the error.
tesk_bitmap::tesk_bitmap(int w, int h) : pixels(nullptr), width(0), height(0)
{
  allocate(w, h);
  ClearAlpha();
}

// The members start empty, so the release inside CopyFrom only deletes a null pointer.
tesk_bitmap::tesk_bitmap(const tesk_bitmap &other) : pixels(nullptr), width(0), height(0) { CopyFrom(other); }

tesk_bitmap &tesk_bitmap::operator=(const tesk_bitmap &other)
{
  if (this != &other)
    CopyFrom(other);
  return *this;
}

tesk_bitmap::~tesk_bitmap() { release(); }

// Both sides must be positive and at most 32767, and their product must not exceed max_pixels. The
// product is taken in long long, because 32767 * 32767 overflows int.
int tesk_bitmap_size_allowed(int w, int h)
{
  return w > 0 && h > 0 && w <= max_side && h <= max_side && (long long)w * h <= max_pixels;
}

// Releasing first means a refused size or a failed allocation leaves an empty bitmap, never the
// old pixels under new dimensions.
void tesk_bitmap::allocate(int w, int h)
{
  release();
  if (!tesk_bitmap_size_allowed(w, h))
    return;
  // Given the limits checked above, this is at most 256 MiB, so the size_t product cannot
  // overflow.
  size_t bytes = (size_t)w * (size_t)h * 4;
  // The nothrow form returns null instead of throwing when memory runs out.
  pixels = new (std::nothrow) uint8_t[bytes];
  if (!pixels)
    return;
  memset(pixels, 0, bytes);
  // width and height are set only after success, so whenever pixels is non-null the buffer holds
  // exactly width * height * 4 bytes.
  width = w;
  height = h;
}

void tesk_bitmap::release()
{
  delete[] pixels;
  pixels = nullptr;
  width = 0;
  height = 0;
}

// The existing buffer is reused when the sizes match. If reallocation fails, pixels stays null,
// the copy is skipped and the bitmap ends up empty.
void tesk_bitmap::CopyFrom(const tesk_bitmap &other)
{
  if (this == &other)
    return;
  if (!other.pixels) {
    release();
    return;
  }
  if (width != other.width || height != other.height || !pixels)
    allocate(other.width, other.height);
  if (pixels)
    memcpy(pixels, other.pixels, (size_t)width * (size_t)height * 4);
}

int tesk_bitmap::GetHeight() const { return height; }
int tesk_bitmap::GetWidth() const { return width; }

// Writes 255 into byte 3 of every pixel and leaves the colour bytes as they are.
void tesk_bitmap::ClearAlpha()
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::ClearAlpha(), pixel data failed?\n");
    return;
  }
  size_t n = (size_t)width * (size_t)height;
  uint8_t *p = pixels + 3;
  for (size_t i = 0; i < n; i++, p += 4)
    *p = 255;
}

// The span is inclusive of x1 and is not bounds-checked, so callers must clip to 0 <= x0 and x1 <
// width first. If x1 < x0, nothing is written.
void tesk_bitmap::fill_span(uint8_t *row, int x0, int x1, uint32_t word)
{
  uint8_t *p = row + (size_t)x0 * 4;
  for (int x = x0; x <= x1; x++, p += 4)
    memcpy(p, &word, 4);
}

// Only the first row is packed word by word; every later row is a memcpy of it. Alpha becomes 255
// everywhere.
void tesk_bitmap::Clear(const tesk_color &color)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::Clear(), pixel data failed?\n");
    return;
  }
  uint32_t word = pack_word(color.r, color.g, color.b, 255);
  fill_span(pixels, 0, width - 1, word);
  size_t row_bytes = (size_t)width * 4;
  for (int y = 1; y < height; y++)
    memcpy(pixels + row_bytes * y, pixels, row_bytes);
}

// Merges the half-open row band [add_top, add_bottom) into [*top, *bottom) as one covering band.
// An empty addition is ignored, and an empty current band is replaced. Example: [10, 20) plus [5,
// 12) gives [5, 20); [10, 20) plus [30, 40) gives [10, 40), gap included.
void tesk_add_row_band(int *top, int *bottom, int add_top, int add_bottom)
{
  if (add_top >= add_bottom)
    return;
  if (*top >= *bottom) {
    *top = add_top;
    *bottom = add_bottom;
    return;
  }
  if (add_top < *top)
    *top = add_top;
  if (add_bottom > *bottom)
    *bottom = add_bottom;
}

// Converts rows top to bottom - 1, clamped to the bitmap, into 0x00RRGGBB words. Destination row 0
// receives the first converted row, and dest_stride is the byte distance between destination rows,
// each of which must hold width words.
void tesk_bitmap::CopyRowsToXRGB(int top, int bottom, uint8_t *dest, int dest_stride) const
{
  if (!pixels || !dest)
    return;
  if (top < 0)
    top = 0;
  if (bottom > height)
    bottom = height;
  for (int y = top; y < bottom; y++) {
    const uint8_t *p = pixels + (size_t)y * width * 4;
    uint32_t *q = reinterpret_cast<uint32_t *>(dest + (size_t)(y - top) * dest_stride);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // A pixel read as one word is R | G << 8 | B << 16 | A << 24; swapped and
    // shifted it is 0x00RRGGBB, in a loop the compiler keeps short.
    for (int x = 0; x < width; x++, p += 4) {
      uint32_t word;
      memcpy(&word, p, 4);
      // Example: bytes 0x12, 0x34, 0x56, 0xFF read as 0xFF563412, are swapped to 0x123456FF and
      // shifted to 0x00123456.
      q[x] = __builtin_bswap32(word) >> 8;
    }
#else
    // Without a known little-endian order, the same 0x00RRGGBB word is built from the bytes one by
    // one.
    for (int x = 0; x < width; x++, p += 4)
      q[x] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
#endif
  }
}

void tesk_bitmap::SetPixel(int x, int y, const tesk_color &color) { SetPixelRGB(x, y, color.r, color.g, color.b); }

// Points outside the bitmap are ignored without a log. Each channel keeps its low byte, and alpha
// is left unchanged.
void tesk_bitmap::SetPixelRGB(int x, int y, int r, int g, int b)
{
  if (x < 0 || y < 0 || x >= width || y >= height || !pixels)
    return;
  uint8_t *p = pixels + ((size_t)y * width + x) * 4;
  p[0] = (uint8_t)r;
  p[1] = (uint8_t)g;
  p[2] = (uint8_t)b;
}

// With a null font, the outputs are left untouched.
void tesk_bitmap::MeasureText(tesk_bitmap_font *font, const char *text, int *width_out, int *height_out)
{
  if (!font)
    return;
  font->get_text_extent(text, width_out, height_out);
}

void tesk_bitmap::DrawTextGlyph(const tesk_bitmap *glyph, int x, int y, const tesk_color &fg, const tesk_color &bg)
{
  draw_glyph_blend(glyph, x, y, cached_blend(fg, bg));
}

// Coverage is the glyph pixel's green byte. The destination colour is replaced outright by the
// table's blend, not mixed with what was there, and the destination alpha is kept.
void tesk_bitmap::draw_glyph_blend(const tesk_bitmap *glyph, int x, int y, const tesk_glyph_blend &blend)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawTextGlyph(), pixel data dest failed?\n");
    return;
  }
  if (!glyph || !glyph->pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawTextGlyph(), pixel data src failed?\n");
    return;
  }
  blit_range r = clip_source(width, height, glyph->width, glyph->height, x, y);
  if (r.empty())
    return;
  const int n = r.dx1 - r.dx0;
  const uint32_t *table = blend.table;
#if defined(__SSE2__)
  // Four pixels at a time: each channel is (t * fg + (255 - t) * bg) >> 8, which
  // stays below 65536 for colours within 0..255; coverage 0 takes bg exactly.
  const bool vector_ok = blend.vector_ok;
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i byte_mask = _mm_set1_epi32(0xFF);
  const __m128i fg16 = _mm_setr_epi16((short)blend.fg.r, (short)blend.fg.g, (short)blend.fg.b, 0, (short)blend.fg.r,
                                      (short)blend.fg.g, (short)blend.fg.b, 0);
  const __m128i bg16 = _mm_setr_epi16((short)blend.bg.r, (short)blend.bg.g, (short)blend.bg.b, 0, (short)blend.bg.r,
                                      (short)blend.bg.g, (short)blend.bg.b, 0);
  const __m128i bg_word = _mm_set1_epi32((int)table[0]);
  const __m128i keep_alpha = _mm_set1_epi32((int)alpha_mask);
#endif
  // Both strides are in bytes. The two row pointers advance together, so row dy of the destination
  // pairs with source row sy + (dy - dy0).
  const size_t dest_stride = (size_t)width * 4, src_stride = (size_t)glyph->width * 4;
  uint8_t *d_row = pixels + ((size_t)r.dy0 * width + r.dx0) * 4;
  const uint8_t *s_row = glyph->pixels + ((size_t)r.sy * glyph->width + r.sx) * 4;
  for (int dy = r.dy0; dy < r.dy1; dy++, d_row += dest_stride, s_row += src_stride) {
    uint8_t *d = d_row;
    const uint8_t *s = s_row;
    int i = 0;
#if defined(__SSE2__)
    if (vector_ok) {
      // Handles 16 bytes, or 4 pixels, per pass, and the scalar loop below finishes the rest: for
      // n = 10, eight pixels go through here and two through the scalar loop.
      for (; i + 4 <= n; i += 4, d += 16, s += 16) {
        __m128i dst = _mm_loadu_si128((const __m128i *)d);
        __m128i src = _mm_loadu_si128((const __m128i *)s);
        // Shifting each 32-bit pixel right by 8 and masking leaves its green byte, the coverage,
        // in the low byte of each lane.
        __m128i t32 = _mm_and_si128(_mm_srli_epi32(src, 8), byte_mask);
        // Copies the coverage into the R, G and B byte positions with the alpha byte at 0, so each
        // channel is multiplied by the same t.
        __m128i t = _mm_or_si128(t32, _mm_or_si128(_mm_slli_epi32(t32, 8), _mm_slli_epi32(t32, 16)));
        // Widens the bytes to 16-bit lanes: t_lo holds pixels 0 and 1, t_hi holds pixels 2 and 3.
        __m128i t_lo = _mm_unpacklo_epi8(t, zero), t_hi = _mm_unpackhi_epi8(t, zero);
        // The largest sum, 255 * 255 = 65025, fits in 16 unsigned bits, so mullo keeps the whole
        // product and the logical shift reads it unsigned. The alpha lanes give 0 because both t
        // and the colour lanes are 0 there.
        __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(t_lo, fg16), _mm_mullo_epi16(_mm_sub_epi16(c255, t_lo), bg16)), 8);
        __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(t_hi, fg16), _mm_mullo_epi16(_mm_sub_epi16(c255, t_hi), bg16)), 8);
        // After the shift every lane is at most 254, so the saturating pack loses nothing.
        __m128i blended = _mm_packus_epi16(lo, hi);
        // Lanes with zero coverage take table[0], the exact bg, as the scalar path does.
        __m128i uncovered = _mm_cmpeq_epi32(t32, zero);
        blended = _mm_or_si128(_mm_and_si128(uncovered, bg_word), _mm_andnot_si128(uncovered, blended));
        _mm_storeu_si128((__m128i *)d, _mm_or_si128(_mm_and_si128(dst, keep_alpha), blended));
      }
    }
#endif
    for (; i < n; i++, d += 4, s += 4) {
      uint32_t word;
      memcpy(&word, d, 4);
      // The table words carry alpha 0, so OR with the masked destination keeps the old alpha.
      word = (word & alpha_mask) | table[s[1]];
      memcpy(d, &word, 4);
    }
  }
}

// Blends toward the pixel already in the destination: with t = 128, fg 255 and a destination of 0,
// the result is (128 * 255 + 127 * 0) / 256 = 127. Zero coverage leaves the pixel untouched, and
// alpha is never written.
void tesk_bitmap::DrawTextGlyphTransparent(const tesk_bitmap *glyph, int x, int y, const tesk_color &fg)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawTextGlyphTransparent(), pixel data dest failed?\n");
    return;
  }
  if (!glyph || !glyph->pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawTextGlyphTransparent(), pixel data src failed?\n");
    return;
  }
  blit_range r = clip_source(width, height, glyph->width, glyph->height, x, y);
  if (r.empty())
    return;
  const long long fr = fg.r, fgg = fg.g, fb = fg.b;
  for (int dy = r.dy0; dy < r.dy1; dy++) {
    uint8_t *d = pixels + ((size_t)dy * width + r.dx0) * 4;
    const uint8_t *s = glyph->pixels + ((size_t)(r.sy + dy - r.dy0) * glyph->width + r.sx) * 4;
    for (int dx = r.dx0; dx < r.dx1; dx++, d += 4, s += 4) {
      const long long t = s[1];
      if (t == 0)
        continue;
      const long long u = 255 - t;
      d[0] = (uint8_t)((t * fr + u * d[0]) / 256);
      d[1] = (uint8_t)((t * fgg + u * d[1]) / 256);
      d[2] = (uint8_t)((t * fb + u * d[2]) / 256);
    }
  }
}

// Each byte is masked to 7 bits, so byte 0xC1 draws glyph 0x41. A missing glyph is skipped without
// advancing x. Otherwise x moves by the glyph's width, clamped, and drawing stops once x reaches
// the right edge.
void tesk_bitmap::DrawText(tesk_bitmap_font *font, const char *text, int x, int y, const tesk_color &fg,
                           const tesk_color &bg)
{
  if (height < y || width < x || !text || !font)
    return;
  // One blend serves the whole string; nothing in the loop calls cached_blend again, so the
  // reference keeps its contents.
  const tesk_glyph_blend &blend = cached_blend(fg, bg);
  for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
    const tesk_bitmap *glyph = font->get_glyph(*p & 0x7F);
    if (!glyph)
      continue;
    draw_glyph_blend(glyph, x, y, blend);
    x = tesk_clamp_int((long long)x + glyph->GetWidth());
    if (x >= width)
      break;  // the rest is clipped away
  }
}

void tesk_bitmap::DrawTextTransparent(tesk_bitmap_font *font, const char *text, int x, int y, const tesk_color &fg)
{
  if (height < y || width < x || !text || !font)
    return;
  for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
    const tesk_bitmap *glyph = font->get_glyph(*p & 0x7F);
    if (!glyph)
      continue;
    DrawTextGlyphTransparent(glyph, x, y, fg);
    x = tesk_clamp_int((long long)x + glyph->GetWidth());
    if (x >= width)
      break;
  }
}

// Copies all four bytes of each pixel, alpha included, one memcpy per row.
void tesk_bitmap::DrawBitmapIgnoreAlpha(const tesk_bitmap *source, int x, int y)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawBitmapIgnoreAlpha(), pixel data dest failed?\n");
    return;
  }
  if (!source || !source->pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawBitmapIgnoreAlpha(), pixel data src failed?\n");
    return;
  }
  // Drawing a bitmap onto itself goes through a copy, because the source and destination rows may
  // overlap and memcpy requires that they don't.
  if (source == this) {
    tesk_bitmap copy(*this);
    DrawBitmapIgnoreAlpha(&copy, x, y);
    return;
  }
  blit_range r = clip_source(width, height, source->width, source->height, x, y);
  if (r.empty())
    return;
  size_t bytes = (size_t)(r.dx1 - r.dx0) * 4;
  for (int dy = r.dy0; dy < r.dy1; dy++)
    memcpy(pixels + ((size_t)dy * width + r.dx0) * 4,
           source->pixels + ((size_t)(r.sy + dy - r.dy0) * source->width + r.sx) * 4, bytes);
}

// Each source channel is scaled by its own alpha over 256, and the result replaces the destination
// colour with no mixing; destination alpha stays. A channel of 200 gives 199 at alpha 255 and 0 at
// alpha 0.
void tesk_bitmap::DrawBitmapUseAlpha(const tesk_bitmap *source, int x, int y)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawBitmapUseAlpha(), pixel data dest failed?\n");
    return;
  }
  if (!source || !source->pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawBitmapUseAlpha(), pixel data src failed?\n");
    return;
  }
  blit_range r = clip_source(width, height, source->width, source->height, x, y);
  if (r.empty())
    return;
  for (int dy = r.dy0; dy < r.dy1; dy++) {
    uint8_t *d = pixels + ((size_t)dy * width + r.dx0) * 4;
    const uint8_t *s = source->pixels + ((size_t)(r.sy + dy - r.dy0) * source->width + r.sx) * 4;
    for (int dx = r.dx0; dx < r.dx1; dx++, d += 4, s += 4) {
      const unsigned a = s[3];
      d[0] = (uint8_t)((s[0] * a) >> 8);
      d[1] = (uint8_t)((s[1] * a) >> 8);
      d[2] = (uint8_t)((s[2] * a) >> 8);
    }
  }
}

// Each row's half-width is the truncated sqrt(r(r + 1) - d * d), where d is the row's distance
// from cy. For radius 2, rows at d = 0, 1, 2 get half-widths 2, 2, 1. A negative radius is treated
// as 0, which draws one pixel. Alpha becomes 255.
void tesk_bitmap::DrawFilledCircle(int cx, int cy, int radius, const tesk_color &color)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawFilledCircle(), pixel data failed?\n");
    return;
  }
  long long rad = radius < 0 ? 0 : radius;
  // A circle lying entirely above or below the bitmap returns at once; the bounds are taken in
  // long long so that cy plus the radius cannot overflow.
  if ((long long)cy - rad >= height || (long long)cy + rad < 0)
    return;
  long long top = (long long)cy - rad;
  long long bottom = (long long)cy + rad;
  int y0 = (int)(top > 0 ? top : 0);
  int y1 = (int)(bottom < height - 1 ? bottom : height - 1);
  uint32_t word = pack_word(color.r, color.g, color.b, 255);
  for (int y = y0; y <= y1; y++) {
    long long d = (long long)y - cy;
    long long e = rad * (rad + 1) - d * d;
    if (e < 0)
      e = 0;
    long long h = (long long)sqrtf((float)e);
    long long left = (long long)cx - h;
    long long right = (long long)cx + h;
    if (left >= width || right < 0)
      continue;
    if (left < 0)
      left = 0;
    if (right > width - 1)
      right = width - 1;
    fill_span(pixels + (size_t)y * width * 4, (int)left, (int)right, word);
  }
}

// The corners are inclusive and may come in any order. The rectangle is clipped to the bitmap and
// drawn with alpha 255.
void tesk_bitmap::DrawFilledRectangle(int x0, int y0, int x1, int y1, const tesk_color &color)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawFilledRectangle(), pixel data failed?\n");
    return;
  }
  order_corners(&x0, &y0, &x1, &y1);
  if (x1 < 0 || y1 < 0 || x0 >= width || y0 >= height)
    return;
  if (x0 < 0)
    x0 = 0;
  if (y0 < 0)
    y0 = 0;
  if (x1 > width - 1)
    x1 = width - 1;
  if (y1 > height - 1)
    y1 = height - 1;
  uint32_t word = pack_word(color.r, color.g, color.b, 255);
  for (int y = y0; y <= y1; y++)
    fill_span(pixels + (size_t)y * width * 4, x0, x1, word);
}

// Shared body of the two gradient rectangles: along the gradient axis the
// accumulators step once per drawn line, starting one step past the from colour.
void tesk_bitmap::draw_gradient_rectangle(int x0, int y0, int x1, int y1, const tesk_color &from,
                                          const tesk_color &to, bool along_x)
{
  order_corners(&x0, &y0, &x1, &y1);
  if (x1 < 0 || y1 < 0 || x0 >= width || y0 >= height)
    return;
  // The divisor is the pixel count along the axis plus one, and the accumulator steps before each
  // line. From 0 to 255 over 3 columns, the step is 65280 / 4 = 16320, so the columns get 63, 127
  // and 191, never reaching the to colour.
  long long divisor = along_x ? (long long)x1 - x0 + 2 : (long long)y1 - y0 + 2;
  long long step_r = ((long long)to.r * 256 - (long long)from.r * 256) / divisor;
  long long step_g = ((long long)to.g * 256 - (long long)from.g * 256) / divisor;
  long long step_b = ((long long)to.b * 256 - (long long)from.b * 256) / divisor;
  long long acc_r = (long long)from.r * 256, acc_g = (long long)from.g * 256, acc_b = (long long)from.b * 256;
  int cx0 = x0 < 0 ? 0 : x0, cx1 = x1 > width - 1 ? width - 1 : x1;
  int cy0 = y0 < 0 ? 0 : y0, cy1 = y1 > height - 1 ? height - 1 : y1;
  // A drawn line is a column for an X gradient, a row for a Y gradient.
  int first = along_x ? cx0 : cy0, last = along_x ? cx1 : cy1;
  int line_length = along_x ? cy1 - cy0 + 1 : cx1 - cx0 + 1;
  // For an X gradient each line is a column, so the pointer moves a whole row per pixel; for a Y
  // gradient it moves one pixel.
  size_t stride = along_x ? (size_t)width * 4 : 4;
  for (int i = first; i <= last; i++) {
    acc_r += step_r;
    acc_g += step_g;
    acc_b += step_b;
    uint8_t r = (uint8_t)(acc_r >> 8), g = (uint8_t)(acc_g >> 8), b = (uint8_t)(acc_b >> 8);
    uint8_t *p = along_x ? pixels + ((size_t)cy0 * width + i) * 4 : pixels + ((size_t)i * width + cx0) * 4;
    for (int k = 0; k < line_length; k++, p += stride) {
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
  }
}

void tesk_bitmap::DrawXGradientRectangle(int x0, int y0, int x1, int y1, const tesk_color &from,
                                         const tesk_color &to)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawXGradientRectangle(), pixel data failed?\n");
    return;
  }
  draw_gradient_rectangle(x0, y0, x1, y1, from, to, true);
}

void tesk_bitmap::DrawYGradientRectangle(int x0, int y0, int x1, int y1, const tesk_color &from,
                                         const tesk_color &to)
{
  if (!pixels) {
    TESK_DRAW_LOG(2, "Error in tesk_bitmap::DrawYGradientRectangle(), pixel data failed?\n");
    return;
  }
  draw_gradient_rectangle(x0, y0, x1, y1, from, to, false);
}

// Bresenham. The walk along the major axis is limited to the part that can land
// inside the bitmap; the minor coordinate and the error term at the first visible
// step are computed exactly, so the pixels are those of the full walk.
void tesk_bitmap::DrawLine(int x0, int y0, int x1, int y1, const tesk_color &color)
{
  // A zero-length line draws its single point.
  if (x0 == x1 && y0 == y1) {
    SetPixel(x0, y0, color);
    return;
  }
  long long dx = llabs((long long)x1 - x0);
  long long dy = llabs((long long)y1 - y0);
  // When dx equals dy, as on a 45-degree line, the y axis is taken as major.
  bool x_major = dy < dx;
  // Major axis a, minor axis b; walk a upwards from the end with the smaller a.
  long long a_start, b_start, b_end, da, db, a_limit;
  if (x_major) {
    bool from_first = x0 <= x1;
    a_start = from_first ? x0 : x1;
    b_start = from_first ? y0 : y1;
    b_end = from_first ? y1 : y0;
    da = dx;
    db = dy;
    a_limit = width;
  } else {
    bool from_first = y0 <= y1;
    a_start = from_first ? y0 : y1;
    b_start = from_first ? x0 : x1;
    b_end = from_first ? x1 : x0;
    da = dy;
    db = dx;
    a_limit = height;
  }
  long long b_step = b_end > b_start ? 1 : -1;
  // first is the smallest step k with a_start + k >= 0, and last is the largest with a_start + k <
  // a_limit, capped at da. Example: a_start -10, da 30, width 15 gives first 10 and last 24.
  long long first = -a_start > 0 ? -a_start : 0;
  long long last = a_limit - 1 - a_start < da ? a_limit - 1 - a_start : da;
  if (first > last)
    return;
  long long err0 = da >> 1;
  // Minor steps taken during the first `first` pixels; the error stays in [0, da).
  long long steps = (long long)ceil_div((__int128)first * db - err0, da);
  if (steps < 0)
    steps = 0;
  long long err = err0 - (long long)((__int128)first * db - (__int128)steps * da);
  long long b = b_start + b_step * steps;
  for (long long k = first; k <= last; k++) {
    long long a = a_start + k;
    // The minor coordinate is not clipped, so it may leave the int range: it is clamped, and
    // SetPixel drops any point off the bitmap.
    if (x_major)
      SetPixel((int)a, tesk_clamp_int(b), color);
    else
      SetPixel(tesk_clamp_int(b), (int)a, color);
    err -= db;
    if (err < 0) {
      b += b_step;
      err += da;
    }
  }
}

// Walks from (x0, y0) towards (x1, y1); the minor coordinate steps when the error
// reaches 0, and the colour accumulators start at the from colour.
void tesk_bitmap::DrawGradientLine(int x0, int y0, int x1, int y1, const tesk_color &from, const tesk_color &to)
{
  // The walk starts at (x0, y0) and goes toward (x1, y1), so the from colour stays at the first
  // end point even when that end lies off the bitmap.
  long long dx = llabs((long long)x1 - x0);
  long long dy = llabs((long long)y1 - y0);
  long long sx = x1 >= x0 ? 1 : -1;
  long long sy = y1 >= y0 ? 1 : -1;
  bool x_major = dy < dx;
  long long da = x_major ? dx : dy;
  long long db = x_major ? dy : dx;
  long long a0 = x_major ? x0 : y0, sa = x_major ? sx : sy, a_limit = x_major ? width : height;
  long long b0 = x_major ? y0 : x0, sb = x_major ? sy : sx;

  // The colour steps once per pixel over da + 1 pixels. From 0 to 255 with da 2, the step is 65280
  // / 3 = 21760, so the pixels get 0, 85 and 170.
  long long step_r = ((long long)to.r * 256 - (long long)from.r * 256) / (da + 1);
  long long step_g = ((long long)to.g * 256 - (long long)from.g * 256) / (da + 1);
  long long step_b = ((long long)to.b * 256 - (long long)from.b * 256) / (da + 1);

  // Pixel k has major coordinate a0 + sa * k; keep k where that is inside.
  long long first, last;
  // Walking upward, k must satisfy 0 <= a0 + k < a_limit; walking downward, a0 - k must. Example:
  // sa -1, a0 20 and height 10 give first 11 and last 20, before the cap at da.
  if (sa > 0) {
    first = -a0;
    last = a_limit - 1 - a0;
  } else {
    first = a0 - (a_limit - 1);
    last = a0;
  }
  if (first < 0)
    first = 0;
  if (last > da)
    last = da;
  if (first > last)
    return;
  long long err0 = -(da / 2);
  long long steps = 0;
  long long err = err0;
  // For da below 2, first can be at most 1 because first <= last <= da, so this loop runs at most
  // once. With db 0 the closed form also gives 0 steps, since err0 + da lies in (0, da).
  if (first > 0 && da >= 2) {
    // With err0 in (-da, 0) the minor steps after k pixels number
    // floor((err0 + k * db + da) / da), and the error keeps the remainder.
    steps = (long long)floor_div((__int128)err0 + (__int128)first * db + da, da);
    err = (long long)((__int128)err0 + (__int128)first * db - (__int128)steps * da);
  } else {
    for (long long k = 0; k < first; k++) {
      err += db;
      if (err >= 0 && db > 0) {
        steps++;
        err -= da;
      }
    }
  }
  long long b = b0 + sb * steps;
  // The accumulators jump over the skipped pixels, so each visible pixel gets the colour it would
  // have had in the full walk.
  long long acc_r = (long long)from.r * 256 + step_r * first;
  long long acc_g = (long long)from.g * 256 + step_g * first;
  long long acc_b = (long long)from.b * 256 + step_b * first;
  for (long long k = first; k <= last; k++) {
    long long a = a0 + sa * k;
    int px = x_major ? (int)a : tesk_clamp_int(b);
    int py = x_major ? tesk_clamp_int(b) : (int)a;
    SetPixelRGB(px, py, (int)(acc_r >> 8), (int)(acc_g >> 8), (int)(acc_b >> 8));
    err += db;
    // A line with no extent across (db 0) never steps sideways: a two-pixel
    // line would otherwise end one off its end point.
    if (err >= 0 && db > 0) {
      b += sb;
      err -= da;
    }
    acc_r += step_r;
    acc_g += step_g;
    acc_b += step_b;
  }
}

namespace {

// One non-horizontal polygon edge. top is the next row it reaches and moves down as rows are
// filled, x is its column on row top, inverse_slope is the change in x per row, and seen marks an
// edge whose first row has passed.
struct poly_edge {
  long long top;
  long long bottom;
  double x;
  double inverse_slope;
  int seen;
};

// A bubble sort on the current x. Equal x values keep their order.
void sort_edges(poly_edge *edges, int n)
{
  for (int i = 0; i < n - 1; i++)
    for (int j = 0; j < n - 1 - i; j++)
      if (edges[j].x > edges[j + 1].x) {
        poly_edge t = edges[j];
        edges[j] = edges[j + 1];
        edges[j + 1] = t;
      }
}

// Bounds count, because the edges live in a stack array of this many entries.
const int max_polygon_points = 1000;

}  // namespace

void tesk_bitmap::DrawPolygon(int count, const tesk_point *points, int x_offset, int y_offset,
                              const tesk_color &outline, const tesk_color &fill)
{
  if (count < 3) {
    TESK_DRAW_LOG(1, "Error in tesk_bitmap::DrawPolygon(), only got %d points, need a minimum of 3.\n", count);
    return;
  }
  if (count > max_polygon_points) {
    TESK_DRAW_LOG(1, "Error in tesk_bitmap::DrawPolygon(), got %d points, max is %d.\n", count, max_polygon_points);
    return;
  }
  if (!points)
    return;

  // The offsets are added in long long and clamped, so extreme points cannot overflow int.
  auto px = [&](int i) { return tesk_clamp_int((long long)points[i].x + x_offset); };
  auto py = [&](int i) { return tesk_clamp_int((long long)points[i].y + y_offset); };

  poly_edge edges[max_polygon_points];
  int n = 0;
  long long min_top = 0, max_bottom = -1;
  // Starting from the last point makes the first pair close the polygon, from the last point back
  // to the first.
  int prev_x = px(count - 1), prev_y = py(count - 1);
  for (int i = 0; i < count; i++) {
    int cur_x = px(i), cur_y = py(i);
    // Horizontal edges are left out; the outline drawn at the end covers them.
    if (cur_y != prev_y) {
      poly_edge &e = edges[n];
      bool cur_on_top = cur_y < prev_y;
      e.top = cur_on_top ? cur_y : prev_y;
      e.bottom = cur_on_top ? prev_y : cur_y;
      double x_top = cur_on_top ? cur_x : prev_x;
      double x_bottom = cur_on_top ? prev_x : cur_x;
      e.x = x_top;
      // bottom is always greater than top here, so the division never divides by zero.
      e.inverse_slope = (x_bottom - x_top) / (double)(e.bottom - e.top);
      e.seen = 0;
      if (n == 0 || e.top < min_top)
        min_top = e.top;
      if (n == 0 || e.bottom > max_bottom)
        max_bottom = e.bottom;
      n++;
    }
    prev_x = cur_x;
    prev_y = cur_y;
  }

  sort_edges(edges, n);
  // Rows below the bitmap can draw nothing more.
  if (max_bottom > height - 1)
    max_bottom = height - 1;
  // If every point lies on one row, no edge exists, n is 0, the fill loop does not run and only
  // the outline is drawn.
  long long first_row = min_top;
  // Polygons reaching more than 4096 rows above the bitmap are moved to row 0 in one step instead
  // of walking every invisible row. Edges ending above row 0 are dropped.
  if (min_top < -4096) {
    // Far above the bitmap: bring every edge to row 0 in one step, as the row
    // walk would (an edge met before row 0 is seen and has stepped once per row).
    first_row = 0;
    int kept = 0;
    for (int i = 0; i < n; i++) {
      if (edges[i].bottom < first_row)
        continue;
      if (edges[i].top < first_row) {
        edges[i].x += (double)(first_row - edges[i].top) * edges[i].inverse_slope;
        edges[i].top = first_row;
        edges[i].seen = 1;
      }
      edges[kept++] = edges[i];
    }
    n = kept;
    sort_edges(edges, n);
  }
  // An edge is skipped on its first row and counted from the next row through its bottom. At a
  // vertex where one edge ends and the next begins, only one of them counts, so each spanning pair
  // of crossings stays matched.
  for (long long y = first_row; y <= max_bottom && n > 0; y++) {
    int first_of_pair = -1;
    for (int i = 0; i < n; i++) {
      if (edges[i].top > y)
        continue;
      if (!edges[i].seen) {
        edges[i].seen = 1;
        continue;
      }
      if (first_of_pair < 0) {
        first_of_pair = i;
      } else {
        // The fill span runs between the paired edges' x values, truncated to int.
        DrawLine(clamp_double_to_int(edges[first_of_pair].x), (int)y, clamp_double_to_int(edges[i].x), (int)y, fill);
        first_of_pair = -1;
      }
    }
    int kept = 0;
    for (int i = 0; i < n; i++) {
      // Edges whose bottom is this row are dropped; the rest move down one row and their x moves
      // by the slope.
      if (edges[i].bottom < y + 1)
        continue;
      if (edges[i].top < y + 1) {
        edges[i].top = y + 1;
        edges[i].x += edges[i].inverse_slope;
      }
      edges[kept++] = edges[i];
    }
    n = kept;
    // Edges can cross as they move, so they are sorted again before the next row is paired.
    sort_edges(edges, n);
  }

  // The outline is drawn after the fill, so it lies on top of the span ends.
  for (int i = 1; i < count; i++)
    DrawLine(px(i), py(i), px(i - 1), py(i - 1), outline);
  DrawLine(px(0), py(0), px(count - 1), py(count - 1), outline);
}
