// The sound-pack updater: the client's one extra thread. Every six hours (ten
// minutes after a failure) it takes the pack's lock file and brings
// "soundpack/" in the configuration directory in step with the published
// file list on the sound-pack server. Its messages go to the debug log only.
#pragma once

#include <cstdint>

namespace tesk_soundpack {

// Starts the detached updater thread once, at the end of start-up, with the
// sound-pack host and port of the settings in force.
void start_updater();
// The thread's body: update cycles for ever.
void updater_thread(void *argument);
// The file updater's message callback: each text as one debug line at level 3.
void updater_message(void *user_data, const char *text);
// The file updater's overall progress: at most one line a wall-clock second,
// none in the second the run began.
void updater_progress(void *user_data, double done_bytes, double total_bytes);
// The file updater's filter: 0 for a name that is not a safe relative path,
// that names one of the updater's own files or lies under "custom/", the
// player's own sounds; such a name is logged.
int updater_filter(const char *name);

// Waits of the cycle, in milliseconds.
enum {
  UPDATER_FIRST_WAIT_MS = 3000,
  UPDATER_SUCCESS_WAIT_MS = 21600000,
  UPDATER_FAILURE_WAIT_MS = 600000,
};

// Where the thread fetches from and how it waits and reads the clock. The
// defaults sleep for the whole time (resuming after an interruption) and read
// the wall clock; tests replace them to run cycles without waiting.
struct updater_setup {
  char host[256];
  int port;
  void (*sleep_ms)(int milliseconds);
  int64_t (*now_seconds)();
};
updater_setup &updater_settings();

// One cycle without its closing wait: the first sleep, then one update run
// under the lock. Returns the wait that follows it.
int updater_cycle();

}  // namespace tesk_soundpack
