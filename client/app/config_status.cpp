// The store's side of the client's status report: the options and themes
// it carries, read from the current record.
#include "ov_config.h"

#include "status_report.h"

// Copies the current record's options and themes into the status report, one field each. The
// values come through the store's getters, except voting_reminders, which is read straight from
// the field. The store has to be set up first, so that the getters have a current record to read.
// Filling the same struct twice overwrites every field with fresh values.
void OvConfig::collect_status_values(tesk_status_values *v)
{
  OvConfig *c = this;
  v->system_audio = c->get_system_audio();
  v->cmd_separator = c->get_cmd_separator();
  v->direction_button_enable = c->get_direction_button_enable();
  v->hint_button_enable = c->get_hint_button_enable();
  v->fkey_button_display = c->get_fkey_button_display();
  v->status_bar = c->get_status_bar();
  v->sky_bar = c->get_sky_bar();
  v->exp_display = c->get_exp_display();
  v->hpbar_enable = c->get_hpbar_enable();
  v->enemy_hpbar_enable = c->get_enemy_hpbar_enable();
  v->popup_display = c->get_popup_display();
  v->group_status_display = c->get_group_status_display();
  v->current_layout = c->get_current_layout();
  v->automap_display = c->get_automap_display();
  v->automap_docked = c->get_automap_docked();
  v->channel_window_enable = c->get_channel_window_enable();
  v->channel_window_dupe = c->get_channel_window_dupe();
  v->colorflash_enable = c->get_colorflash_enable();
  v->font_colors_setting = c->get_font_colors_setting();
  v->voting_reminders = c->voting_reminders;
  v->current_theme = c->get_current_theme();
  v->current_background_theme = c->get_current_background_theme();
  v->theme_bg_setting = c->get_theme_bg_setting();
}
