// The client debug log: names, lazy opening with sticky failure, and printf.
#include "client_debug_log.h"

#include "file_helpers.h"
#include "fixed_string.h"
#include "library_log.h"
#include "log_flood.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards the names and every open, rename and close. Recursive because the
// open reports go through library_log, which writes back into this log. Never
// destroyed, so a thread still logging during process exit finds it intact.
std::recursive_mutex &log_mutex()
{
  static std::recursive_mutex *m = new std::recursive_mutex;
  return *m;
}

// debug_log is shared by every writer. Its fd is read without the mutex.
tesk_signal_safe_logfile debug_log;
// explicit_name is the path to open. autoopen_name is a bare name that is later placed under
// "/tmp/".
char *explicit_name = nullptr;
char *autoopen_name = nullptr;
// open_failed is sticky: lazy opening does not retry until a setter, a successful open or a close
// clears it.
std::atomic<int> open_failed{0};
std::atomic<long long> size_limit{TESK_DEBUG_LOG_DEFAULT_LIMIT};
std::atomic<long long> file_size{0}; // bytes in the open log file
std::atomic<int> counting{0};        // the log is a named file (standard output is never bounded)

long long monotonic_second()
{
  timespec t;
  // A monotonic clock keeps flood-limit seconds steady across wall-clock changes.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec;
}

void note_open_size()
{
  struct stat st;
  int d = debug_log.fd.load();
  // Counting starts from the file's current size, or 0 when it cannot be read, so existing content
  // counts toward the limit.
  file_size.store(d >= 0 && fstat(d, &st) == 0 ? (long long)st.st_size : 0);
  counting.store(1);
}

// Renames a log file past its limit to the one old copy and goes on in a
// fresh file of the old name; where no copy can be kept, the file is emptied.
void start_afresh()
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  // These conditions are re-checked under the lock because several writers may cross the limit
  // together. Once one has rotated and reset file_size, the others return.
  if (!explicit_name || !debug_log.is_open() || file_size.load() <= size_limit.load())
    return;
  tesk_fixed_string old_copy;
  old_copy.assign(explicit_name);
  old_copy.append(".old");
  // If the file cannot be copied aside (name too long, rename fails, or reopening fails), the log
  // falls back to truncating the open file in place.
  if (old_copy.is_truncated() || rename(explicit_name, old_copy.text()) != 0 ||
      !debug_log.replace_file(explicit_name)) {
    if (ftruncate(debug_log.fd.load(), 0) != 0) {
      // Neither works: stop logging rather than grow without bound.
      debug_log.close();
      open_failed.store(1);
      return;
    }
  }
  file_size.store(0);
}

void write_counted(const char *text)
{
  // Failed writes add nothing to the count. When standard output is the log, writes are not
  // counted at all.
  if (!debug_log.write(text) || !counting.load())
    return;
  // fetch_add returns the earlier total, so adding the length gives the new total. With a 16 MiB
  // limit, 16777210 + 10 exceeds 16777216 and triggers rotation.
  if (file_size.fetch_add((long long)strlen(text)) + (long long)strlen(text) > size_limit.load())
    start_afresh();
}

void report(const char *a, const char *b, const char *c, int bits)
{
  // Open reports go to category 80 through the library log, which may write back into this log.
  // That is why the mutex is recursive.
  TESK_LOG(bits, 80, "%s%s%s", a, b ? b : "", c ? c : "");
}

}  // namespace

// Both setters: unless the log is open (open_message), both names are
// dropped and name is kept in *slot.
static void replace_name(char **slot, const char *name, const char *open_message)
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  // Names are never changed while a log is open, so the open file always matches explicit_name.
  if (debug_log.is_open()) {
    library_log(open_message, 4, 80);
    return;
  }
  // Both names are freed, so only the kind set last remains; for example, setting an auto-open
  // name drops an explicit one. Clearing open_failed lets lazy opening try again.
  free_and_null(&explicit_name);
  free_and_null(&autoopen_name);
  open_failed.store(0);
  *slot = safe_strdup(name);
}

void tesk_client_set_debug_logfile_name(const char *name)
{
  replace_name(&explicit_name, name, "Error in tesk_client_set_debug_logfile_name(), logfile already open.");
}

void tesk_client_set_autoopen_debug_logfile_name(const char *name)
{
  replace_name(&autoopen_name, name, "Error in tesk_client_set_autoopen_debug_logfile_name(), logfile already open.");
}

void tesk_client_try_open_debug_logfile()
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  if (debug_log.is_open()) {
    library_log("Error in tesk_client_try_open_debug_logfile(), logfile already open.", 4, 80);
    return;
  }
  // The failure flag is set before the report, which may come back here.
  if (explicit_name) {
    if (debug_log.open(explicit_name)) {
      open_failed.store(0);
      note_open_size();
      report("tesk_client_try_open_debug_logfile() opened logfile '", explicit_name, "'", 256);
    } else {
      open_failed.store(1);
      report("tesk_client_try_open_debug_logfile() failed to open logfile '", explicit_name, "'", 256);
    }
    return;
  }
  // With no explicit name, the log falls back to standard output. counting is set to 0 so output
  // size is never limited.
  if (debug_log.open_stdout()) {
    counting.store(0);
    open_failed.store(0);
    library_log("tesk_client_try_open_debug_logfile() - using STDOUT.", 256, 80);
  } else {
    open_failed.store(1);
    library_log("tesk_client_try_open_debug_logfile() - unable to use STDOUT for log data.", 256, 80);
  }
}

void tesk_client_open_autoopen_debug_logfile()
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  // With no auto-open name, explicit_name stays null, and the try below falls through to standard
  // output.
  free_and_null(&explicit_name);
  if (autoopen_name) {
    tesk_fixed_string path;
    path.assign("/tmp/");
    path.append(autoopen_name);
    explicit_name = safe_strdup(path.text());
  }
  tesk_client_try_open_debug_logfile();
}

void tesk_client_debug_logfile_lazy_open()
{
  // This first test runs without the lock so already-open or already-failed calls cost nothing. It
  // is repeated under the lock because another thread may have opened the log in between.
  if (debug_log.is_open() || open_failed.load())
    return;
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  if (debug_log.is_open() || open_failed.load())
    return;
  if (explicit_name)
    tesk_client_try_open_debug_logfile();
  else
    tesk_client_open_autoopen_debug_logfile();
}

int tesk_client_debug_logfile_is_open() { return debug_log.is_open(); }

const char *tesk_client_get_debug_logfile_name()
{
  tesk_client_debug_logfile_lazy_open();
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  // The pointer is returned after the lock is released, so a later setter or close can free it.
  return explicit_name;
}

const char *tesk_client_get_autoopen_debug_logfile_name()
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  return autoopen_name;
}

tesk_signal_safe_logfile *tesk_client_get_debug_logfile()
{
  tesk_client_debug_logfile_lazy_open();
  return &debug_log;
}

int tesk_client_debug_logfile_failed()
{
  tesk_client_debug_logfile_lazy_open();
  return open_failed.load();
}

int tesk_client_debug_logfile_is(const char *path)
{
  if (!path || !*path)
    return 0;
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  struct stat at, open_file;
  int d = debug_log.fd.load();
  // Device and inode are compared, so any path to the open file matches, including one reached
  // through a different name.
  if (d >= 0 && stat(path, &at) == 0 && fstat(d, &open_file) == 0 && at.st_dev == open_file.st_dev &&
      at.st_ino == open_file.st_ino)
    return 1;
  tesk_fixed_string names[2];
  if (explicit_name)
    names[0].assign(explicit_name);
  if (autoopen_name) {
    names[1].assign("/tmp/");
    names[1].append(autoopen_name);
  }
  for (tesk_fixed_string &name : names) {
    if (name.length() == 0)
      continue;
    // The second pass appends ".old" to the same string, so each name is checked both plain and as
    // its old copy.
    for (int old_copy = 0; old_copy < 2; old_copy++) {
      if (old_copy)
        name.append(".old");
      if (!name.is_truncated() && tesk_same_file(name.text(), path))
        return 1;
    }
  }
  return 0;
}

void tesk_client_debug_logfile_close()
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  if (!debug_log.is_open()) {
    library_log("Error in tesk_client_debug_logfile_close(), no logfile open.", 4, 80);
    return;
  }
  char repeats[8192];
  // Pending repeat counts are written directly, before the flood state is reset, so they are not
  // lost at close.
  tesk_log_flood_flush(-1, repeats, (int)sizeof repeats);
  if (repeats[0])
    debug_log.write(repeats);
  tesk_log_flood_reset();
  counting.store(0);
  // Names and the failure flag are cleared after closing. A later message therefore reopens
  // through lazy opening, which with no names uses standard output.
  debug_log.close();
  free_and_null(&explicit_name);
  free_and_null(&autoopen_name);
  open_failed.store(0);
}

// A zero or negative limit becomes 1, so almost every counted write rotates the file.
void tesk_client_set_debug_logfile_limit(long long bytes) { size_limit.store(bytes > 0 ? bytes : 1); }

void tesk_client_debug_log_flush_repeats()
{
  if (!debug_log.is_open())
    return;
  char repeats[8192];
  tesk_log_flood_flush(monotonic_second(), repeats, (int)sizeof repeats);
  // The repeat lines go through write_counted, so they count toward the size limit.
  if (repeats[0])
    write_counted(repeats);
}

void tesk_client_debug_printf(const char *format, ...)
{
  // The open check runs first, so an open log skips the lazy-open call. A sticky failure drops the
  // message without trying to open again.
  if (!debug_log.is_open()) {
    if (open_failed.load())
      return;
    tesk_client_debug_logfile_lazy_open();
    if (open_failed.load() || !debug_log.is_open())
      return;
  }
  char text[10240];
  va_list ap;
  va_start(ap, format);
  // vsnprintf cuts the output to fit text, leaving at most 10239 bytes plus the terminator.
  vsnprintf(text, sizeof(text), format ? format : "(null)", ap);
  va_end(ap);
  char note[256];
  // A false result means the message is over its flood limit and is dropped. note may carry a
  // line, which is written first.
  if (!tesk_log_flood_check(text, monotonic_second(), note, (int)sizeof note))
    return;
  if (note[0])
    write_counted(note);
  write_counted(text);
}
