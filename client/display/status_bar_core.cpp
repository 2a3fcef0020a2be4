// Status bar regions, drawing, payloads and the ping ring (see status_bar_core.h).
#include "status_bar_core.h"

#include <cstdio>

#include "bitmap_font.h"
#include "color_theme.h"
#include "words.h"

const tesk_color tesk_ping_color(0, 255, 0);

void tesk_ping_ring::clear()
{
  average = count = index = 0;
  for (int &s : samples)
    s = 0;
}

void tesk_ping_ring::add(int milliseconds)
{
  samples[index] = milliseconds;
  if (count < TESK_PING_SAMPLES)
    count++;
  // index wraps after four samples, so the oldest sample is overwritten. The mean is taken over
  // the first count slots: after samples 100 and 200 it is 300 / 2 = 150.
  index = (index + 1) % TESK_PING_SAMPLES;
  long long sum = 0;
  for (int i = 0; i < count; i++)
    sum += samples[i];
  // count is at least 1 here because it was raised above, so the division never sees zero.
  average = (int)(sum / count);
}

void tesk_ping_text(const tesk_ping_ring &ring, char *out, int size)
{
  if (out && size > 0)
    snprintf(out, (size_t)size, "%5d ms", ring.average);
}

void tesk_status_icons_parse(const char *payload, int flags[TESK_STATUS_ICONS])
{
  bool ended = payload == nullptr;
  for (int i = 0; i < TESK_STATUS_ICONS; i++) {
    // Reading stops at the terminator, so a payload such as "10" sets flags 1, 0, 0, 0, 0 without
    // reading past its end.
    if (!ended && payload[i] == 0)
      ended = true;
    flags[i] = !ended && payload[i] == '1';
  }
}

const char *tesk_status_icon_tooltip(int icon)
{
  static const char *const tips[TESK_STATUS_ICONS] = {
      "You are not wielding anything.", "You are asleep.", "Spell 'burning hands'", "Spell 'shocking grasp'",
      "Spell 'sickening touch'"};
  return icon >= 0 && icon < TESK_STATUS_ICONS ? tips[icon] : nullptr;
}

int tesk_skystate_parse(const char *payload, tesk_skystate *out)
{
  const char *p = payload ? payload : "";
  tesk_sky_state sky = {0, 0, 0, 0, 0};
  // Flags: outdoors, then sky visible, then overcast; a flag that is not a
  // digit 0 or 1 ends the run and the overcast flag is read in its place.
  int at = 0;
  if (p[0] == '1' || p[0] == '0') {
    sky.outdoors = p[0] == '1';
    at = 1;
    if (p[1] == '1' || p[1] == '0') {
      sky.sky_visible = p[1] == '1';
      at = 2;
    }
  }
  // For "110 …" outdoors and sky visible are 1 and overcast is read from p[2], giving 0.
  sky.overcast = p[at] == '1';

  const char *terrain = next_arg(p);
  if (!get_int_arg(terrain, &sky.terrain))
    return TESK_SKYSTATE_BAD_TERRAIN;
  const char *minute = next_arg(terrain);
  if (!get_int_arg(minute, &sky.minute))
    return TESK_SKYSTATE_BAD_MINUTE;
  const char *time_text = next_arg(minute);
  // out is written only after both numbers have parsed.
  out->sky = sky;
  out->time_text.clear();
  // The time text is whatever follows the minute; when there is none, time_text stays empty.
  if (time_text)
    out->time_text.append_line(time_text);
  return TESK_SKYSTATE_OK;
}

tesk_status_bar_layout tesk_status_bar_lay_out(int width, int height, int lock_width, int ping_width,
                                               int text_height, int time_width)
{
  tesk_status_bar_layout l;
  l.right = width;
  l.lock_x = width - lock_width;
  l.text_y = (height - text_height) / 2;
  l.ping_right = l.lock_x - 10;
  l.ping_x = l.ping_right - ping_width;
  l.time_right = l.ping_x - 10;
  l.time_left = l.time_right - time_width;
  // Example for width 300, lock 16, ping 50, time 40: lock_x 284, ping 224..274, time 174..214,
  // sky from x 100 and 64 wide, ending 10 pixels before the time.
  if (l.time_left > 130) {
    l.sky_width = l.time_left - 110;
  } else {
    // With width 150 and the same parts, time_left would be 24, so all right-hand parts shift by
    // 107. time_left becomes 131, the sky is 21 wide, ending at 121, and right becomes 257, past
    // the real width.
    int d = 131 - l.time_left;
    l.time_left += d;
    l.time_right += d;
    l.ping_x += d;
    l.ping_right += d;
    l.lock_x += d;
    l.right += d;
    l.sky_width = 21;
  }
  l.sky_x = 100;
  l.sky_y = 1;
  l.sky_height = height - 2;
  return l;
}

tesk_status_bar_layout tesk_status_bar_lay_out(int width, int height, const tesk_bitmap *lock_picture,
                                               tesk_bitmap_font *font)
{
  int ping_width = 0, text_height = 0, time_width = 0, unused = 0;
  if (font) {
    // Sample strings set the widest text the ping and time regions must hold; without a font all
    // widths are zero.
    font->get_text_extent("00000 ms", &ping_width, &text_height);
    font->get_text_extent("00:00 pm", &time_width, &unused);
  }
  int lock_width = lock_picture ? lock_picture->GetWidth() : 0;
  return tesk_status_bar_lay_out(width, height, lock_width, ping_width, text_height, time_width);
}

void tesk_status_bar_render(tesk_bitmap *target, const tesk_status_bar_layout &layout,
                            const tesk_status_bar_view &view, tesk_bitmap_font *font)
{
  if (!target)
    return;
  target->Clear(tesk_color::black);
  // No ping is drawn until at least one sample has arrived.
  if (view.ping && view.ping->count >= 1) {
    char text[32];
    tesk_ping_text(*view.ping, text, sizeof text);
    target->DrawTextTransparent(font, text, layout.ping_x, layout.text_y, tesk_ping_color);
  }
  if (font && view.time_text && *view.time_text) {
    int w = 0, h = 0;
    font->get_text_extent(view.time_text, &w, &h);
    // The time is right-aligned on time_right using its measured width.
    target->DrawTextTransparent(font, view.time_text, layout.time_right - w, layout.text_y, view.time_color);
  }
  if (!view.live && view.lock_picture)
    target->DrawBitmapUseAlpha(view.lock_picture, layout.lock_x, 0);
  for (int i = 0; i < TESK_STATUS_ICONS; i++)
    if (view.icon_flags && view.icon_flags[i] && view.icons && view.icons[i])
      target->DrawBitmapUseAlpha(view.icons[i], 2 + 18 * i, 2);
  if (view.edge_flags)
    tesk_status_panel_border(target, target->GetWidth(), target->GetHeight(), view.edge_flags,
                             view.flash_remaining);
}

int tesk_status_bar_region(const tesk_status_bar_layout &layout, int x, int live)
{
  // Icons are tested first, so they take precedence over any overlapping region; icon i covers x
  // from 2 + 18 i to 19 + 18 i.
  for (int i = 0; i < TESK_STATUS_ICONS; i++)
    if (x >= 2 + 18 * i && x <= 19 + 18 * i)
      return i;
  if (x >= layout.ping_x && x <= layout.ping_right)
    return TESK_STATUS_AT_PING;
  if (x >= layout.time_left && x <= layout.time_right)
    return TESK_STATUS_AT_TIME;
  // The lock region counts only while the display is not live, matching when the icon is drawn.
  if (!live && x >= layout.lock_x && x <= layout.right)
    return TESK_STATUS_AT_LOCK;
  return TESK_STATUS_AT_NOTHING;
}

int tesk_status_bar_unlock_click(const tesk_status_bar_layout &layout, int x, int live, int left_down)
{
  return !live && left_down && x >= layout.lock_x && x <= layout.right;
}

const char *tesk_status_bar_tooltip(const tesk_status_bar_layout &layout, int x, int live,
                                    const int icon_flags[TESK_STATUS_ICONS])
{
  int region = tesk_status_bar_region(layout, x, live);
  // An icon region whose flag is off has no tooltip.
  if (region >= 0 && region < TESK_STATUS_ICONS)
    return icon_flags && icon_flags[region] ? tesk_status_icon_tooltip(region) : nullptr;
  switch (region) {
  case TESK_STATUS_AT_PING:
    return "This is the round trip server ping time.\nValues above 500 ms indicate network lag.";
  case TESK_STATUS_AT_TIME:
    return "This is the in-game time of day.";
  case TESK_STATUS_AT_LOCK:
    return "Scrolling is locked (click to unlock).";
  default:
    return nullptr;
  }
}

void tesk_status_panel_border(tesk_bitmap *target, int width, int height, int edge_flags, int flash_remaining)
{
  if (flash_remaining >= 1) {
    tesk_color c = (flash_remaining & 1) ? tesk_color::white : tesk_color::black;
    // The top edge is ORed in, so it flashes even when edge_flags does not include it.
    draw_edges(target, width, height, edge_flags | TESK_EDGE_TOP, &c);
  } else {
    draw_edges(target, width, height, edge_flags, nullptr);
  }
}
