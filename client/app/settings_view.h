// tesk_settings_view: the settings as the panes, the rows and the frame read
// them: the current character's options and the installation's sound switch,
// read-only. Changes are made through the store's setters and reach the
// panes as option_changed (pane.h).
#pragma once

// One saved popup window geometry.
struct single_popup_window {
  char name[100];       // at most 99 characters
  int x, y;             // 48 when new
  int default_columns;  // kept in memory only, never saved
  int default_rows;     // kept in memory only, never saved
  int width, height;
};

class tesk_settings_view {
 public:
  // The current character's options (the store's values, corrected on reading).
  int get_keypad_walking() const;
  int get_url_hotlinking() const;
  int get_compact_mode() const;
  int get_cmd_pushthrough() const;
  int get_local_echo() const;
  int get_cmd_separator() const;
  int get_button_tooltips() const;
  int get_direction_button_enable() const;
  int get_hint_button_enable() const;
  int get_fkey_button_display() const;
  int get_status_bar() const;
  int get_sky_bar() const;
  int get_exp_display() const;
  int get_hpbar_enable() const;
  int get_enemy_hpbar_enable() const;
  int get_popup_display() const;
  int get_mw_scrollbar_enable() const;
  int get_locking_scrollback() const;
  int get_group_status_display() const;
  int get_group_status_inverted_bars() const;
  int get_current_layout() const;
  int get_current_theme() const;
  int get_current_background_theme() const;
  int get_font_colors_setting() const;
  int get_theme_bg_setting() const;
  int get_automap_docked() const;
  int get_automap_display() const;
  int get_automap_size() const;
  int get_input_height() const;
  int get_channel_window_enable() const;
  int get_channel_window_height() const;
  int get_channel_window_dupe() const;
  int get_colorflash_enable() const;
  // The sound switch (the installation's, not the character's).
  int get_system_audio() const;
  // A popup window's saved place and size, by its name.
  single_popup_window get_popup_geometry(const char *window_name) const;
};
