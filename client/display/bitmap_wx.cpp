// Conversion between tesk_bitmap and the GUI library's wxImage / wxBitmap.
#include "bitmap_wx.h"

#include <wx/graphics.h>

#include <cstdlib>
#include <cstring>

// From a decoded image: its colours, and its alpha when it has any (else opaque).
tesk_bitmap::tesk_bitmap(const wxImage &image) : pixels(nullptr), width(0), height(0)
{
  if (!image.IsOk()) {
    allocate(1, 1);
    ClearAlpha();
    return;
  }
  allocate(image.GetWidth(), image.GetHeight());
  if (!pixels)
    return;
  const unsigned char *rgb = image.GetData();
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
  wxBitmap b(image, 24);
  if (b.IsOk())
    dc.DrawBitmap(b, x, y, false);
}

int tesk_bitmap_from_wx(const wxBitmap &source, tesk_bitmap *target)
{
  if (!target || !target->IsOk() || !source.IsOk())
    return 0;
  wxImage image = source.ConvertToImage();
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
