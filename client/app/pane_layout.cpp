// Pane geometry of the main window's three layouts, computed from the bottom
// up: button row, status bar, input line, status display, then the main
// display, with the channel window at the top while logged in.
#include "pane_layout.h"

namespace {

// Marks the pane placed and clamps width and height to at least 1, so a crowded window never gives
// a pane a zero or negative size; a width of -5 becomes 1, while x and y stay as given.
void place(tesk_pane_place *p, int x, int y, int width, int height)
{
  p->placed = 1;
  p->x = x;
  p->y = y;
  p->width = width < 1 ? 1 : width;
  p->height = height < 1 ? 1 : height;
}

}  // namespace

tesk_pane_layout tesk_compute_pane_layout(const tesk_layout_input &in)
{
  // Zero-initialised, so every pane not placed below keeps placed 0 and every visible flag starts
  // at 0.
  tesk_pane_layout out = {};
  const int w = in.width, h = in.height;
  const int aw = in.automap_width, ah = in.automap_height;

  if (!in.automap_docked) {
    place(&out.map_frame, 0, 0, aw, ah);
    place(&out.automap, 0, 0, aw, ah);
  }

  // Right column: direction pad on top, hint buttons below it.
  int right = w;
  out.direction_visible = in.direction_button_enable;
  out.hints_visible = in.hint_button_enable;
  if (in.direction_button_enable || in.hint_button_enable) {
    const int dw = in.direction_width, dh = in.direction_height;
    // The pad sits against the right margin, and the main column ends a gap before it; with w 800
    // and dw 100, x is 698 and right is 696.
    const int x = w - dw - TESK_LAYOUT_MARGIN;
    right = w - dw - TESK_LAYOUT_GAP;
    int y = TESK_LAYOUT_MARGIN;
    if (in.direction_button_enable) {
      place(&out.direction_buttons, x, TESK_LAYOUT_MARGIN, dw, dh);
      // Hint buttons start below the pad (dh 120 gives y 124) and run to the frame's bottom edge.
      y = dh + TESK_LAYOUT_GAP;
    }
    if (in.hint_button_enable)
      place(&out.hint_buttons, x, y, dw, h - y);
  }

  // Left column: the docked automap and the group display.
  const int bottom_row = in.fkey_button_display || in.popup_display;
  // The automap claims the left column only when it is both docked and shown; the column then
  // takes the map's width instead of 160.
  const int map_in_column = in.automap_docked && in.automap_display;
  int left = 0;
  if (in.current_layout == 1 || in.current_layout == 2) {
    int column = TESK_LAYOUT_LEFT_COLUMN;
    if (map_in_column)
      column = aw;
    const int gh = in.group_height;
    if (in.current_layout == 1) {
      int y = TESK_LAYOUT_MARGIN;
      if (map_in_column) {
        place(&out.automap, TESK_LAYOUT_MARGIN, TESK_LAYOUT_MARGIN, aw, ah);
        y = ah + 12;
      }
      if (in.group_status_display)
        place(&out.group_display, TESK_LAYOUT_MARGIN, y, column, gh);
    } else {
      // Layout 2 stacks upward from the bottom, above the button row when either row of buttons is
      // shown.
      int bottom = bottom_row ? h - TESK_LAYOUT_BUTTON_ROW - TESK_LAYOUT_MARGIN : h - TESK_LAYOUT_MARGIN;
      if (map_in_column) {
        place(&out.automap, TESK_LAYOUT_MARGIN, h - TESK_LAYOUT_MARGIN - ah, aw, ah);
        bottom = h - ah - 12;
      }
      if (in.group_status_display)
        place(&out.group_display, TESK_LAYOUT_MARGIN, bottom - gh, column, gh);
    }
    if (map_in_column)
      left = aw + TESK_LAYOUT_GAP;
    else if (in.group_status_display)
      left = TESK_LAYOUT_LEFT_COLUMN + TESK_LAYOUT_GAP;
  }
  // Keeps middle at least 1 when the left column would take all the width up to the right column.
  if (left >= right)
    right = left + 1;

  // Bottom row: function keys, then the popup buttons to the frame's edge.
  int bottom = h;
  if (bottom_row)
    bottom = h - TESK_LAYOUT_BUTTON_ROW;
  out.fkeys_visible = in.fkey_button_display;
  int x = left;
  if (in.fkey_button_display) {
    place(&out.fkey_buttons, left, bottom, in.fkey_width, TESK_LAYOUT_BUTTON_ROW);
    x = left + in.fkey_width;
  }
  out.popups_visible = in.popup_display;
  if (in.popup_display)
    place(&out.popup_buttons, x, bottom, w - x, TESK_LAYOUT_BUTTON_ROW);

  // The main column, from the bottom up.
  const int middle = right - left;
  if (in.status_bar) {
    bottom -= TESK_LAYOUT_STATUS_BAR;
    place(&out.status_bar, left, bottom, middle, TESK_LAYOUT_STATUS_BAR);
  }
  bottom -= in.input_height;
  place(&out.input_window, left, bottom, middle, in.input_height);
  if (in.hpbar_enable || in.exp_display || in.enemy_hpbar_enable) {
    int lines = in.enemy_hpbar_enable && in.hpbar_enable ? 2 : 1;
    bottom -= lines * TESK_LAYOUT_STATUS_LINE;
    place(&out.status_display, left, bottom, middle, lines * TESK_LAYOUT_STATUS_LINE);
  }
  int top = 0;
  if (in.logged_in && in.channel_window_enable) {
    // The channel window takes a percentage of the height left above the status display; the
    // 64-bit product keeps bottom times the percentage from overflowing. With bottom 500 and 30, c
    // is 150 and the main display is 350 high.
    int c = (int)((long long)bottom * in.channel_window_height / 100);
    if (c < 1)
      c = 1;
    place(&out.channel_window, left, 0, middle, c);
    out.channel_visible = 1;
    top = c;
  }
  place(&out.main_display, left, top, middle, bottom - top);
  return out;
}

int tesk_resize_step(int constructed, int width, int height, int *last_width, int *last_height)
{
  if (!constructed)
    return 0;
  if (width == *last_width && height == *last_height)
    return -1;
  // A zero-sized event still lays out, but the last size is kept; after 800x600 an event of 0x0
  // returns 1 and leaves 800x600 stored.
  if (width != 0 && height != 0) {
    *last_width = width;
    *last_height = height;
  }
  return 1;
}
