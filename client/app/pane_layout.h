// The main window's pane layout as plain geometry: from the client size, the
// options and the sizes the panes report, where every pane goes in each of
// the three layouts (0: group display and docked automap inside the main
// display; 1: in a left column from the top; 2: in a left column from the
// bottom). No window is touched here; the main window applies the result.
#pragma once

struct tesk_layout_input {
  int width, height;  // client size
  int current_layout;
  int automap_docked, automap_display;
  int direction_button_enable, hint_button_enable;
  int group_status_display;
  int fkey_button_display, popup_display;
  int status_bar;
  int input_height;
  int hpbar_enable, exp_display, enemy_hpbar_enable;
  int channel_window_enable, channel_window_height;
  int logged_in;  // login state 2
  // Sizes the panes report.
  int direction_width, direction_height;  // the direction pad
  int fkey_width;                         // the function-key row at height 46
  int group_height;                       // what the group display needs
  int automap_width, automap_height;      // the automap's client size
};

// One pane's place; width and height are at least 1 when placed.
struct tesk_pane_place {
  int placed;
  int x, y, width, height;
};

struct tesk_pane_layout {
  tesk_pane_place map_frame;  // client size of the floating map frame (x, y unused)
  tesk_pane_place automap, direction_buttons, hint_buttons, group_display;
  tesk_pane_place fkey_buttons, popup_buttons, status_bar, input_window, status_display;
  tesk_pane_place channel_window, main_display;
  int direction_visible, hints_visible, fkeys_visible, popups_visible, channel_visible;
};

enum {
  TESK_LAYOUT_MARGIN = 2,
  TESK_LAYOUT_GAP = 4,
  TESK_LAYOUT_BUTTON_ROW = 46,
  TESK_LAYOUT_STATUS_BAR = 21,
  TESK_LAYOUT_STATUS_LINE = 21,
  TESK_LAYOUT_LEFT_COLUMN = 160,
};

tesk_pane_layout tesk_compute_pane_layout(const tesk_layout_input &in);

// What a size event does: 1 lay out (the last size updated when both values
// are non-zero), 0 ignore it because construction has not finished, -1
// ignore it as a repeat of the last size.
int tesk_resize_step(int constructed, int width, int height, int *last_width, int *last_height);
