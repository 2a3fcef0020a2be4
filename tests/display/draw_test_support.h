// Helpers shared by the drawing-layer tests: pixel access, a log recorder and a
// synthetic fixed-width font whose glyphs are built here, not by the GUI library.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"

struct draw_px {
  int r, g, b, a;
  bool operator==(const draw_px &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline draw_px px_at(const tesk_bitmap &bm, int x, int y)
{
  const uint8_t *p = bm.GetData() + (size_t)y * bm.GetStride() + (size_t)x * 4;
  return draw_px{p[0], p[1], p[2], p[3]};
}

inline void put_px(tesk_bitmap &bm, int x, int y, int r, int g, int b, int a)
{
  uint8_t *p = bm.GetData() + (size_t)y * bm.GetStride() + (size_t)x * 4;
  p[0] = (uint8_t)r;
  p[1] = (uint8_t)g;
  p[2] = (uint8_t)b;
  p[3] = (uint8_t)a;
}

inline std::ostream &operator<<(std::ostream &os, const draw_px &p)
{
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// Records every drawing-layer log line while alive.
struct draw_log_recorder {
  struct entry {
    int threshold;
    std::string line;
  };
  static std::vector<entry> &lines()
  {
    static std::vector<entry> v;
    return v;
  }
  static void sink(int threshold, const char *line) { lines().push_back(entry{threshold, line}); }
  tesk_draw_log_sink previous;
  draw_log_recorder() : previous(tesk_set_draw_log_sink(sink)) { lines().clear(); }
  ~draw_log_recorder() { tesk_set_draw_log_sink(previous); }
  bool has(int threshold, const std::string &line) const
  {
    for (auto &e : lines())
      if (e.threshold == threshold && e.line == line)
        return true;
    return false;
  }
  size_t count() const { return lines().size(); }
};

// Synthetic font: every printable character is glyph_w x glyph_h; the glyph of
// character c has coverage c in every pixel of its top row, 255 in its left
// column and 0 elsewhere.
inline tesk_bitmap_font *make_synthetic_font(int glyph_w, int glyph_h)
{
  tesk_bitmap_font *font = new tesk_bitmap_font();
  for (int c = 32; c <= 126; c++) {
    tesk_bitmap *g = new tesk_bitmap(glyph_w, glyph_h);
    g->Clear(tesk_color::black);
    for (int x = 0; x < glyph_w; x++)
      g->SetPixelRGB(x, 0, c, c, c);
    for (int y = 0; y < glyph_h; y++)
      g->SetPixelRGB(0, y, 255, 255, 255);
    font->set_glyph(c, g);
  }
  return font;
}

// Text drawn with full glyph coverage lands within one step of its colour.
inline bool px_near(const draw_px &p, int r, int g, int b)
{
  return p.a == 255 && abs(p.r - (r & 255)) <= 1 && abs(p.g - (g & 255)) <= 1 && abs(p.b - (b & 255)) <= 1;
}
