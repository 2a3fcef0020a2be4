// Conversion between tesk_bitmap and the GUI library's images and bitmaps, used
// only when a finished bitmap is painted and when images are loaded.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cstddef>

#include "bitmap.h"

// The colour channels of bitmap as an RGB image (alpha is not carried over).
wxImage tesk_bitmap_to_image(const tesk_bitmap &bitmap);
// The same as a GUI-library bitmap, ready to be drawn.
wxBitmap tesk_bitmap_to_wx(const tesk_bitmap &bitmap);
// Draws bitmap opaque (no mask, no alpha) at (x, y) of dc.
void tesk_bitmap_draw_to_dc(wxDC &dc, const tesk_bitmap &bitmap, int x, int y);
// Copies the colours of a GUI-library bitmap into target, which must have the same
// size (alpha untouched); 1 on success. Used to capture rendered glyphs.
int tesk_bitmap_from_wx(const wxBitmap &source, tesk_bitmap *target);

// A window's screen-side copy of its backing bitmap, kept between paints.
struct tesk_native_surface;
// Brings *surface up to date with bitmap and draws it at (0, 0) of dc: its
// pixels move up by dy rows (negative: down), then rows [top, bottom) are
// copied from bitmap. A missing or differently sized copy is made anew and
// filled whole. 0 when dc offers no native drawing (nothing drawn).
int tesk_native_surface_paint(wxDC &dc, tesk_native_surface **surface, const tesk_bitmap &bitmap, int dy, int top,
                              int bottom);
void tesk_native_surface_free(tesk_native_surface *surface);
// Bytes of pixels the copy holds (0 for none).
size_t tesk_native_surface_bytes(const tesk_native_surface *surface);
