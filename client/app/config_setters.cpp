// The option setters: each stores its value in the current record and
// publishes the one setting it changed; the listener (the main window) marks
// the menus, moves the panes and makes the status report due. Some options
// publish on every call, the others only when the value changes. Also the
// sound switch, the differences a character switch publishes and the reset
// to the default preferences.
#include "ov_config.h"

#include "debug_level.h"
#include "textctrl_selection.h"

namespace {

// Values of option_row::always.
enum { ON_CHANGE = 0, ALWAYS = 1 };

// Each option of a record, a row per option in TESK_SETTING_* order: its
// field, its getter and whether its setter publishes on every call.
struct option_row {
  int setting;
  int single_config::*field;
  // Getter returned by getter_of for this setting.
  OvConfig::option_getter get;
  int always;
};
// set_option and differences index this table by setting number, so row i must be setting i.
constexpr option_row option_rows[] = {
    {TESK_SETTING_KEYPAD_WALKING, &single_config::keypad_walking, &OvConfig::get_keypad_walking, ALWAYS},
    {TESK_SETTING_URL_HOTLINKING, &single_config::url_hotlinking, &OvConfig::get_url_hotlinking, ALWAYS},
    {TESK_SETTING_COMPACT_MODE, &single_config::compact_mode, &OvConfig::get_compact_mode, ALWAYS},
    {TESK_SETTING_CMD_PUSHTHROUGH, &single_config::cmd_pushthrough, &OvConfig::get_cmd_pushthrough, ALWAYS},
    {TESK_SETTING_LOCAL_ECHO, &single_config::local_echo, &OvConfig::get_local_echo, ALWAYS},
    {TESK_SETTING_CMD_SEPARATOR, &single_config::cmd_separator, &OvConfig::get_cmd_separator, ALWAYS},
    {TESK_SETTING_BUTTON_TOOLTIPS, &single_config::button_tooltips, &OvConfig::get_button_tooltips, ALWAYS},
    {TESK_SETTING_DIRECTION_BUTTONS, &single_config::direction_button_enable, &OvConfig::get_direction_button_enable,
     ON_CHANGE},
    {TESK_SETTING_HINT_BUTTONS, &single_config::hint_button_enable, &OvConfig::get_hint_button_enable, ON_CHANGE},
    {TESK_SETTING_FKEY_BUTTONS, &single_config::fkey_button_display, &OvConfig::get_fkey_button_display, ON_CHANGE},
    {TESK_SETTING_STATUS_BAR, &single_config::status_bar, &OvConfig::get_status_bar, ON_CHANGE},
    {TESK_SETTING_SKY_BAR, &single_config::sky_bar, &OvConfig::get_sky_bar, ON_CHANGE},
    {TESK_SETTING_EXP_BAR, &single_config::exp_display, &OvConfig::get_exp_display, ON_CHANGE},
    {TESK_SETTING_HP_BAR, &single_config::hpbar_enable, &OvConfig::get_hpbar_enable, ON_CHANGE},
    {TESK_SETTING_ENEMY_HP_BAR, &single_config::enemy_hpbar_enable, &OvConfig::get_enemy_hpbar_enable, ON_CHANGE},
    {TESK_SETTING_POPUP_BUTTONS, &single_config::popup_display, &OvConfig::get_popup_display, ON_CHANGE},
    {TESK_SETTING_MAIN_SCROLLBAR, &single_config::mw_scrollbar_enable, &OvConfig::get_mw_scrollbar_enable, ON_CHANGE},
    {TESK_SETTING_LOCKING_SCROLLBACK, &single_config::locking_scrollback_enable, &OvConfig::get_locking_scrollback,
     ALWAYS},
    {TESK_SETTING_GROUP_DISPLAY, &single_config::group_status_display, &OvConfig::get_group_status_display, ON_CHANGE},
    {TESK_SETTING_GROUP_INVERTED_BARS, &single_config::group_status_inverted_bars,
     &OvConfig::get_group_status_inverted_bars, ALWAYS},
    {TESK_SETTING_LAYOUT, &single_config::current_layout, &OvConfig::get_current_layout, ON_CHANGE},
    {TESK_SETTING_BUTTON_THEME, &single_config::current_theme, &OvConfig::get_current_theme, ON_CHANGE},
    {TESK_SETTING_BACKGROUND_THEME, &single_config::current_background_theme, &OvConfig::get_current_background_theme,
     ON_CHANGE},
    {TESK_SETTING_FONT_COLORS, &single_config::font_colors_setting, &OvConfig::get_font_colors_setting, ALWAYS},
    {TESK_SETTING_BACKGROUND_STYLE, &single_config::theme_bg_setting, &OvConfig::get_theme_bg_setting, ON_CHANGE},
    {TESK_SETTING_AUTOMAP_DOCKED, &single_config::automap_docked, &OvConfig::get_automap_docked, ALWAYS},
    {TESK_SETTING_AUTOMAP_DISPLAY, &single_config::automap_display, &OvConfig::get_automap_display, ALWAYS},
    {TESK_SETTING_AUTOMAP_SIZE, &single_config::automap_size, &OvConfig::get_automap_size, ALWAYS},
    {TESK_SETTING_INPUT_HEIGHT, &single_config::input_height, &OvConfig::get_input_height, ALWAYS},
    {TESK_SETTING_CHANNEL_WINDOW, &single_config::channel_window_enable, &OvConfig::get_channel_window_enable,
     ON_CHANGE},
    {TESK_SETTING_CHANNEL_WINDOW_HEIGHT, &single_config::channel_window_height, &OvConfig::get_channel_window_height,
     ALWAYS},
    {TESK_SETTING_CHANNEL_DUPE, &single_config::channel_window_dupe, &OvConfig::get_channel_window_dupe, ALWAYS},
    {TESK_SETTING_COLOR_FLASH, &single_config::colorflash_enable, &OvConfig::get_colorflash_enable, ALWAYS},
};
// This check runs at compile time, so a row out of TESK_SETTING_* order or a missing row stops the
// build instead of mixing up fields.
static_assert(tesk_rows_follow_settings(option_rows, TESK_SETTING_OPTION_COUNT), "a row per option, in order");

}  // namespace

// Nothing without a current record.
void OvConfig::set_option(int setting, int value)
{
  // setting is used directly as an index, so it must be in 0..TESK_SETTING_OPTION_COUNT-1.
  const option_row &row = option_rows[setting];
  // ON_CHANGE rows stop on an equal value. With hint_button_enable at 1, set_hint_button_enable(1)
  // does nothing, while set_local_echo(1) with local_echo at 1 still publishes.
  if (!current_char_cfg || (!row.always && current_char_cfg->*row.field == value))
    return;
  // The value is stored as passed; the range rules of config_keys are applied only by
  // validate_char_config.
  current_char_cfg->*row.field = value;
  publish(tesk_settings_change::of(setting));
}

// Turning flashes off also ends the ones running, with or without a window.
void OvConfig::publish(const tesk_settings_change &change)
{
  // The global flag is set before the listener hears of the change.
  if (change.has(TESK_SETTING_COLOR_FLASH))
    tesk_textctrl_color_flashes_allowed = option(&single_config::colorflash_enable) != 0;
  // An empty change is never passed to the listener.
  if (listener && !change.empty())
    listener->settings_changed(change);
}

OvConfig::option_getter OvConfig::getter_of(int setting)
{
  // System audio has no row in option_rows, so its getter is returned separately. Any setting
  // outside the option range gives null.
  if (setting == TESK_SETTING_SYSTEM_AUDIO)
    return &OvConfig::get_system_audio;
  return setting >= 0 && setting < TESK_SETTING_OPTION_COUNT ? option_rows[setting].get : nullptr;
}

tesk_settings_change OvConfig::differences(const single_config &a, const single_config &b)
{
  tesk_settings_change change;
  // Each option field is compared through the table. The name and popup places are not compared
  // and never appear in the result.
  for (int s = 0; s < TESK_SETTING_OPTION_COUNT; s++)
    if (a.*option_rows[s].field != b.*option_rows[s].field)
      change.add(s);
  // A font counts as changed when either its description or its size differs.
  if (a.font != b.font || a.font_size != b.font_size)
    change.add(TESK_SETTING_MAIN_FONT);
  if (a.button_font != b.button_font || a.button_font_size != b.button_font_size)
    change.add(TESK_SETTING_BUTTON_FONT);
  return change;
}

// Only the option settings are included, not the fonts or system audio.
tesk_settings_change OvConfig::every_option()
{
  tesk_settings_change every;
  for (int s = 0; s < TESK_SETTING_OPTION_COUNT; s++)
    every.add(s);
  return every;
}

// Each generated setter only forwards to set_option with its setting, so the field and publish
// rule come from that setting's row.
#define SETTER(setter, setting) \
  void OvConfig::setter(int value) { set_option(setting, value); }

SETTER(set_keypad_walking, TESK_SETTING_KEYPAD_WALKING)
SETTER(set_url_hotlinking, TESK_SETTING_URL_HOTLINKING)
SETTER(set_compact_mode, TESK_SETTING_COMPACT_MODE)
SETTER(set_cmd_pushthrough, TESK_SETTING_CMD_PUSHTHROUGH)
SETTER(set_local_echo, TESK_SETTING_LOCAL_ECHO)
SETTER(set_cmd_separator, TESK_SETTING_CMD_SEPARATOR)
SETTER(set_button_tooltips, TESK_SETTING_BUTTON_TOOLTIPS)
SETTER(set_direction_button_enable, TESK_SETTING_DIRECTION_BUTTONS)
SETTER(set_hint_button_enable, TESK_SETTING_HINT_BUTTONS)
SETTER(set_fkey_button_display, TESK_SETTING_FKEY_BUTTONS)
SETTER(set_status_bar, TESK_SETTING_STATUS_BAR)
SETTER(set_sky_bar, TESK_SETTING_SKY_BAR)
SETTER(set_exp_display, TESK_SETTING_EXP_BAR)
SETTER(set_hpbar_enable, TESK_SETTING_HP_BAR)
SETTER(set_enemy_hpbar_enable, TESK_SETTING_ENEMY_HP_BAR)
SETTER(set_popup_display, TESK_SETTING_POPUP_BUTTONS)
SETTER(set_mw_scrollbar_enable, TESK_SETTING_MAIN_SCROLLBAR)
SETTER(set_locking_scrollback, TESK_SETTING_LOCKING_SCROLLBACK)
SETTER(set_group_status_display, TESK_SETTING_GROUP_DISPLAY)
SETTER(set_group_status_inverted_bars, TESK_SETTING_GROUP_INVERTED_BARS)
SETTER(set_current_layout, TESK_SETTING_LAYOUT)
SETTER(set_current_theme, TESK_SETTING_BUTTON_THEME)
SETTER(set_current_background_theme, TESK_SETTING_BACKGROUND_THEME)
SETTER(set_font_colors_setting, TESK_SETTING_FONT_COLORS)
SETTER(set_theme_bg_setting, TESK_SETTING_BACKGROUND_STYLE)
SETTER(set_automap_docked, TESK_SETTING_AUTOMAP_DOCKED)
SETTER(set_automap_display, TESK_SETTING_AUTOMAP_DISPLAY)
SETTER(set_automap_size, TESK_SETTING_AUTOMAP_SIZE)
SETTER(set_input_height, TESK_SETTING_INPUT_HEIGHT)
SETTER(set_channel_window_enable, TESK_SETTING_CHANNEL_WINDOW)
SETTER(set_channel_window_height, TESK_SETTING_CHANNEL_WINDOW_HEIGHT)
SETTER(set_channel_window_dupe, TESK_SETTING_CHANNEL_DUPE)
SETTER(set_colorflash_enable, TESK_SETTING_COLOR_FLASH)

// Audio that cannot start leaves the switch off, and its output stopped.
void OvConfig::SetSystemAudio(int value)
{
  // An unchanged value returns without publishing.
  if (value == system_audio_enable)
    return;
  system_audio_enable = value;
  if (value == 0) {
    stop_audio();
  } else if (!start_audio()) {
    TESK_DEBUG(1, "OvConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
    system_audio_enable = 0;
    stop_audio();
  }
  // The saved value follows the final switch value, including the off value after a failed start.
  system_audio_saved = system_audio_enable;
  publish(tesk_settings_change::of(TESK_SETTING_SYSTEM_AUDIO));
}

void OvConfig::audio_unavailable_this_run()
{
  // The saved value is kept across the call. With saved 1 and audio on, SetSystemAudio(0) sets
  // saved to 0, and this restores 1; when audio is already off, SetSystemAudio returns early.
  int saved = system_audio_saved;
  SetSystemAudio(0);
  system_audio_saved = saved;
}

// The name, fonts and popup places stay.
void OvConfig::reset_to_defaults()
{
  if (!current_char_cfg)
    return;
  // Only option fields are reset, through set_default_options.
  set_default_options(current_char_cfg);
  // Every option is published even when its value did not change; the fonts and system audio are
  // not.
  publish(every_option());
}
