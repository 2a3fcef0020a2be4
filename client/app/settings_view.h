// tesk_settings_view: the settings as the panes, the rows and the frame read
// them: the current character's options and the installation's sound switch,
// read-only. Changes are made through the store's setters, which publish
// each as one tesk_settings_change (below); the main window hands it on to
// the panes (option_changed, pane.h) and the menus.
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

// Every setting a change may name: the character's options in the order of
// single_config, the sound switch and the two fonts.
enum {
  TESK_SETTING_KEYPAD_WALKING,
  TESK_SETTING_URL_HOTLINKING,
  TESK_SETTING_COMPACT_MODE,
  TESK_SETTING_CMD_PUSHTHROUGH,
  TESK_SETTING_LOCAL_ECHO,
  TESK_SETTING_CMD_SEPARATOR,
  TESK_SETTING_BUTTON_TOOLTIPS,
  TESK_SETTING_DIRECTION_BUTTONS,
  TESK_SETTING_HINT_BUTTONS,
  TESK_SETTING_FKEY_BUTTONS,
  TESK_SETTING_STATUS_BAR,
  TESK_SETTING_SKY_BAR,
  TESK_SETTING_EXP_BAR,
  TESK_SETTING_HP_BAR,
  TESK_SETTING_ENEMY_HP_BAR,
  TESK_SETTING_POPUP_BUTTONS,
  TESK_SETTING_MAIN_SCROLLBAR,
  TESK_SETTING_LOCKING_SCROLLBACK,
  TESK_SETTING_GROUP_DISPLAY,
  TESK_SETTING_GROUP_INVERTED_BARS,
  TESK_SETTING_LAYOUT,
  TESK_SETTING_BUTTON_THEME,
  TESK_SETTING_BACKGROUND_THEME,
  TESK_SETTING_FONT_COLORS,
  TESK_SETTING_BACKGROUND_STYLE,
  TESK_SETTING_AUTOMAP_DOCKED,
  TESK_SETTING_AUTOMAP_DISPLAY,
  TESK_SETTING_AUTOMAP_SIZE,
  TESK_SETTING_INPUT_HEIGHT,
  TESK_SETTING_CHANNEL_WINDOW,
  TESK_SETTING_CHANNEL_WINDOW_HEIGHT,
  TESK_SETTING_CHANNEL_DUPE,
  TESK_SETTING_COLOR_FLASH,
  TESK_SETTING_OPTION_COUNT,  // the character's options end here
  TESK_SETTING_SYSTEM_AUDIO = TESK_SETTING_OPTION_COUNT,
  TESK_SETTING_MAIN_FONT,
  TESK_SETTING_BUTTON_FONT,
  TESK_SETTING_COUNT
};

// What one change to the settings touched: a setter's one setting, or every
// setting a character switch or the default preferences gave another value.
struct tesk_settings_change {
  unsigned long long settings = 0;  // bit n: TESK_SETTING_* n
  static tesk_settings_change of(int setting)
  {
    tesk_settings_change change;
    change.add(setting);
    return change;
  }
  void add(int setting) { settings |= 1ull << setting; }
  int has(int setting) const { return (settings >> setting) & 1; }
  int empty() const { return settings == 0; }
};
static_assert(TESK_SETTING_COUNT <= 64, "a change holds every setting in one word");

// Whether a table kept per setting has count rows and row i names setting i
// (its `setting` field): checked at compile time, so a setting inserted
// without its row cannot shift the rows after it.
template <class Row, int N>
constexpr bool tesk_rows_follow_settings(const Row (&rows)[N], int count)
{
  for (int i = 0; i < N; i++)
    if (rows[i].setting != i)
      return false;
  return N == count;
}

// Who hears of the store's changes, after they are stored: the main window
// while it lives.
struct tesk_settings_listener {
  virtual ~tesk_settings_listener() = default;
  virtual void settings_changed(const tesk_settings_change &change) = 0;
};
