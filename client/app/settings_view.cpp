// The settings view over the configuration store.
#include "settings_view.h"

#include "ov_config.h"

namespace {

// Every getter asks the store's single instance on each call. Nothing is cached, so a read gives
// the store's value at that moment and a change shows on the next read.
OvConfig *store() { return OvConfig::instance(); }

}  // namespace

// These getters only forward the value. Any correction of the store's values happens in the store,
// not in this view.
int tesk_settings_view::get_keypad_walking() const { return store()->get_keypad_walking(); }
int tesk_settings_view::get_url_hotlinking() const { return store()->get_url_hotlinking(); }
int tesk_settings_view::get_compact_mode() const { return store()->get_compact_mode(); }
int tesk_settings_view::get_cmd_pushthrough() const { return store()->get_cmd_pushthrough(); }
int tesk_settings_view::get_local_echo() const { return store()->get_local_echo(); }
int tesk_settings_view::get_cmd_separator() const { return store()->get_cmd_separator(); }
int tesk_settings_view::get_button_tooltips() const { return store()->get_button_tooltips(); }
int tesk_settings_view::get_direction_button_enable() const { return store()->get_direction_button_enable(); }
int tesk_settings_view::get_hint_button_enable() const { return store()->get_hint_button_enable(); }
int tesk_settings_view::get_fkey_button_display() const { return store()->get_fkey_button_display(); }
int tesk_settings_view::get_status_bar() const { return store()->get_status_bar(); }
int tesk_settings_view::get_sky_bar() const { return store()->get_sky_bar(); }
int tesk_settings_view::get_exp_display() const { return store()->get_exp_display(); }
int tesk_settings_view::get_hpbar_enable() const { return store()->get_hpbar_enable(); }
int tesk_settings_view::get_enemy_hpbar_enable() const { return store()->get_enemy_hpbar_enable(); }
// This is the popup option switch. A single popup's place and size come from get_popup_geometry
// below.
int tesk_settings_view::get_popup_display() const { return store()->get_popup_display(); }
int tesk_settings_view::get_mw_scrollbar_enable() const { return store()->get_mw_scrollbar_enable(); }
int tesk_settings_view::get_locking_scrollback() const { return store()->get_locking_scrollback(); }
int tesk_settings_view::get_group_status_display() const { return store()->get_group_status_display(); }
int tesk_settings_view::get_group_status_inverted_bars() const { return store()->get_group_status_inverted_bars(); }
int tesk_settings_view::get_current_layout() const { return store()->get_current_layout(); }
int tesk_settings_view::get_current_theme() const { return store()->get_current_theme(); }
int tesk_settings_view::get_current_background_theme() const { return store()->get_current_background_theme(); }
int tesk_settings_view::get_font_colors_setting() const { return store()->get_font_colors_setting(); }
int tesk_settings_view::get_theme_bg_setting() const { return store()->get_theme_bg_setting(); }
// The automap values are read from the same store that tesk_store_settings_edit writes, so a pane
// reads back here what it stored through that interface.
int tesk_settings_view::get_automap_docked() const { return store()->get_automap_docked(); }
int tesk_settings_view::get_automap_display() const { return store()->get_automap_display(); }
int tesk_settings_view::get_automap_size() const { return store()->get_automap_size(); }
int tesk_settings_view::get_input_height() const { return store()->get_input_height(); }
int tesk_settings_view::get_channel_window_enable() const { return store()->get_channel_window_enable(); }
int tesk_settings_view::get_channel_window_height() const { return store()->get_channel_window_height(); }
int tesk_settings_view::get_channel_window_dupe() const { return store()->get_channel_window_dupe(); }
int tesk_settings_view::get_colorflash_enable() const { return store()->get_colorflash_enable(); }
// The sound switch comes from the same store as the character's options, though it is the
// installation's setting.
int tesk_settings_view::get_system_audio() const { return store()->get_system_audio(); }

// The geometry is returned by value, so the caller holds its own copy, which later store edits do
// not change. window_name is passed to the store as given.
single_popup_window tesk_settings_view::get_popup_geometry(const char *window_name) const
{
  return store()->get_popup_geometry(window_name);
}
