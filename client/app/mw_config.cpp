// The configuration's wing of the main window: the host through which the
// option setters mark menu items and move panes, the character switch of the
// "login" tag, the "uuid" tag, the saves, and the status report's values and
// uuid read from the store.
#include "mw.h"

#include "ansi_display_colors.h"
#include "debug_level.h"
#include "ov_config.h"
#include "status_report.h"

#include <cstdio>

namespace {

class mw_config_host : public ov_config_host {
 public:
  explicit mw_config_host(tesk_mw *w) : mw(w) {}
  int login_state() override { return mw->login_state; }
  // Every mark follows its row, whichever option changed.
  void check_menu_item(int, int) override { mw->mark_menus(); }
  void status_due() override { mw->status_dirty = 1; }
  void layout() override { mw->layout_and_repaint(); }
  void repaint() override { mw->Refresh(true); }
  void relayout() override { mw->relayout(); }
  void apply_theme(int rebuild_background) override { mw->apply_theme(rebuild_background); }
  void apply_main_font() override { mw->apply_main_font(); }
  void apply_button_fonts() override { mw->apply_button_fonts(); }
  void set_automap_map_size(int size) override
  {
    if (automap_pane *map = mw->pane<automap_pane>())
      map->set_map_size(size);
  }
  void update_map_menu_items() override { mw->update_map_menu_items(); }
  void show_automap() override
  {
    if (automap_pane *map = mw->pane<automap_pane>())
      map->show();
  }
  void option_changed(int option) override { mw->option_changed(option); }
  void select_color_table(int setting) override
  {
    if (setting >= 0 && setting <= 3)
      tesk_ansi_set_color_table(setting);
  }
  int start_audio() override { return ::start_audio(); }
  void stop_audio() override { ::stop_audio(); }

 private:
  tesk_mw *mw;
};

}  // namespace

void tesk_mw::install_config_host()
{
  if (!config_host)
    config_host = new mw_config_host(this);
  OvConfig::instance()->host = config_host;
}

void tesk_mw::remove_config_host()
{
  OvConfig *store = OvConfig::instance();
  if (store->host == config_host) {
    static ov_config_no_window no_window;
    store->host = &no_window;
  }
  delete config_host;
  config_host = nullptr;
}

void tesk_mw::save_configuration() { save_system_config(); }

void tesk_mw::switch_character(const char *name) { OvConfig::instance()->switch_character(name); }

void tesk_mw::tag_uuid(const char *, const char *data) { set_uuid(data); }

void tesk_mw::collect_status_values(tesk_status_values *v)
{
  OvConfig *c = OvConfig::instance();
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

const char *tesk_mw::system_uuid() { return OvConfig::instance()->uuid; }
