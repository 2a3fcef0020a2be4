// Fuzz target: arbitrary bytes through the ANSI parser into a text store with
// a small synthetic font and a small scrollback bound, in several pieces, with
// a selection and a scroll lock, re-wraps, a re-render and a plain-text save.
// Nothing may crash or read out of bounds, and the bound holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ansi_display_state.h"
#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "textctrl_selection.h"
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
  // Bounds small enough that the pieces pass them.
  size_t most_lines = 2 + (size_t)(width % 61), most_bytes = 1024 + (size_t)cut * 16;
  store.set_bounds(most_lines, most_bytes);
  tesk_ansi_display_state display(&store);
  size_t at = 0;
  int piece = 0;
  while (at < size) {
    size_t n = cut > 0 ? (size_t)cut : size;
    if (n > size - at)
      n = size - at;
    if (piece % 4 == 1) {
      display.lock_scroll();
      display.scroll_up(2);
      store.select(store.current_line() > 3 ? store.current_line() - 3 : 0, 0, store.current_line(), 2);
    }
    if (piece % 7 == 3)
      display.suspend_updates();
    if (piece % 7 == 5)
      display.resume_updates();
    display.display_socket_data(reinterpret_cast<const char *>(data + at), (int)n);
    // Past the bound by at most what one piece added (a tab is 8 columns,
    // each may be a row); the line new text goes to always stays whole.
    tesk_textctrl_line open_line;
    size_t open_bytes = store.find_line(store.current_line(), &open_line) ? store.stored_length() - open_line.start : 0;
    if ((size_t)store.line_count() > most_lines + 8 * n + 2 || store.kept_bytes() - open_bytes > most_bytes + 100 * n + 1024)
      abort();
    std::string selected;
    tesk_selection_text(store, &selected);
    at += n;
    piece++;
  }
  if (display.suspended)
    display.resume_updates();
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
