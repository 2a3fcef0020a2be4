// The configuration's wing of the main window: the host through which the
// option setters mark menu items and move panes, installed on the store
// while the window lives.
#include "mw.h"
#include "menu_bar.h"
#include "panes.h"

#include "ansi_display_colors.h"
#include "ov_config.h"

namespace {

class mw_config_host : public ov_config_host {
 public:
  mw_config_host(tesk_mw *w, tesk_panes &p) : mw(w), panes(p) { OvConfig::instance()->host = this; }
  ~mw_config_host() override
  {
    OvConfig *store = OvConfig::instance();
    if (store->host == this) {
      static ov_config_no_window no_window;
      store->host = &no_window;
    }
  }
  int login_state() override { return mw->current_login_state(); }
  // Every mark follows its row, whichever option changed.
  void check_menu_item(int, int) override { mw->menus().mark(); }
  void status_due() override { mw->status_dirty = 1; }
  void layout() override { mw->layout_and_repaint(); }
  void repaint() override { mw->Refresh(true); }
  void relayout() override
  {
    mw->option_changed(TESK_OPTION_CURRENT_LAYOUT);
    mw->layout_and_repaint();
  }
  void apply_theme(int rebuild_background) override { mw->apply_theme(rebuild_background); }
  void apply_main_font() override { mw->fonts().apply_main(); }
  void apply_button_fonts() override { mw->fonts().apply_buttons(); }
  void set_automap_map_size(int size) override
  {
    panes.automap.set_map_size(size);
  }
  void update_map_menu_items() override { mw->menus().update_map_items(); }
  void show_automap() override
  {
    panes.automap.show();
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
  tesk_panes &panes;
};

}  // namespace

std::unique_ptr<ov_config_host> tesk_mw_config_host(tesk_mw &mw, tesk_panes &panes)
{
  return std::make_unique<mw_config_host>(&mw, panes);
}
