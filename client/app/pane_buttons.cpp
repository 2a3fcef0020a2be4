// The button panes: their places from the layout, the login and disconnect
// hooks, and the "dirs", "bclear", "bf#" and "b#" tags.
#include "pane_buttons.h"

#include "debug_level.h"
#include "pane_layout.h"
#include "settings_view.h"
#include "tag_dispatch.h"

int tesk_mw_exits = -1;

namespace {

void place_group(tesk_layout_group *group, int visible, const tesk_pane_place &p)
{
  group->set_visible(visible != 0);
  if (visible)
    group->set_geometry(p.x, p.y, p.width > 1 ? p.width : 1, p.height > 1 ? p.height : 1);
}

} // namespace

// ---- direction pad ----

direction_pad_pane::direction_pad_pane(const button_pane_needs &n, tesk_exits_sink &c)
    : button_group_pane(n), compass(c)
{
}

// Labels and commands from the table, all disabled.
void direction_pad_pane::create(wxWindow *parent)
{
  button_group_pane::create(parent);
  group->setup_labels();
}

void direction_pad_pane::measure(tesk_layout_input *in)
{
  in->direction_button_enable = settings.get_direction_button_enable();
  in->direction_width = group->get_width();
  in->direction_height = group->get_height();
}

void direction_pad_pane::place(const tesk_pane_layout &layout)
{
  place_group(group, layout.direction_visible, layout.direction_buttons);
}

void direction_pad_pane::disconnected() { group->disable_all(); }

// "on" or "off", then an exits word of two letters. The mask is also the
// automap compass's exits.
void direction_pad_pane::tag_dirs(const char *, const char *data)
{
  int onoff = -1, exits = 0;
  int word = tesk_tag_parse_dirs(data, &onoff, &exits);
  if (onoff < 0 || word < 0)
    TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
  if (onoff == 1)
    group->enable_all();
  else if (onoff == 0)
    group->disable_all();
  if (word > 0) {
    unsigned mask = (unsigned)exits & TESK_PAD_EXIT_BITS;
    tesk_mw_exits = (int)mask;
    group->set_exits(mask);
    compass.exits_changed((int)mask);
  }
}

// ---- hint column ----

void hint_pane::measure(tesk_layout_input *in)
{
  in->hint_button_enable = settings.get_hint_button_enable();
}

void hint_pane::place(const tesk_pane_layout &layout) { place_group(group, layout.hints_visible, layout.hint_buttons); }

// "Connect" first and "Quit" last, the client's own.
void hint_pane::disconnected()
{
  group->reset();
  group->set_offline_buttons();
}

void hint_pane::tag_bclear(const char *, const char *) { group->clear(); }
void hint_pane::tag_hint_button(const char *name, const char *data) { group->setup_button(name, data); }
void hint_pane::flash() { group->flash(); }
void hint_pane::reset() { group->reset(); }

// ---- function-key row ----

void fkey_pane::measure(tesk_layout_input *in)
{
  in->fkey_button_display = settings.get_fkey_button_display();
  in->fkey_width = group->get_width(TESK_LAYOUT_BUTTON_ROW);
}

void fkey_pane::place(const tesk_pane_layout &layout) { place_group(group, layout.fkeys_visible, layout.fkey_buttons); }

// The keys send their words only while playing.
void fkey_pane::create(wxWindow *parent)
{
  button_group_pane::create(parent);
  group->set_login(&login);
}

void fkey_pane::logged_in() { group->set_active(1); }
void fkey_pane::disconnected() { group->set_active(0); }
void fkey_pane::tag_fkey_button(const char *name, const char *data) { group->setup_button(name, data); }
