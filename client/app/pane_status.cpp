// The status pane: its host, the options and login that show its two panels,
// their places in the layout, and the tags and ping times they show.
#include "pane_status.h"

#include "focus.h"
#include "settings_view.h"
#include "pane_layout.h"
#include "process_values.h"
#include "status_bar.h"
#include "status_display.h"
#include "tag_dispatch.h"

namespace {

// What the status panels ask of the rest of the client.
class pane_status_host : public tesk_status_host {
 public:
  // The host keeps references to the main display and the settings and reads them on every call,
  // so a changed option shows at the next call without a new host; the pane that owns the host
  // must outlive it.
  pane_status_host(tesk_scrollback &m, const tesk_settings_view &s) : main(m), settings(s) {}
  int transfer_focus(wxWindow *from) override { return transfer_focus_main(from); }
  int main_display_live() override { return main.live(); }
  void unlock_main_display_on_click() override { main.unlock(); }
  int sky_bar_option() override { return settings.get_sky_bar(); }
  const tesk_bitmap *status_icon(int icon) override
  {
    // An index outside 0 to TESK_STATUS_ICON_COUNT-1, such as -1 or 5, gives null instead of
    // reading past the array; an index in range still gives null before start-up has decoded the
    // icons.
    return icon >= 0 && icon < TESK_STATUS_ICON_COUNT ? tesk_status_icons[icon] : nullptr;
  }
  const tesk_bitmap *scroll_lock_icon() override { return tesk_scroll_lock_icon; }
  int group_mode() override { return settings.get_group_status_display(); }
  int inverted_bars() override { return settings.get_group_status_inverted_bars(); }

 private:
  tesk_scrollback &main;
  const tesk_settings_view &settings;
};

// The dispatcher's values as the vital bars show them.
void copy_vitals(const tesk_tag_values &from, tesk_vitals *to)
{
  // Every field is copied on each call, not only the changed ones, so the display's values always
  // mirror the whole shared store.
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

// A function-local static, made at the first call; every tag handler here and disconnected() share
// this one store.
tesk_tag_values &tesk_mw_tag_values()
{
  static tesk_tag_values values;
  return values;
}

status_pane::status_pane(const status_pane_needs &n) : login(n.login), main(n.main), settings(n.settings) {}

status_pane::~status_pane()
{
  // The panels go with the frame, after this: none may call up through the host.
  if (status_bar)
    status_bar->host = nullptr;
  if (status_display)
    status_display->host = nullptr;
  // The host is deleted only after both panels have stopped pointing at it.
  delete host;
}

void status_pane::create(wxWindow *parent)
{
  // The host is made first because both panels are handed it as they are built.
  host = new pane_status_host(main, settings);
  status_display = new tesk_status_display(parent, -1, "main status display", host);
  status_bar = new tesk_status_bar(parent, -1, "main status bar", host);
}

// True only in TESK_LOGIN_PLAYING; any other login state counts as not playing.
int status_pane::playing() const { return login.current_login_state() == TESK_LOGIN_PLAYING; }

void status_pane::set_bar_flags()
{
  // The display's flags are set from the settings as booleans, and are set again by place(),
  // option_changed() and logged_in(), so they follow the switches.
  status_display->values.bars_shown = settings.get_hpbar_enable() != 0;
  status_display->values.exp_shown = settings.get_exp_display() != 0;
  status_display->values.enemy_shown = settings.get_enemy_hpbar_enable() != 0;
}

void status_pane::measure(tesk_layout_input *in)
{
  // The raw switches are passed on; the layout, not this pane, decides where each panel goes and
  // whether it is placed.
  in->status_bar = settings.get_status_bar();
  in->hpbar_enable = settings.get_hpbar_enable();
  in->exp_display = settings.get_exp_display();
  in->enemy_hpbar_enable = settings.get_enemy_hpbar_enable();
}

// A panel the layout does not place keeps its place.
void status_pane::place(const tesk_pane_layout &layout)
{
  const tesk_pane_place &bar = layout.status_bar;
  if (bar.placed) {
    status_bar->set_geometry(bar.x, bar.y, bar.width, bar.height);
    status_bar->redraw();
  }
  set_bar_flags();
  status_display->edge_flags = 15;
  const tesk_pane_place &vitals = layout.status_display;
  if (vitals.placed) {
    status_display->set_geometry(vitals.x, vitals.y, vitals.width, vitals.height);
    status_display->redraw();
  }
}

void status_pane::fonts_changed(int which)
{
  // Only a change of the buttons' font reaches the panels; every other font returns here.
  if (which != TESK_FONT_BUTTONS)
    return;
  status_display->force_layout();
  status_display->redraw();
  status_bar->relayout();
}

void status_pane::theme_changed(int) { status_display->refresh(); }

// Shown or hidden by the options only while playing; the layout follows.
void status_pane::option_changed(int option)
{
  const tesk_settings_view *c = &settings;
  switch (option) {
  case TESK_SETTING_STATUS_BAR:
    if (playing())
      status_bar->Show(c->get_status_bar() != 0);
    break;
  case TESK_SETTING_SKY_BAR:
    if (playing() && status_bar->sky)
      status_bar->sky->Show(c->get_sky_bar() != 0);
    break;
  case TESK_SETTING_EXP_BAR:
  case TESK_SETTING_HP_BAR:
  case TESK_SETTING_ENEMY_HP_BAR:
    set_bar_flags();
    // The vital bars are shown when any one of the three bars is switched on, and hidden only when
    // all three are off.
    if (playing())
      status_display->Show(c->get_exp_display() || c->get_hpbar_enable() || c->get_enemy_hpbar_enable());
    break;
  default:
    break;
  }
}

void status_pane::logged_in()
{
  const tesk_settings_view *c = &settings;
  // On login both panels are shown or hidden by their switches with no playing() check; the bar
  // flags follow.
  status_bar->Show(c->get_status_bar() != 0);
  if (status_bar->sky)
    status_bar->sky->Show(c->get_sky_bar() != 0);
  status_display->Show(c->get_hpbar_enable() || c->get_exp_display());
  set_bar_flags();
}

void status_pane::disconnected()
{
  status_bar->reset();
  // The shared store is reset between the bar and the display, so later tags start from fresh
  // values.
  tesk_mw_tag_values().reset();
  status_display->reset();
}

void status_pane::show_ping_time()
{
  // The sample is read from the shared store, so the ping time must be stored there before this is
  // called.
  status_bar->add_ping_sample(tesk_mw_tag_values().last_ping_ms);
  status_bar->redraw();
}

void status_pane::scroll_lock_changed() { status_bar->redraw(); }

void status_pane::flash_vitals() { status_display->flash(); }

void status_pane::tag_skystate(const char *, const char *data) { status_bar->update_sky_display(data); }

void status_pane::tag_icons(const char *, const char *data) { status_bar->set_icons(data); }

void status_pane::tag_hp(const char *, const char *data)
{
  int changed = 0;
  int complete = tesk_tag_store_hp(&tesk_mw_tag_values(), data, &changed);
  // The values are copied even when the tag is incomplete, but a redraw happens only when the
  // store reports both complete and changed: complete 1 with changed 0 draws nothing.
  copy_vitals(tesk_mw_tag_values(), &status_display->values);
  if (complete && changed)
    status_display->redraw();
}

void status_pane::tag_xpp(const char *, const char *data)
{
  int changed = tesk_tag_store_xpp(&tesk_mw_tag_values(), data);
  copy_vitals(tesk_mw_tag_values(), &status_display->values);
  // The segments are sorted in the display's copy after every copy, and a redraw needs both a
  // change and the experience switch on.
  status_display->sort_exp_segments();
  if (changed && settings.get_exp_display())
    status_display->redraw();
}

void status_pane::tag_enemyhp(const char *, const char *data)
{
  int redraw = 0;
  int result = tesk_tag_store_enemyhp(&tesk_mw_tag_values(), data, &redraw);
  copy_vitals(tesk_mw_tag_values(), &status_display->values);
  const tesk_settings_view *c = &settings;
  // A cleared enemy redraws when the enemy bar is switched on; otherwise only the enemy flag is
  // turned off, without a redraw.
  if (result == TESK_ENEMY_CLEARED) {
    if (c->get_enemy_hpbar_enable())
      status_display->redraw();
    else
      status_display->values.enemy_shown = 0;
    return;
  }
  // Any result other than cleared or stored leaves the display as copied, with no redraw and no
  // change to its visibility.
  if (result != TESK_ENEMY_STORED)
    return;
  if (redraw)
    status_display->redraw();
  // A stored enemy shows the vital bars when any of the three bars is switched on.
  status_display->Show(c->get_enemy_hpbar_enable() || c->get_hpbar_enable() || c->get_exp_display());
}
