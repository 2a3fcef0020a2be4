// Conversion between tesk_bitmap and the GUI library's wxImage / wxBitmap.
#include "bitmap_wx.h"

#include <wx/graphics.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>

// From a decoded image: its colours, and its alpha when it has any (else opaque).
tesk_bitmap::tesk_bitmap(const wxImage &image) : pixels(nullptr), width(0), height(0)
{
  // An invalid image still gives a 1 x 1 bitmap with pixel data, not one without.
  if (!image.IsOk()) {
    allocate(1, 1);
    ClearAlpha();
    return;
  }
  allocate(image.GetWidth(), image.GetHeight());
  // A failed allocation leaves pixels null, and the bitmap stays without data.
  if (!pixels)
    return;
  const unsigned char *rgb = image.GetData();
  // wxImage keeps colours packed 3 bytes per pixel and alpha as a separate plane of 1 byte per
  // pixel, so alpha is indexed by pixel count.
  const unsigned char *alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  size_t n = (size_t)width * (size_t)height;
  uint8_t *p = pixels;
  for (size_t i = 0; i < n; i++, p += 4, rgb += 3) {
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
    p[3] = alpha ? alpha[i] : 255;
  }
}

wxImage tesk_bitmap_to_image(const tesk_bitmap &bitmap)
{
  int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  if (!bitmap.IsOk() || w <= 0 || h <= 0)
    return wxImage();
  size_t n = (size_t)w * (size_t)h;
  // malloc is required here because the wxImage constructor below takes the buffer and frees it
  // with free.
  unsigned char *rgb = (unsigned char *)malloc(n * 3);
  if (!rgb)
    return wxImage();
  const uint8_t *p = bitmap.GetData();
  unsigned char *q = rgb;
  for (size_t i = 0; i < n; i++, p += 4, q += 3) {
    q[0] = p[0];
    q[1] = p[1];
    q[2] = p[2];
  }
  return wxImage(w, h, rgb, false);  // the image takes the buffer
}

wxBitmap tesk_bitmap_to_wx(const tesk_bitmap &bitmap)
{
  wxImage image = tesk_bitmap_to_image(bitmap);
  if (!image.IsOk())
    return wxBitmap();
  // Depth 24 means the bitmap carries no alpha.
  return wxBitmap(image, 24);
}

// Through the DC's graphics context when it has one (GTK3 paint contexts do):
// an image becomes a drawable surface there in a few milliseconds, where the
// plain bitmap route costs tens of milliseconds for a full-window bitmap.
void tesk_bitmap_draw_to_dc(wxDC &dc, const tesk_bitmap &bitmap, int x, int y)
{
  wxImage image = tesk_bitmap_to_image(bitmap);
  if (!image.IsOk())
    return;
  wxGraphicsContext *gc = dc.GetGraphicsContext();
  if (gc) {
    wxGraphicsBitmap surface = gc->GetRenderer()->CreateBitmapFromImage(image);
    if (!surface.IsNull()) {
      gc->DrawBitmap(surface, x, y, image.GetWidth(), image.GetHeight());
      return;
    }
  }
  // This is the fallback when there is no graphics context or the renderer could not make a
  // surface.
  wxBitmap b(image, 24);
  if (b.IsOk())
    dc.DrawBitmap(b, x, y, false);
}

int tesk_bitmap_from_wx(const wxBitmap &source, tesk_bitmap *target)
{
  if (!target || !target->IsOk() || !source.IsOk())
    return 0;
  wxImage image = source.ConvertToImage();
  // A size mismatch returns 0 before anything is written into target.
  if (!image.IsOk() || image.GetWidth() != target->GetWidth() || image.GetHeight() != target->GetHeight())
    return 0;
  const unsigned char *rgb = image.GetData();
  uint8_t *p = target->GetData();
  size_t n = (size_t)target->GetWidth() * (size_t)target->GetHeight();
  for (size_t i = 0; i < n; i++, p += 4, rgb += 3) {
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
  }
  return 1;
}

struct tesk_native_surface {
  // The size is kept beside the surface so a resized bitmap can be spotted without querying cairo.
  cairo_surface_t *surface;
  int width, height;
};

void tesk_native_surface_free(tesk_native_surface *native)
{
  if (!native)
    return;
  cairo_surface_destroy(native->surface);
  delete native;
}

size_t tesk_native_surface_bytes(const tesk_native_surface *native)
{
  if (!native)
    return 0;
  // Cairo's stride may exceed 4 x width because of row alignment, so the count uses the stride.
  return (size_t)cairo_image_surface_get_stride(native->surface) * (size_t)native->height;
}

int tesk_native_surface_paint(wxDC &dc, tesk_native_surface **surface, const tesk_bitmap &bitmap, int dy, int top,
                              int bottom)
{
  wxGraphicsContext *gc = dc.GetGraphicsContext();
  // The native context is taken to be a cairo_t; without a graphics context nothing is drawn and 0
  // is returned.
  cairo_t *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
  int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  if (!cr || !bitmap.IsOk() || w <= 0 || h <= 0)
    return 0;
  tesk_native_surface *native = *surface;
  if (!native || native->width != w || native->height != h) {
    tesk_native_surface_free(native);
    *surface = nullptr;
    // RGB24 stores 32 bits per pixel in machine order with the top byte unused, the same layout
    // CopyRowsToXRGB writes.
    cairo_surface_t *made = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Cairo reports a failed create through the surface status, not a null pointer, and the error
    // surface must still be destroyed.
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(made);
      return 0;
    }
    native = new tesk_native_surface{made, w, h};
    *surface = native;
    // A fresh surface holds nothing worth shifting, so the shift is dropped and every row is
    // copied.
    dy = 0;
    top = 0;
    bottom = h;
  }
  // Cairo needs a flush before its pixel data is touched directly, and mark_dirty after.
  cairo_surface_flush(native->surface);
  uint8_t *data = cairo_image_surface_get_data(native->surface);
  int stride = cairo_image_surface_get_stride(native->surface);
  // A shift of the whole height or more keeps no row, so the whole bitmap is copied instead.
  if (dy >= h || -dy >= h) {
    top = 0;
    bottom = h;
  } else if (dy > 0) {
    // With dy > 0, source row dy becomes row 0. For h = 100 and dy = 10, rows 10..99 move to 0..89
    // and rows 90..99 keep stale pixels that [top, bottom) must cover. memmove is used because the
    // ranges overlap.
    memmove(data, data + (size_t)dy * stride, (size_t)(h - dy) * stride);
  } else if (dy < 0) {
    memmove(data + (size_t)(-dy) * stride, data, (size_t)(h + dy) * stride);
  }
  if (top < 0)
    top = 0;
  if (bottom > h)
    bottom = h;
  if (top < bottom)
    bitmap.CopyRowsToXRGB(top, bottom, data + (size_t)top * stride, stride);
  cairo_surface_mark_dirty(native->surface);
  cairo_save(cr);
  // SOURCE replaces the destination rather than blending over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, native->surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return 1;
}
