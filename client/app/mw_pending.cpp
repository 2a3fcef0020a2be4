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

