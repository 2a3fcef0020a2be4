// Process-wide values of the client: created once at start-up or before main,
// owned by the process and never freed before exit. The debug level and the
// library log switch and mask are atomics: the sound-pack updater thread reads
// them through library_log while the GUI thread may change them.
#pragma once

#include <atomic>

#include "debug_level.h"
#include "random.h"
#include "tesk_frame.h"

class tesk_bitmap;
class wxCommandEvent;
class wxIcon;
class wxIconBundle;

// Set by "-l" on the command line; at most 256 characters, always terminated.
enum { TESK_LAUNCHER_VERSION_MAX = 256 };
extern char tesk_launcher_version[TESK_LAUNCHER_VERSION_MAX + 1];
// Client area of the display that holds the main window (start-up).
extern int tesk_screen_xsize;
extern int tesk_screen_ysize;

// The seven images compiled into the program, decoded at start-up; null before.
enum { TESK_STATUS_ICON_COUNT = 5 };
extern tesk_bitmap *tesk_status_icons[TESK_STATUS_ICON_COUNT];  // 17 x 17 each
extern tesk_bitmap *tesk_scroll_lock_icon;                       // 21 x 21
extern tesk_bitmap *tesk_logo_bitmap;                            // 172 x 43

// Random generator of the main window background, default seed before main.
extern tesk_random tesk_background_random;
// An empty command event (no event type, id 0), built before main.
extern wxCommandEvent tesk_help_command_event;

// The icons every frame gets (tesk_program_icons, add_program_icon): tesk_frame.h.

// library_log passes a message when the switch is on and any of its bits
// remain after the mask's bits are removed.
extern std::atomic<int> tesk_library_log_switch;
extern std::atomic<int> tesk_library_log_mask;
