// Definitions of the client's process-wide values.
#include "process_values.h"

#include <wx/event.h>
#include <wx/iconbndl.h>

// The extra element holds the terminator after the longest allowed version.
char tesk_launcher_version[TESK_LAUNCHER_VERSION_MAX + 1];
int tesk_screen_xsize = 0;
int tesk_screen_ysize = 0;

tesk_bitmap *tesk_status_icons[TESK_STATUS_ICON_COUNT];
tesk_bitmap *tesk_scroll_lock_icon = nullptr;
tesk_bitmap *tesk_logo_bitmap = nullptr;

// Runs during static initialization, before main.
static tesk_random make_background_random()
{
  tesk_random r;
  r.seed_default();
  return r;
}
tesk_random tesk_background_random = make_background_random();

wxCommandEvent tesk_help_command_event;

// On by default, with an empty mask that removes no bits.
std::atomic<int> tesk_library_log_switch{1};
std::atomic<int> tesk_library_log_mask{0};
