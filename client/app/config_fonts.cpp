// The fonts of a character record: the live fonts are stored in the current
// record as the GUI library's native descriptions, and a loaded record is
// applied to the three global fonts.
#include "ov_config.h"

#include "bitmap_font.h"
#include "config_files.h"
#include "debug_level.h"
#include "wx_string_convert.h"

#include <wx/font.h>
#include <wx/fontutil.h>

namespace {

std::string native_description(const wxFont &font)
{
  tesk_fixed_string text;
  if (font.IsOk())
    wxstring_to_fixed_string(font.GetNativeFontInfoDesc(), &text);
  return text.text();
}

// The font a description names, at size; not ok when it does not parse.
wxFont described_font(const std::string &description, int size)
{
  wxNativeFontInfo info;
  if (description.empty() || !info.FromString(wxString::FromUTF8(description.c_str())))
    return wxFont();
  wxFont font(info);
  if (font.IsOk())
    font.SetPointSize(size);
  return font;
}

// The target takes face, family, style, weight and size of the described
// font, or only the size when the description does not parse.
void take_font(tesk_bitmap_font *target, const std::string &description, int size)
{
  if (!target)
    return;
  // Each change draws the font's glyphs anew: a record with the fonts in
  // use already (another character of the same player) changes nothing.
  wxFont font = described_font(description, size);
  if (font.IsOk()) {
    if (target->IsOk() && target->GetNativeFontInfoDesc() == font.GetNativeFontInfoDesc())
      return;
    target->SetFamily(font.GetFamily());
    target->copy_attributes(font);
  } else if (target->GetPointSize() != size) {
    target->SetPointSize(size);
  }
}

}  // namespace

void OvConfig::store_main_font(single_config *record, const wxFont &font)
{
  record->font = native_description(font);
  record->font_size = font.IsOk() ? font.GetPointSize() : tesk_main_font_size;
}

void OvConfig::store_button_font(single_config *record, const wxFont &font)
{
  record->button_font = native_description(font);
  record->button_font_size = font.IsOk() ? font.GetPointSize() : 6;
}

void OvConfig::apply_font()
{
  if (!current_char_cfg) {
    TESK_DEBUG(1, "Error in OvConfig::apply_font(), null current_char_cfg.\n");
    return;
  }
  const single_config *r = current_char_cfg;
  tesk_main_font_size = r->font_size;
  take_font(main_text_font, r->font, r->font_size);
  take_font(button_font, r->button_font, r->button_font_size);
  take_font(large_button_font, r->button_font, r->button_font_size + 2);
}

void OvConfig::remember_main_font(const wxFont &font)
{
  if (current_char_cfg)
    store_main_font(current_char_cfg, font);
}

void OvConfig::remember_button_font(const wxFont &font)
{
  if (current_char_cfg)
    store_button_font(current_char_cfg, font);
}

const char *OvConfig::get_font_desc() { return current_char_cfg ? current_char_cfg->font.c_str() : "junk"; }
const char *OvConfig::get_button_font_desc()
{
  return current_char_cfg ? current_char_cfg->button_font.c_str() : "junk";
}
int OvConfig::get_font_size() { return current_char_cfg ? current_char_cfg->font_size : 0; }
int OvConfig::get_button_font_size() { return current_char_cfg ? current_char_cfg->button_font_size : 0; }
