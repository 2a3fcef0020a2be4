// Software bitmap: a plain buffer of 32-bit R, G, B, A pixels and every drawing
// operation the client uses (clear, pixels, glyphs, bitmap copies, filled circles
// and rectangles, gradients, lines, polygons). No GUI library in here: conversion
// to and from the GUI library's images lives in bitmap_wx.cpp.
#pragma once

#include <cstdint>

#include "color.h"

class wxImage;
class tesk_bitmap_font;

// A coordinate worked out in 64 bits, clamped to the int range for drawing.
inline int tesk_clamp_int(long long v)
{
  return v > 2147483647LL ? 2147483647 : v < -2147483647LL - 1 ? -2147483647 - 1 : (int)v;
}

// One point of a polygon.
struct tesk_point {
  int x;
  int y;
};

// Grows the row band [*top, *bottom) (empty when *top >= *bottom) to hold
// [add_top, add_bottom) as well.
void tesk_add_row_band(int *top, int *bottom, int add_top, int add_bottom);

// 1 when a bitmap of width x height is within the sizes one is made with
// (each side and the pixel count are bounded).
int tesk_bitmap_size_allowed(int width, int height);

class tesk_bitmap {
 public:
  // 16 x 16, opaque.
  tesk_bitmap();
  // width x height, opaque; the colour channels are zero until drawn. A size of
  // 0 or less (or one too large to allocate) gives a bitmap without pixel data:
  // every drawing operation on it logs and draws nothing.
  tesk_bitmap(int width, int height);
  // From a decoded image (defined in bitmap_wx.cpp); alpha is taken from the
  // image when it has any, else 255.
  explicit tesk_bitmap(const wxImage &image);
  // Deep copy.
  tesk_bitmap(const tesk_bitmap &other);
  tesk_bitmap &operator=(const tesk_bitmap &other);
  virtual ~tesk_bitmap();

  // Replace this bitmap by an independent copy of the whole of other.
  void CopyFrom(const tesk_bitmap &other);
  // Lets the pixel data go: the bitmap is then 0 x 0 without pixel data, as
  // one made at size 0 but without a failed allocation to log.
  void release();

  virtual int GetHeight() const;
  virtual int GetWidth() const;
  // True when the bitmap holds pixel data.
  bool IsOk() const { return pixels != nullptr; }
  // Raw pixels, R, G, B, A per pixel, rows of GetStride() bytes; null when !IsOk().
  uint8_t *GetData() { return pixels; }
  const uint8_t *GetData() const { return pixels; }
  int GetStride() const { return width * 4; }
  // Rows [top, bottom) as 32-bit words 0x00RRGGBB in the machine's byte
  // order (the screen's usual pixel format) into dest, rows dest_stride
  // bytes apart, starting with row top.
  void CopyRowsToXRGB(int top, int bottom, uint8_t *dest, int dest_stride) const;

  void ClearAlpha();
  void Clear(const tesk_color &color);
  void SetPixel(int x, int y, const tesk_color &color);
  void SetPixelRGB(int x, int y, int r, int g, int b);

  // Same as tesk_bitmap_font::get_text_extent; the bitmap itself is not used.
  void MeasureText(tesk_bitmap_font *font, const char *text, int *width_out, int *height_out);

  void DrawTextGlyph(const tesk_bitmap *glyph, int x, int y, const tesk_color &fg, const tesk_color &bg);
  void DrawTextGlyphTransparent(const tesk_bitmap *glyph, int x, int y, const tesk_color &fg);
  void DrawText(tesk_bitmap_font *font, const char *text, int x, int y, const tesk_color &fg, const tesk_color &bg);
  void DrawTextTransparent(tesk_bitmap_font *font, const char *text, int x, int y, const tesk_color &fg);

  void DrawBitmapIgnoreAlpha(const tesk_bitmap *source, int x, int y);
  void DrawBitmapUseAlpha(const tesk_bitmap *source, int x, int y);

  void DrawFilledCircle(int cx, int cy, int radius, const tesk_color &color);
  void DrawFilledRectangle(int x0, int y0, int x1, int y1, const tesk_color &color);
  void DrawXGradientRectangle(int x0, int y0, int x1, int y1, const tesk_color &from, const tesk_color &to);
  void DrawYGradientRectangle(int x0, int y0, int x1, int y1, const tesk_color &from, const tesk_color &to);
  void DrawLine(int x0, int y0, int x1, int y1, const tesk_color &color);
  void DrawGradientLine(int x0, int y0, int x1, int y1, const tesk_color &from, const tesk_color &to);
  void DrawPolygon(int count, const tesk_point *points, int x_offset, int y_offset, const tesk_color &outline,
                   const tesk_color &fill);

 private:
  void allocate(int w, int h);
  void fill_span(uint8_t *row, int x0, int x1, uint32_t word);
  void draw_gradient_rectangle(int x0, int y0, int x1, int y1, const tesk_color &from, const tesk_color &to,
                               bool along_x);
  // Opaque glyph with a prepared blend (the 256 blended colours, and for
  // in-range colours a vector form of the same arithmetic).
  void draw_glyph_blend(const tesk_bitmap *glyph, int x, int y, const struct tesk_glyph_blend &blend);

  uint8_t *pixels;
  int width;
  int height;
};
