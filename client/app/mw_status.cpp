// The status wing of the main window: the status bar along the bottom (icons,
// sky, time, ping, scroll lock) and the vital bars above the input line. It
// creates both and installs their host, shows them at login, resets them after
// a disconnect, and handles "skystate", "icons", "hp", "xpp" and "enemyhp",
// the measured ping times and the main display's scroll lock.
#include "mw.h"

#include "main_display.h"
#include "ov_config.h"
#include "process_values.h"
#include "status_bar.h"
#include "status_display.h"
#include "tag_dispatch.h"

namespace {

// What the status panels ask of the main window.
class mw_status_host : public tesk_status_host {
 public:
  // The host keeps a raw pointer to the window and forwards focus, scroll-lock and display
  // questions to it.
  explicit mw_status_host(tesk_mw *w) : mw(w) {}
  int transfer_focus(wxWindow *from) override { return transfer_focus_main(from); }
  int main_display_live() override { return mw->is_main_display_live(); }
  void unlock_main_display_on_click() override { mw->unlock_main_display_on_click(); }
  int sky_bar_option() override { return OvConfig::instance()->get_sky_bar(); }
  const tesk_bitmap *status_icon(int icon) override
  {
    // Any index outside 0 to TESK_STATUS_ICON_COUNT-1, such as -1 or the count itself, gives
    // nullptr rather than reading past the table.
    return icon >= 0 && icon < TESK_STATUS_ICON_COUNT ? tesk_status_icons[icon] : nullptr;
  }
  const tesk_bitmap *scroll_lock_icon() override { return tesk_scroll_lock_icon; }
  int group_mode() override { return OvConfig::instance()->get_group_status_display(); }
  int inverted_bars() override { return OvConfig::instance()->get_group_status_inverted_bars(); }

 private:
  tesk_mw *mw;
};

// The dispatcher's values as the vital bars show them.
void copy_vitals(const tesk_tag_values &from, tesk_vitals *to)
{
  // The display draws from its own copy, so each tag handler copies the shared values again after
  // storing: hit points, mana and move with their maxima, every exp segment, the enemy's health
  // and name.
  to->hp = from.hp;
  to->hp_max = from.hp_max;
  to->mana = from.mana;
  to->mana_max = from.mana_max;
  to->move = from.move;
  to->move_max = from.move_max;
  for (int i = 0; i < TESK_EXP_SEGMENTS; i++)
    to->exp[i] = from.exp[i];
  to->enemy_health = from.enemy_health;
  to->enemy_name.assign(from.enemy_name);
}

} // namespace

tesk_tag_values &tesk_mw_tag_values()
{
  // One static set of values is created on the first call and shared by the tag handlers, the ping
  // answer and the reset, whether or not the panels exist.
  static tesk_tag_values values;
  return values;
}

void tesk_mw::create_status_panes()
{
  // The host is made first because both panels are handed it, and the two panels share this one
  // host.
  status_host = new mw_status_host(this);
  status_display = new tesk_status_display(this, -1, "main status display", status_host);
  status_bar = new tesk_status_bar(this, -1, "main status bar", status_host);
}

void tesk_mw::show_status_panes()
{
  OvConfig *c = OvConfig::instance();
  if (status_bar) {
    status_bar->Show(c->get_status_bar() != 0);
    if (status_bar->sky)
      status_bar->sky->Show(c->get_sky_bar() != 0);
  }
  if (status_display) {
    // The vital bars show when the hp bar or the exp display is on; the per-bar flags are then set
    // from the same settings.
    status_display->Show(c->get_hpbar_enable() || c->get_exp_display());
    set_status_display_bars(c->get_hpbar_enable(), c->get_exp_display(), c->get_enemy_hpbar_enable());
  }
}

void tesk_mw::set_status_display_bars(int hpbar, int exp, int enemy)
{
  if (!status_display)
    return;
  // Any nonzero argument counts as on and is stored as true.
  status_display->values.bars_shown = hpbar != 0;
  status_display->values.exp_shown = exp != 0;
  status_display->values.enemy_shown = enemy != 0;
}

void tesk_mw::show_status_bar(int shown)
{
  if (status_bar)
    status_bar->Show(shown != 0);
}

void tesk_mw::show_sky_display(int shown)
{
  if (status_bar && status_bar->sky)
    status_bar->sky->Show(shown != 0);
}

void tesk_mw::show_status_display(int shown)
{
  if (status_display)
    status_display->Show(shown != 0);
}

void tesk_mw::place_status_bar(int placed, int x, int y, int width, int height)
{
  // Zero for placed leaves the bar where it is, and no redraw happens.
  if (!status_bar || !placed)
    return;
  status_bar->set_geometry(x, y, width, height);
  status_bar->redraw();
}

void tesk_mw::place_status_display(int placed, int x, int y, int width, int height)
{
  if (!status_display)
    return;
  // edge_flags is set before the placed check, so it is set even when the display is not moved.
  status_display->edge_flags = 15;
  if (!placed)
    return;
  status_display->set_geometry(x, y, width, height);
  status_display->redraw();
}

void tesk_mw::reset_status_bar()
{
  if (status_bar)
    status_bar->reset();
}

void tesk_mw::reset_status_display()
{
  // The shared values are cleared along with the display, so the next copy_vitals starts from
  // reset values rather than those of the old session.
  tesk_mw_tag_values().reset();
  if (status_display)
    status_display->reset();
}

void tesk_mw::show_ping_time()
{
  if (!status_bar)
    return;
  // The sample is the last_ping_ms stored by the pong event, added each time this is called.
  status_bar->add_ping_sample(tesk_mw_tag_values().last_ping_ms);
  status_bar->redraw();
}

void tesk_mw::show_scroll_lock(tesk_ansi_display *display, int)
{
  // Only the main display's lock redraws the bar; popup displays changing their lock do nothing
  // here.
  if (status_bar && display && display == main_display)
    status_bar->redraw();
}

void tesk_mw::flash_status_display()
{
  if (status_display)
    status_display->flash();
}

void tesk_mw::status_bars_relayout()
{
  if (status_display) {
    status_display->force_layout();
    status_display->redraw();
  }
  if (status_bar)
    status_bar->relayout();
}

void tesk_mw::tag_skystate(const char *, const char *data)
{
  if (status_bar)
    status_bar->update_sky_display(data);
}

void tesk_mw::tag_icons(const char *, const char *data)
{
  if (status_bar)
    status_bar->set_icons(data);
}

void tesk_mw::tag_hp(const char *, const char *data)
{
  int changed = 0;
  // Values are stored even without a status display; a redraw follows only when the store reports
  // both a complete set and a change.
  int complete = tesk_tag_store_hp(&tesk_mw_tag_values(), data, &changed);
  if (!status_display)
    return;
  copy_vitals(tesk_mw_tag_values(), &status_display->values);
  if (complete && changed)
    status_display->redraw();
}

void tesk_mw::tag_xpp(const char *, const char *data)
{
  int changed = tesk_tag_store_xpp(&tesk_mw_tag_values(), data);
  if (!status_display)
    return;
  copy_vitals(tesk_mw_tag_values(), &status_display->values);
  // The exp segments are sorted after every copy, and a redraw follows only when they changed and
  // the exp display is on.
  status_display->sort_exp_segments();
  if (changed && OvConfig::instance()->get_exp_display())
    status_display->redraw();
}

void tesk_mw::tag_enemyhp(const char *, const char *data)
{
  int redraw = 0;
  int result = tesk_tag_store_enemyhp(&tesk_mw_tag_values(), data, &redraw);
  if (!status_display)
    return;
  copy_vitals(tesk_mw_tag_values(), &status_display->values);
  OvConfig *c = OvConfig::instance();
  // When the enemy is cleared, an enabled enemy bar is redrawn; otherwise enemy_shown is zeroed so
  // the bar stays hidden.
  if (result == TESK_ENEMY_CLEARED) {
    if (c->get_enemy_hpbar_enable())
      status_display->redraw();
    else
      status_display->values.enemy_shown = 0;
    return;
  }
  // Results other than cleared and stored stop here, after the values are copied but with no
  // redraw.
  if (result != TESK_ENEMY_STORED)
    return;
  if (redraw)
    status_display->redraw();
  // After a stored enemy value, the display is shown when any of the three bar settings is on.
  status_display->Show(c->get_enemy_hpbar_enable() || c->get_hpbar_enable() || c->get_exp_display());
}
