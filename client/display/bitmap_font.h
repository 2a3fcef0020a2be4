// Bitmap font: a GUI-library font that also holds one pre-rendered glyph bitmap
// per printable ASCII character (32..126). Text is measured and drawn from these
// glyphs only; the GUI library renders text just when the glyphs are built.
#pragma once

#include <wx/font.h>

class tesk_bitmap;

class tesk_bitmap_font : public wxFont {
 public:
  tesk_bitmap_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                   bool underlined = false, const wxString &face_name = wxEmptyString,
                   wxFontEncoding encoding = wxFONTENCODING_DEFAULT);
  // A font with no library font behind it and no glyphs: fill it with set_glyph.
  // Used for fonts built from supplied glyph bitmaps (tests, synthetic fonts).
  tesk_bitmap_font();
  ~tesk_bitmap_font() override;

  tesk_bitmap_font(const tesk_bitmap_font &) = delete;
  tesk_bitmap_font &operator=(const tesk_bitmap_font &) = delete;

  int GetPointSize() const override;
  // Sets the library font's size, then rebuilds every glyph.
  void SetPointSize(int point_size) override;

  // Builds the glyph table from the library font.
  void render_glyphs();
  // Installs glyph bitmap for character c (32..126), taking ownership; replaces
  // and deletes the glyph that was there. Other codes are refused: the glyph is
  // deleted and 0 returned.
  int set_glyph(int c, tesk_bitmap *glyph);
  // The glyph for code c (0..127), or null.
  const tesk_bitmap *get_glyph(int c) const { return c >= 0 && c < 128 ? glyphs[c] : nullptr; }

  // Sum of the glyph widths and the last glyph's height; bytes are looked up by
  // their low seven bits and bytes without a glyph are skipped. A null text leaves
  // both outputs unchanged.
  void get_text_extent(const char *text, int *width_out, int *height_out) const;
  // Width and height of one character's glyph; returns the height, or 0 (and
  // 0, 0) for a character outside 32..126. Null outputs are skipped.
  int get_char_extent(int c, int *width_out, int *height_out) const;
  // Copies face name, style, underline, weight and point size (in that order)
  // from another font; the glyphs are rebuilt once, by the size. Not the family.
  void copy_attributes(const wxFont &other);

 private:
  void delete_glyphs();

  tesk_bitmap *glyphs[128];
};

// The three fonts every pane draws with; created by the application at start-up.
extern tesk_bitmap_font *main_text_font;
extern tesk_bitmap_font *button_font;
extern tesk_bitmap_font *large_button_font;
