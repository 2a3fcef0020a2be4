// The tag table and the dispatcher that walks it. Each row names the wing
// its handler lives in.
#include "mw_tag_table.h"

#include "config_commands.h"
#include "debug_level.h"
#include "ov_config.h"
#include "panes.h"
#include "tag_dispatch.h"

#include <cstring>

namespace {

// The automap's combat flag clears, then the enemy bar.
void tag_ncombat(tesk_context &c, const char *name, const char *data)
{
  tesk_pane_tag<&tesk_panes::automap, &automap_pane::tag_ncombat>(c, name, data);
  tesk_pane_tag<&tesk_panes::status, &status_pane::tag_enemyhp>(c, name, "");
}

}  // namespace

const tesk_tag_row tesk_tag_table[] = {
    {"login", &tesk_session_tag<&tesk_session::tag_login>},                                  // session: mw_session.cpp
    {"map", &tesk_pane_tag<&tesk_panes::automap, &automap_pane::tag_map>},                   // automap: pane_automap.cpp
    {"walkfail", &tesk_pane_tag<&tesk_panes::automap, &automap_pane::tag_walkfail>},         // automap
    {"dirs", &tesk_pane_tag<&tesk_panes::direction, &direction_pad_pane::tag_dirs>},         // direction buttons: pane_buttons.cpp
    {"areaname", &tesk_pane_tag<&tesk_panes::automap, &automap_pane::tag_areaname>},         // automap
    {"combat", &tesk_pane_tag<&tesk_panes::automap, &automap_pane::tag_combat>},             // automap
    {"ncombat", tag_ncombat},                                                                // automap, then the enemy bar
    {"uuid", [](tesk_context &, const char *, const char *data) { set_uuid(data); }},        // configuration: config_system_file.cpp
    {"enemyhp", &tesk_pane_tag<&tesk_panes::status, &status_pane::tag_enemyhp>},             // vital bars: pane_status.cpp
    {"group", &tesk_pane_tag<&tesk_panes::group, &group_pane::tag_group>},                   // group display: pane_group.cpp
    {"xpp", &tesk_pane_tag<&tesk_panes::status, &status_pane::tag_xpp>},                     // vital bars
    {"event", &tesk_session_tag<&tesk_session::tag_event>},                                  // session
    {"hp", &tesk_pane_tag<&tesk_panes::status, &status_pane::tag_hp>},                       // vital bars
    {"sound", &tesk_pane_tag<&tesk_panes::sound, &sound_pane::tag_sound>},                   // sound: pane_sound.cpp
    {"bclear", &tesk_pane_tag<&tesk_panes::hints, &hint_pane::tag_bclear>},                  // hint buttons: pane_buttons.cpp
    {"window_create", &tesk_pane_tag<&tesk_panes::popups, &popup_pane::tag_window_create>},  // popup windows: pane_popups.cpp
    {"append", &tesk_pane_tag<&tesk_panes::popups, &popup_pane::tag_append>},                // popup windows
    {"unappend", &tesk_pane_tag<&tesk_panes::popups, &popup_pane::tag_unappend>},            // popup windows
    {"chdiv", &tesk_pane_tag<&tesk_panes::channels, &channel_pane::tag_chdiv>},              // channel window: pane_channels.cpp
    {"chudiv", &tesk_pane_tag<&tesk_panes::channels, &channel_pane::tag_chudiv>},            // channel window
    {"divert", &tesk_pane_tag<&tesk_panes::popups, &popup_pane::tag_divert>},                // popup windows
    {"undivert", &tesk_pane_tag<&tesk_panes::popups, &popup_pane::tag_undivert>},            // popup windows
    {"config", [](tesk_context &c, const char *, const char *data) { tesk_config_cmd_process(c, data); }},  // server config commands: config_commands.cpp
    {"skystate", &tesk_pane_tag<&tesk_panes::status, &status_pane::tag_skystate>},           // status bar: pane_status.cpp
    {"icons", &tesk_pane_tag<&tesk_panes::status, &status_pane::tag_icons>},                 // status bar
    {"bf#", &tesk_pane_tag<&tesk_panes::fkeys, &fkey_pane::tag_fkey_button>},                // function-key buttons: pane_buttons.cpp
    {"b#", &tesk_pane_tag<&tesk_panes::hints, &hint_pane::tag_hint_button>},                 // hint buttons
};
const int tesk_tag_table_size = (int)(sizeof tesk_tag_table / sizeof tesk_tag_table[0]);

namespace {

// "bf#" and "b#": the prefix, then a number above 0 read from there. A name
// beginning "bf" is never tried as "b" and a number.
int numbered_match(const char *pattern, const char *name)
{
  if (strcmp(pattern, "bf#") == 0)
    return name[0] == 'b' && name[1] == 'f' && tesk_tag_read_int(name + 2) > 0;
  return name[0] == 'b' && name[1] != 'f' && tesk_tag_read_int(name + 1) > 0;
}

} // namespace

const tesk_tag_row *tesk_tag_lookup(const char *name)
{
  if (!name)
    return nullptr;
  for (const tesk_tag_row &row : tesk_tag_table) {
    // Every row's name, the numbered ones too, begins with the byte it
    // matches: the others are passed at once (two tags a channel line).
    if (row.name[0] != name[0])
      continue;
    size_t n = strlen(row.name);
    int matches = row.name[n - 1] == '#' ? numbered_match(row.name, name) : strcmp(name, row.name) == 0;
    if (matches)
      return &row;
  }
  return nullptr;
}

void tesk_tag_dispatch(tesk_context &c, const char *name, const char *data)
{
  if (!name)
    return;
  const tesk_tag_row *row = tesk_tag_lookup(name);
  if (!row) {
    TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), no handler for tag '%s'.\n", name);
    return;
  }
  row->handler(c, name, data ? data : "");
}
