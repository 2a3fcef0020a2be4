// Fuzz target: the payloads of the panel tags from the game server. A "group"
// payload is parsed, measured, drawn in every placement and mode and hit-tested;
// "b#" and "bf#" tags with arbitrary names and bodies are parsed and a key text
// is wrapped. Nothing may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "button_panels.h"
#include "group_members.h"

namespace {

void quiet(int, const char *) {}

tesk_bitmap_font *small_font()
{
  static tesk_bitmap_font *font = [] {
    tesk_bitmap_font *f = new tesk_bitmap_font();
    for (int c = 32; c <= 126; c++) {
      tesk_bitmap *g = new tesk_bitmap(1 + c % 5, 2 + c % 7);
      g->Clear(tesk_color(c, c, c));
      f->set_glyph(c, g);
    }
    return f;
  }();
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_set_draw_log_sink(quiet);
  large_button_font = small_font();
  if (size < 2)
    return 0;
  int width = data[0] % 200;
  std::string text((const char *)data + 2, size - 2);
  switch (data[1] % 3) {
  case 0: {
    tesk_group_rows rows;
    rows.set_font_height(data[1] / 3 % 40);
    rows.update(text.c_str());
    int h = rows.get_height();
    tesk_bitmap bm(width, h > 600 ? 600 : h);
    for (int placement = 1; placement <= 2; placement++)
      for (int mode = 1; mode <= 2; mode++)
        rows.render(&bm, width, bm.GetHeight(), placement, mode, placement == mode, tesk_color::grey);
    rows.member_at(width);
    break;
  }
  case 1: {
    size_t cut = text.find(';');
    std::string name = cut == std::string::npos ? text : text.substr(0, cut);
    std::string body = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    tesk_hint_setup hint;
    tesk_hint_tag(name.c_str(), body.c_str(), &hint);
    int number = 0;
    tesk_fixed_string key;
    tesk_fkey_tag(name.c_str(), body.c_str(), &number, &key);
    break;
  }
  default: {
    tesk_fixed_string line1, line2;
    tesk_fkey_wrap(small_font(), text.c_str(), width, &line1, &line2);
    break;
  }
  }
  return 0;
}
