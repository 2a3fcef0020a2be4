// Fuzz target: arbitrary bytes through the ANSI parser into a text store with
// a small synthetic font, in several pieces, with re-wraps, a re-render and a
// plain-text save. Nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ansi_display_state.h"
#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "textctrl_store.h"

static void quiet(int, const char *) {}

static tesk_bitmap_font *fuzz_font()
{
  static tesk_bitmap_font *font = nullptr;
  if (!font) {
    font = new tesk_bitmap_font();
    for (int c = 32; c <= 126; c++) {
      tesk_bitmap *glyph = new tesk_bitmap(1 + c % 7, 6);
      glyph->Clear(tesk_color::white);
      font->set_glyph(c, glyph);
    }
  }
  return font;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_set_draw_log_sink(quiet);
  if (size < 2)
    return 0;
  int width = data[0];
  int cut = data[1];
  data += 2;
  size -= 2;
  tesk_textctrl_store store;
  store.set_font(fuzz_font());
  store.resize(width, 60);
  tesk_ansi_display_state display(&store);
  size_t at = 0;
  while (at < size) {
    size_t n = cut > 0 ? (size_t)cut : size;
    if (n > size - at)
      n = size - at;
    display.display_socket_data(reinterpret_cast<const char *>(data + at), (int)n);
    at += n;
  }
  store.resize(width / 2 + 3, 30);
  display.scroll_up(5);
  display.mouse_wheel(-1);
  display.rerender();
  tesk_bitmap target(40, 30);
  store.repaint_internal(&target);
  FILE *sink = fopen("/dev/null", "wb");
  if (sink) {
    display.save_text(sink);
    fclose(sink);
  }
  return 0;
}
