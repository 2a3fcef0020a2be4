// The sound-pack updater thread. It blocks every asynchronous signal (their
// handlers stay with the GUI thread), never exits the process, and meets the
// GUI thread only in the file system: each download is renamed into place, so
// a lookup opens either the old or the new whole file.
#include "soundpack_updater.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>

#include "client_config_dir.h"
#include "debug_level.h"
#include "file_helpers.h"
#include "file_updater.h"
#include "fixed_string.h"
#include "lock_file.h"
#include "net_settings.h"
#include "safe_path.h"
#include "thread.h"
#include "time_helpers.h"

namespace tesk_soundpack {

namespace {

// Only the updater thread writes or reads it once the thread runs.
int64_t last_progress_second = 0;

void full_sleep_ms(int milliseconds)
{
  if (milliseconds <= 0)
    return;
  struct timespec left;
  left.tv_sec = milliseconds / 1000;
  left.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// A copy of an outside name fit for one log line: control bytes become '?'.
void printable_name(char *out, size_t size, const char *name)
{
  size_t i = 0;
  for (; name[i] && i + 1 < size; i++) {
    unsigned char c = (unsigned char)name[i];
    out[i] = c < 0x20 || c == 0x7F ? '?' : (char)c;
  }
  out[i] = 0;
}

// Steps 4 to 11 under the lock: the wait that follows.
int update_run(const char *dir)
{
  tesk_fixed_string manifest_path(dir), exclude_path(dir), temporary_path(dir);
  manifest_path.append("update_manifest.lst");
  exclude_path.append("update_exclude.lst");
  temporary_path.append("tmp/update.tmp");

  updater_setup &setup = updater_settings();
  tesk_file_updater *updater = new tesk_file_updater;
  updater->message_callback = updater_message;
  updater->filter_callback = updater_filter;
  updater->http_port = setup.port;
  int result = -1;
  if (!updater->set_destination_path(dir)) {
    TESK_DEBUG(3, "Unable to access destination directory '%s', aborting update.\n", dir);
  } else if (!updater->set_temporary_file(temporary_path.text())) {
    TESK_DEBUG(3, "Unable to access temporary download file '%s', aborting update.\n", temporary_path.text());
  } else {
    if (!updater->load_current_manifest(manifest_path.text()))
      TESK_DEBUG(3, "Error loading manifest file '%s', creating new.\n", manifest_path.text());
    updater->load_exclude_manifest(exclude_path.text());
    updater->overall_progress_callback = updater_progress;
    last_progress_second = setup.now_seconds();
    result = updater->update(setup.host, "/soundpack", "file_manifest_audio.txt.gz");
  }
  if (result == TESK_UPDATE_DONE) {
    if (updater->files_to_update != 0)
      TESK_DEBUG(3, "%d/%d files successfully updated.\n", updater->files_updated, updater->files_to_update);
    delete updater;
    TESK_DEBUG(3, "Soundpack update success, sleeping six hours.\n");
    return UPDATER_SUCCESS_WAIT_MS;
  }
  // Any other result, a manifest that could not be saved included.
  delete updater;
  TESK_DEBUG(1, "Soundpack update failed?  Trying again in ten minutes.\n");
  return UPDATER_FAILURE_WAIT_MS;
}

}  // namespace

updater_setup &updater_settings()
{
  static updater_setup setup = {TESK_DEFAULT_SOUNDPACK_HOST, TESK_DEFAULT_SOUNDPACK_PORT, full_sleep_ms,
                                tesk_gettimeofday_seconds};
  return setup;
}

void updater_message(void *, const char *text) { TESK_DEBUG(3, "%s\n", text); }

void updater_progress(void *, double done_bytes, double total_bytes)
{
  int64_t now = updater_settings().now_seconds();
  if (now == last_progress_second)
    return;
  TESK_DEBUG(3, "Soundpack %5.1f%% complete.\n", done_bytes * 100 / (total_bytes > 0 ? total_bytes : 1));
  last_progress_second = now;
}

int updater_filter(const char *name)
{
  const char *relative = name && name[0] == '/' ? name + 1 : name;
  const char *why = nullptr;
  if (!relative || !tesk_is_safe_relative_path(relative))
    why = "unsafe file name";
  else if (!strcmp(relative, "download.lck") || !strcmp(relative, "update_manifest.lst") ||
           !strcmp(relative, "update_exclude.lst") || !strcmp(relative, "tmp") || !strncmp(relative, "tmp/", 4))
    why = "one of the updater's own files";
  else if (!strcmp(relative, "custom") || !strncmp(relative, "custom/", 7))
    why = "the player's own sounds";
  if (!why)
    return 1;
  char shown[256];
  printable_name(shown, sizeof shown, name ? name : "(null)");
  TESK_DEBUG(2, "Soundpack updater refusing file '%s' - %s.\n", shown, why);
  return 0;
}

int updater_cycle()
{
  updater_setup &setup = updater_settings();
  setup.sleep_ms(UPDATER_FIRST_WAIT_MS);
  tesk_fixed_string dir(tesk_client_get_config_directory());
  dir.append("/soundpack/");
  if (dir.is_truncated() || !tesk_create_and_check_writeable_directory(dir.text(), 0700, nullptr)) {
    TESK_DEBUG(1, "Unable to create soundpack directory '%s'.\n", dir.text());
    return UPDATER_FAILURE_WAIT_MS;
  }
  tesk_fixed_string lock_path(dir.text());
  lock_path.append("download.lck");
  int lock = tesk_lock_file(lock_path.text());
  if (lock == -1) {
    TESK_DEBUG(2, "Soundpack update already in progress, doing nothing.\n");
    return UPDATER_FAILURE_WAIT_MS;
  }
  int wait = update_run(dir.text());
  tesk_unlock_file(lock);
  return wait;
}

void updater_thread(void *)
{
  for (;;)
    updater_settings().sleep_ms(updater_cycle());
}

void start_updater()
{
  updater_setup &setup = updater_settings();
  const tesk_net_settings &settings = tesk_net_settings_get();
  snprintf(setup.host, sizeof setup.host, "%s", settings.soundpack_host);
  setup.port = settings.soundpack_port;
  // The thread starts with every asynchronous signal blocked (a new thread
  // inherits the mask), so their handlers always run on the GUI thread.
  sigset_t all, old;
  sigfillset(&all);
  const int synchronous[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS};
  for (int s : synchronous)
    sigdelset(&all, s);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  int started = tesk_thread_create("soundpack updater", updater_thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (!started)
    TESK_DEBUG(1, "Error in tesk_soundpack::start_updater(), unable to create downloader thread.\n");
}

}  // namespace tesk_soundpack
