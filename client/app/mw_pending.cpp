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

