// The one placeholder for panes that are not part of the client yet: every
// call of the main window into such a pane and every handler of its tags
// stands here, grouped by the wing that will hold it. Each is empty, logs
// through tag_pending/input_pending, or keeps the plain fallback its comment
// names. Building a pane moves its group from here into its mw_<pane>.cpp.
#include "mw.h"

#include "debug_level.h"
#include "input_line.h"
#include "input_window.h"
#include "main_display.h"
#include "ov_config.h"
#include "status_report.h"
#include "stream_options.h"
#include "tag_dispatch.h"

#include <cstdio>

void tesk_mw::tag_pending(const char *name, const char *)
{
  TESK_DEBUG(2, "tesk_mw::process_tagged_data() - no handler yet for tag '%s'.\n", name);
}

void tesk_mw::input_pending(const char *what)
{
  TESK_DEBUG(2, "tesk_mw::process_input_line() - no handler yet for '%s'.\n", what);
}

// ---- Buttons: hint, direction and function-key buttons (mw_buttons.cpp) ----
void tesk_mw::reset_hint_buttons() {}
void tesk_mw::show_offline_hint_buttons() {}
void tesk_mw::disable_direction_buttons() {}
void tesk_mw::set_fkeys_active(int) {}
void tesk_mw::flash_hint_buttons() {}
void tesk_mw::button_groups_refresh() {}

int tesk_mw_exits = -1;

// Fallback: the exits are stored for the direction pad.
void tesk_mw::tag_dirs(const char *name, const char *data)
{
  int onoff = -1, exits = 0;
  int word = tesk_tag_parse_dirs(data, &onoff, &exits);
  if (onoff < 0 || word < 0)
    TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
  if (word > 0)
    tesk_mw_exits = exits;
  tag_pending(name, data);
}

// ---- Group display (mw_group.cpp) ----
void tesk_mw::clear_group_display() {}
void tesk_mw::place_group_display() {}
void tesk_mw::group_display_measure_font() {}

// ---- Automap (mw_automap.cpp) ----
void tesk_mw::reset_automap() {}
void tesk_mw::show_automap() {}
void tesk_mw::place_automap() {}
void tesk_mw::set_map_size(int) {}
void tesk_mw::increase_map_size() {}
void tesk_mw::decrease_map_size() {}
void tesk_mw::flash_automap() {}
void tesk_mw::automap_main_font_changed() {}
void tesk_mw::automap_ui_font_changed() {}

// The automap's combat flag clears, then the enemy bar.
void tesk_mw::tag_ncombat(const char *name, const char *)
{
  tag_pending(name, "");
  tag_enemyhp(name, "");
}


// ---- Configuration store, setters and layout (mw_config.cpp, mw_layout.cpp) ----
// Until the store exists, stream_options.h holds a new character's option
// values and the Control keys below flip them.

// Fallback layout: the main display fills the client area above an input
// line of the default height.
void tesk_mw::layout_panes()
{
  enum { input_height = 48, status_line = 21 };
  wxSize size = GetClientSize();
  int width = size.GetWidth(), height = size.GetHeight();
  if (width <= 0 || height <= 0)
    return;
  OvConfig *c = OvConfig::instance();
  // From the bottom up: status bar, input line, vital bars, main display.
  int bottom = height;
  int bar = c->get_status_bar() != 0;
  if (bar)
    bottom -= status_line;
  place_status_bar(bar, 0, bottom, width, status_line);
  if (input_window) {
    bottom -= input_height;
    input_window->set_geometry(0, bottom, width, input_height);
  }
  int hpbar = c->get_hpbar_enable(), exp = c->get_exp_display(), enemy = c->get_enemy_hpbar_enable();
  set_status_display_bars(hpbar, exp, enemy);
  int lines = hpbar && enemy ? 2 : hpbar || exp || enemy ? 1 : 0;
  bottom -= lines * status_line;
  place_status_display(lines > 0, 0, bottom, width, lines * status_line);
  if (main_display)
    main_display->set_geometry(0, 0, width, bottom > 1 ? bottom : 1);
  rebuild_background(0);
}

void tesk_mw::save_configuration() {}
void tesk_mw::switch_character(const char *) { tag_pending("login (character switch)", ""); }

// Fallback for the Control keys: the three vital-bar switches flip the
// option values; Control Shift 6 does nothing; the rest have no handler yet.
void tesk_mw::control_key_command(int key, int shift)
{
  tesk_stream_options &o = tesk_stream_options_current();
  if ((key == 'P') || (key == '3' && shift)) {
    o.hpbar_enable = !o.hpbar_enable;
    return;
  }
  if (key == '4' && shift) {
    o.enemy_hpbar_enable = !o.enemy_hpbar_enable;
    return;
  }
  if (key == '5' && shift) {
    o.exp_display = !o.exp_display;
    return;
  }
  if (key == '6' && shift)
    return;
  char what[32];
  snprintf(what, sizeof what, "Control %s%c", shift ? "Shift " : "", key);
  input_pending(what);
}

// Fallback for the status report: the values of a fresh configuration,
// which the caller has filled in already; the system uuid is empty.
void tesk_mw::collect_status_values(tesk_status_values *) {}
const char *tesk_mw::system_uuid() { return ""; }
