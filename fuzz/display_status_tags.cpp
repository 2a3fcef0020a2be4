// Fuzz target: the status bar's tag payloads from the game server. A
// "skystate" payload is parsed and its sky drawn; an "icons" payload is read
// into the five slots and the strip drawn and hit-tested; six numbers taken
// from the input fill the vital bars, which are laid out and drawn. Nothing
// may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "sky_picture.h"
#include "status_bar_core.h"
#include "vital_bars.h"

namespace {

void quiet(int, const char *) {}

int read_int(const uint8_t *data, size_t size, size_t at)
{
  int v = 0;
  if (at + sizeof v <= size)
    memcpy(&v, data + at, sizeof v);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_set_draw_log_sink(quiet);
  if (size < 2)
    return 0;
  int width = 1 + data[0] % 160, height = 1 + data[1] % 40;
  std::string text((const char *)data + 2, size - 2);

  static tesk_sky_stars stars;
  static bool made = false;
  if (!made) {
    tesk_sky_make_stars(&stars, nullptr);
    made = true;
  }
  tesk_skystate sky;
  if (tesk_skystate_parse(text.c_str(), &sky) == TESK_SKYSTATE_OK) {
    tesk_bitmap bm(width, height);
    tesk_sky_render(&bm, width, height, sky.sky, stars);
    tesk_sky_tooltip(sky.sky);
  }

  int flags[TESK_STATUS_ICONS];
  tesk_status_icons_parse(text.c_str(), flags);
  tesk_status_bar_layout layout = tesk_status_bar_lay_out(width * 4, height, 21, 48, 13, 48);
  tesk_ping_ring ring;
  ring.add(read_int(data, size, 2));
  tesk_status_bar_view view{&ring, sky.time_text.text(), tesk_color(192, 192, 192), data[0] & 1, flags,
                            nullptr, nullptr, 15, data[1] & 3};
  tesk_bitmap strip(width * 4, height);
  tesk_status_bar_render(&strip, layout, view, nullptr);
  for (int x = -2; x < width * 4 + 300; x += 7)
    tesk_status_bar_tooltip(layout, x, data[0] & 1, flags);

  tesk_vitals v;
  v.bars_shown = data[0] & 1;
  v.exp_shown = (data[0] >> 1) & 1;
  v.enemy_shown = (data[0] >> 2) & 1;
  int *slots[] = {&v.hp, &v.hp_max, &v.mana, &v.mana_max, &v.move, &v.move_max, &v.exp[0], &v.exp[1], &v.enemy_health};
  for (size_t i = 0; i < sizeof slots / sizeof slots[0]; i++)
    *slots[i] = read_int(data, size, 2 + 4 * i);
  v.sort_exp_segments();
  tesk_vital_layout vl{};
  tesk_vital_lay_out(&vl, v, width * 4, height, nullptr);
  tesk_bitmap bars(width * 4, height);
  tesk_vital_bars_render(&bars, width * 4, height, v, vl, nullptr, 0, 15, 0);
  tesk_vital_tooltip(vl, v, width, height / 2);
  return 0;
}
