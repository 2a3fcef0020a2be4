// Bitmap font: builds one glyph bitmap per printable ASCII character from the
// GUI library's font, then measures text from the glyph table alone.
#include "bitmap_font.h"

#include <wx/dcmemory.h>

#include "bitmap.h"
#include "bitmap_wx.h"

// Each stays null until something assigns it; this file never creates them.
tesk_bitmap_font *main_text_font = nullptr;
tesk_bitmap_font *button_font = nullptr;
tesk_bitmap_font *large_button_font = nullptr;

tesk_bitmap_font::tesk_bitmap_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                                   bool underlined, const wxString &face_name, wxFontEncoding encoding)
    : wxFont(point_size, family, style, weight, underlined, face_name, encoding)
{
  // The table has to be nulled before render_glyphs runs, because set_glyph deletes whatever a
  // slot held. Codes 0..31 and 127 are never filled, so they stay null for good.
  for (int i = 0; i < 128; i++)
    glyphs[i] = nullptr;
  render_glyphs();
}

// A default wxFont is not IsOk(), so render_glyphs and SetPointSize do nothing on this font; its
// glyphs come only from set_glyph.
tesk_bitmap_font::tesk_bitmap_font() : wxFont()
{
  for (int i = 0; i < 128; i++)
    glyphs[i] = nullptr;
}

tesk_bitmap_font::~tesk_bitmap_font() { delete_glyphs(); }

void tesk_bitmap_font::delete_glyphs()
{
  for (int i = 0; i < 128; i++) {
    delete glyphs[i];
    glyphs[i] = nullptr;
  }
}

// A font built from supplied glyphs has no library font: it has no size to give
// or change.
int tesk_bitmap_font::GetPointSize() const { return IsOk() ? wxFont::GetPointSize() : 0; }

void tesk_bitmap_font::SetPointSize(int point_size)
{
  if (!IsOk())
    return;
  wxFont::SetPointSize(point_size);
  render_glyphs();
}

void tesk_bitmap_font::render_glyphs()
{
  if (!IsOk())
    return;
  // The 16 x 16 bitmap exists only so a memory DC can measure text; it is selected out again
  // before it is destroyed.
  wxBitmap scratch(16, 16, 24);
  wxMemoryDC measure(scratch);
  measure.SetFont(*this);
  for (int c = 32; c <= 126; c++) {
    wxString one((wxChar)c);
    wxCoord w = 0, h = 0;
    measure.GetTextExtent(one, &w, &h);
    // A size the library cannot give leaves a glyph without pixels: it measures
    // 0 x 0 and draws nothing.
    tesk_bitmap *glyph = new tesk_bitmap(w, h);
    if (glyph->IsOk()) {
      // Clearing first sets the alpha, which tesk_bitmap_from_wx leaves alone. The copy then gives
      // the glyph white text on black.
      glyph->Clear(tesk_color::black);
      wxBitmap canvas(w, h, 24);
      {
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetFont(*this);
        dc.SetTextForeground(*wxWHITE);
        dc.SetTextBackground(*wxBLACK);
        dc.DrawText(one, 0, 0);
      }
      tesk_bitmap_from_wx(canvas, glyph);
    }
    // set_glyph deletes the glyph this one replaces, so running render_glyphs again, as
    // SetPointSize does, leaves no old glyphs behind.
    set_glyph(c, glyph);
  }
  measure.SelectObject(wxNullBitmap);
}

int tesk_bitmap_font::set_glyph(int c, tesk_bitmap *glyph)
{
  // Ownership passes even on refusal, so the caller must not use glyph after any call.
  if (c < 32 || c > 126) {
    delete glyph;
    return 0;
  }
  // Installing the pointer a slot already holds must not delete it.
  if (glyphs[c] != glyph)
    delete glyphs[c];
  glyphs[c] = glyph;
  return 1;
}

void tesk_bitmap_font::get_text_extent(const char *text, int *width_out, int *height_out) const
{
  if (!text)
    return;
  // The width is summed in 64 bits so that a long text cannot overflow before the clamp below.
  long long w = 0;
  int h = 0;
  for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
    // The mask maps byte 0xC1 to 0x41 ('A'); control codes and 127 hit null slots and are skipped.
    const tesk_bitmap *glyph = glyphs[*p & 0x7F];
    if (!glyph)
      continue;
    w += glyph->GetWidth();
    // This is the last glyph's height, not the tallest: heights 14 then 16 give 16, and 16 then 14
    // give 14.
    h = glyph->GetHeight();
  }
  if (w > 2147483647LL)
    w = 2147483647LL;
  if (width_out)
    *width_out = (int)w;
  if (height_out)
    *height_out = h;
}

int tesk_bitmap_font::get_char_extent(int c, int *width_out, int *height_out) const
{
  const tesk_bitmap *glyph = (c >= 32 && c <= 126) ? glyphs[c] : nullptr;
  int w = glyph ? glyph->GetWidth() : 0;
  int h = glyph ? glyph->GetHeight() : 0;
  if (width_out)
    *width_out = w;
  if (height_out)
    *height_out = h;
  return h;
}

void tesk_bitmap_font::copy_attributes(const wxFont &other)
{
  if (!other.IsOk() || !IsOk())
    return;
  SetFaceName(other.GetFaceName());
  SetStyle(other.GetStyle());
  SetUnderlined(other.GetUnderlined());
  SetWeight(other.GetWeight());
  // SetPointSize is this class's override, so the glyphs are rebuilt here, once, with the face,
  // style and weight already set. The setters before it do not rebuild.
  SetPointSize(other.GetPointSize());
}
