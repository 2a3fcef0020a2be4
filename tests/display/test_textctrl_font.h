// Synthetic fixed-width font for pixel-exact tests of the text panes: every
// printable character is a solid block of width x height pixels of full
// coverage, except the space, which is empty.
#pragma once

#include "bitmap.h"
#include "bitmap_font.h"

inline void fill_synthetic_font(tesk_bitmap_font *font, int width, int height)
{
  for (int c = 32; c <= 126; c++) {
    tesk_bitmap *glyph = new tesk_bitmap(width, height);
    glyph->Clear(c == ' ' ? tesk_color::black : tesk_color::white);
    font->set_glyph(c, glyph);
  }
}
