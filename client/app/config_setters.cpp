// The option setters: each stores its value in the current record, marks the
// option's menu item, shows, hides or lays out the panes that depend on it
// and, for the options the client status report carries, makes the report
// due. Also the two menu syncs after a character switch and the reset to the
// default preferences.
#include "ov_config.h"

#include "config_files.h"
#include "debug_level.h"
#include "menu_ids.h"
#include "textctrl_selection.h"

namespace {

enum { ON_CHANGE = 0, ALWAYS = 1 };
enum { LOGGED_IN = 2 };

// Theme codes with their button colour and background colour radio items.
const struct {
  int code, button_item, background_item;
} theme_items[] = {{2, 45, 36}, {40, 46, 37}, {0, 47, 38}, {50, 48, 39}, {60, 49, 40},
                   {70, 50, 41}, {1, 51, 42}, {80, 52, 43}, {90, 53, 44}};

int button_color_item(int code)
{
  for (const auto &t : theme_items)
    if (t.code == code)
      return t.button_item;
  return 0;
}

int background_color_item(int code)
{
  for (const auto &t : theme_items)
    if (t.code == code)
      return t.background_item;
  return 0;
}

// The radio item of a value 0..n-1 in items, or 0 (no item) for other values.
template <int n>
int radio_item(const int (&items)[n], int value)
{
  return value >= 0 && value < n ? items[value] : 0;
}

const int layout_items[] = {MENU_LAYOUT_EMBEDDED, MENU_LAYOUT_LEFT_TOP, MENU_LAYOUT_LEFT_BOTTOM};
const int group_items[] = {MENU_GROUP_OFF, MENU_GROUP_VERTICAL, MENU_GROUP_HORIZONTAL};
const int style_items[] = {MENU_STYLE_NONE,  MENU_STYLE_SOLID,   MENU_STYLE_MAZE1,
                           MENU_STYLE_MAZE2, MENU_STYLE_BUBBLES, MENU_STYLE_MAZE3};
const int font_color_items[] = {MENU_FONT_COLORS_DEFAULT, MENU_FONT_COLORS_BRIGHT, MENU_FONT_COLORS_ZMUD,
                                MENU_FONT_COLORS_GMUD};

}  // namespace

int OvConfig::store_option(int single_config::*field, int value, int always)
{
  if (!current_char_cfg || (!always && current_char_cfg->*field == value))
    return 0;
  current_char_cfg->*field = value;
  return 1;
}

// A check item follows the value; a radio item (value 1 from radio_item's
// caller) gets its mark, and "no item" leaves every mark alone.
void OvConfig::mark(int item, int value)
{
  if (item)
    host->check_menu_item(item, value != 0);
}

// The simple setters: store, mark, and make the report due when it carries the option.
#define SIMPLE_SETTER(setter, field, acts, item, due) \
  void OvConfig::setter(int value)                    \
  {                                                   \
    if (!store_option(&single_config::field, value, acts)) \
      return;                                         \
    mark(item, value);                                \
    if (due)                                          \
      host->status_due();                             \
  }

SIMPLE_SETTER(set_keypad_walking, keypad_walking, ALWAYS, MENU_KEYPAD_WALKING, 0)
SIMPLE_SETTER(set_url_hotlinking, url_hotlinking, ALWAYS, MENU_URL_LINKING, 0)
SIMPLE_SETTER(set_cmd_pushthrough, cmd_pushthrough, ALWAYS, MENU_SELECT_LAST_COMMAND, 0)
SIMPLE_SETTER(set_local_echo, local_echo, ALWAYS, MENU_LOCAL_ECHO, 0)
SIMPLE_SETTER(set_cmd_separator, cmd_separator, ALWAYS, MENU_COMMAND_SEPARATOR, 1)
SIMPLE_SETTER(set_button_tooltips, button_tooltips, ALWAYS, 0, 0)
SIMPLE_SETTER(set_locking_scrollback, locking_scrollback_enable, ALWAYS, MENU_LOCKING_SCROLLBACK, 0)
SIMPLE_SETTER(set_group_status_inverted_bars, group_status_inverted_bars, ALWAYS, MENU_GROUP_BAR_INVERT, 0)
SIMPLE_SETTER(set_font_colors_setting, font_colors_setting, ALWAYS, 0, 1)
SIMPLE_SETTER(set_automap_docked, automap_docked, ALWAYS, 0, 1)
SIMPLE_SETTER(set_automap_display, automap_display, ALWAYS, 0, 1)
SIMPLE_SETTER(set_automap_size, automap_size, ALWAYS, 0, 0)
SIMPLE_SETTER(set_input_height, input_height, ALWAYS, 0, 0)
SIMPLE_SETTER(set_channel_window_height, channel_window_height, ALWAYS, 0, 0)
SIMPLE_SETTER(set_channel_window_dupe, channel_window_dupe, ALWAYS, 0, 1)
SIMPLE_SETTER(store_colorflash_enable, colorflash_enable, ALWAYS, MENU_COLOR_FLASH, 1)

// Turning flashes off also ends the ones running.
void OvConfig::set_colorflash_enable(int value)
{
  store_colorflash_enable(value);
  tesk_textctrl_color_flashes_allowed = option(&single_config::colorflash_enable) != 0;
}

// The setters whose change moves panes: store on change, mark, lay out, due.
#define LAYOUT_SETTER(setter, field, item)                      \
  void OvConfig::setter(int value)                              \
  {                                                             \
    if (!store_option(&single_config::field, value, ON_CHANGE)) \
      return;                                                   \
    mark(item, value);                                          \
    host->layout();                                             \
    host->status_due();                                         \
  }

LAYOUT_SETTER(set_direction_button_enable, direction_button_enable, MENU_DIRECTION_BUTTONS)
LAYOUT_SETTER(set_hint_button_enable, hint_button_enable, MENU_HINT_BUTTONS)
LAYOUT_SETTER(set_fkey_button_display, fkey_button_display, MENU_FKEY_BUTTONS)
LAYOUT_SETTER(set_popup_display, popup_display, MENU_POPUP_BUTTONS)

void OvConfig::set_compact_mode(int value)
{
  if (!store_option(&single_config::compact_mode, value, ALWAYS))
    return;
  mark(MENU_COMPACT_FONT, value);
  host->apply_main_font();
}

void OvConfig::set_status_bar(int value)
{
  if (!store_option(&single_config::status_bar, value, ON_CHANGE))
    return;
  mark(MENU_STATUS_BAR, value);
  host->option_changed(TESK_OPTION_STATUS_BAR);
  host->layout();
  host->status_due();
}

void OvConfig::set_sky_bar(int value)
{
  if (!store_option(&single_config::sky_bar, value, ON_CHANGE))
    return;
  mark(MENU_SKY_BAR, value);
  host->option_changed(TESK_OPTION_SKY_BAR);
  host->layout();
  host->status_due();
}

// After one of the three vital bar options changed: the status display takes
// the bar flags and, while logged in, is shown when any bar is on.
void OvConfig::vital_bar_changed(int item)
{
  const single_config *r = current_char_cfg;
  int value = item == MENU_EXP_BAR ? r->exp_display : item == MENU_HP_BAR ? r->hpbar_enable : r->enemy_hpbar_enable;
  mark(item, value);
  host->option_changed(TESK_OPTION_VITAL_BARS);
  host->layout();
  host->status_due();
}

void OvConfig::set_exp_display(int value)
{
  if (store_option(&single_config::exp_display, value, ON_CHANGE))
    vital_bar_changed(MENU_EXP_BAR);
}

void OvConfig::set_hpbar_enable(int value)
{
  if (store_option(&single_config::hpbar_enable, value, ON_CHANGE))
    vital_bar_changed(MENU_HP_BAR);
}

void OvConfig::set_enemy_hpbar_enable(int value)
{
  if (store_option(&single_config::enemy_hpbar_enable, value, ON_CHANGE))
    vital_bar_changed(MENU_ENEMY_HP_BAR);
}

void OvConfig::set_mw_scrollbar_enable(int value)
{
  if (!store_option(&single_config::mw_scrollbar_enable, value, ON_CHANGE))
    return;
  mark(MENU_MAIN_SCROLLBAR, value);
  host->option_changed(TESK_OPTION_MAIN_SCROLLBAR);
  host->repaint();
}

void OvConfig::set_group_status_display(int value)
{
  if (!store_option(&single_config::group_status_display, value, ON_CHANGE))
    return;
  mark(radio_item(group_items, value), 1);
  host->option_changed(TESK_OPTION_GROUP_DISPLAY);
  host->layout();
  host->status_due();
}

void OvConfig::set_current_layout(int value)
{
  if (!store_option(&single_config::current_layout, value, ON_CHANGE))
    return;
  mark(radio_item(layout_items, value), 1);
  host->relayout();
  host->status_due();
}

void OvConfig::set_current_theme(int value)
{
  if (!store_option(&single_config::current_theme, value, ON_CHANGE))
    return;
  mark(button_color_item(value), 1);
  host->apply_theme(0);
  host->status_due();
}

void OvConfig::set_current_background_theme(int value)
{
  if (!store_option(&single_config::current_background_theme, value, ON_CHANGE))
    return;
  mark(background_color_item(value), 1);
  host->apply_theme(1);
  host->status_due();
}

void OvConfig::set_theme_bg_setting(int value)
{
  if (!store_option(&single_config::theme_bg_setting, value, ON_CHANGE))
    return;
  mark(radio_item(style_items, value), 1);
  host->apply_theme(1);
  host->status_due();
}

void OvConfig::set_channel_window_enable(int value)
{
  if (!store_option(&single_config::channel_window_enable, value, ON_CHANGE))
    return;
  host->option_changed(TESK_OPTION_CHANNEL_WINDOW);
  host->layout();
  host->status_due();
}

void OvConfig::SetSystemAudio(int value)
{
  if (value == system_audio_enable)
    return;
  system_audio_enable = value;
  host->status_due();
  if (value == 0) {
    host->stop_audio();
  } else if (!host->start_audio()) {
    TESK_DEBUG(1, "OvConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
    SetSystemAudio(0);
  }
  system_audio_saved = system_audio_enable;
  mark(MENU_ENABLE_SOUNDS, system_audio_enable);
}

void OvConfig::audio_unavailable_this_run()
{
  int saved = system_audio_saved;
  SetSystemAudio(0);
  system_audio_saved = saved;
}

void OvConfig::sync_theme_menus()
{
  if (!current_char_cfg)
    return;
  const single_config *r = current_char_cfg;
  mark(button_color_item(r->current_theme), 1);
  mark(background_color_item(r->current_background_theme), 1);
  mark(radio_item(style_items, r->theme_bg_setting), 1);
  host->apply_theme(0);
  host->status_due();
}

// The marks a switch would otherwise leave as they were: the options that
// only their own items change, and the font colours with their table.
void OvConfig::sync_option_marks()
{
  const single_config *r = current_char_cfg;
  mark(MENU_GROUP_BAR_INVERT, r->group_status_inverted_bars);
  mark(MENU_SELECT_LAST_COMMAND, r->cmd_pushthrough);
  mark(MENU_COMMAND_SEPARATOR, r->cmd_separator);
  mark(MENU_LOCAL_ECHO, r->local_echo);
  mark(MENU_KEYPAD_WALKING, r->keypad_walking);
  mark(MENU_LOCKING_SCROLLBACK, r->locking_scrollback_enable);
  mark(MENU_URL_LINKING, r->url_hotlinking);
  mark(radio_item(font_color_items, r->font_colors_setting), 1);
  host->select_color_table(r->font_colors_setting);
}

void OvConfig::sync_menus_and_panes()
{
  if (!current_char_cfg)
    return;
  const single_config *r = current_char_cfg;
  mark(radio_item(layout_items, r->current_layout), 1);
  mark(radio_item(group_items, r->group_status_display), 1);
  mark(MENU_STATUS_BAR, r->status_bar);
  mark(MENU_SKY_BAR, r->sky_bar);
  mark(MENU_HP_BAR, r->hpbar_enable);
  mark(MENU_ENEMY_HP_BAR, r->enemy_hpbar_enable);
  mark(MENU_EXP_BAR, r->exp_display);
  host->option_changed(TESK_OPTION_VITAL_BARS);
  host->option_changed(TESK_OPTION_STATUS_BAR);
  mark(MENU_COLOR_FLASH, r->colorflash_enable);
  tesk_textctrl_color_flashes_allowed = r->colorflash_enable != 0;
  mark(MENU_CHANNEL_WINDOW, r->channel_window_enable);
  mark(MENU_CHANNEL_DUPE, r->channel_window_dupe);
  host->option_changed(TESK_OPTION_CHANNEL_WINDOW);
  mark(MENU_POPUP_BUTTONS, r->popup_display);
  mark(MENU_FKEY_BUTTONS, r->fkey_button_display);
  mark(MENU_DIRECTION_BUTTONS, r->direction_button_enable);
  mark(MENU_HINT_BUTTONS, r->hint_button_enable);
  mark(MENU_MAIN_SCROLLBAR, r->mw_scrollbar_enable);
  mark(MENU_COMPACT_FONT, r->compact_mode);
  mark(MENU_AUTOMAP, r->automap_display);
  mark(MENU_DOCKED_MAP, r->automap_docked);
  sync_option_marks();
  host->set_automap_map_size(r->automap_size);
  host->update_map_menu_items();
  host->show_automap();
  host->option_changed(TESK_OPTION_MAIN_SCROLLBAR);
  host->relayout();
  host->status_due();
}

void OvConfig::reset_to_defaults()
{
  if (!current_char_cfg)
    return;
  single_config *r = current_char_cfg;
  set_default_options(r);
  set_cmd_pushthrough(r->cmd_pushthrough);
  set_local_echo(r->local_echo);
  set_cmd_separator(r->cmd_separator);
  set_keypad_walking(r->keypad_walking);
  set_locking_scrollback(r->locking_scrollback_enable);
  set_url_hotlinking(r->url_hotlinking);
  set_channel_window_dupe(r->channel_window_dupe);
  set_colorflash_enable(r->colorflash_enable);
  sync_theme_menus();
  sync_menus_and_panes();
}
