// The client debug log: names, lazy opening with sticky failure, and printf.
#include "client_debug_log.h"

#include "fixed_string.h"
#include "tesk_hooks.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Guards the names and every open, rename and close. Recursive because the
// open reports go through library_log, which writes back into this log. Never
// destroyed, so a thread still logging during process exit finds it intact.
std::recursive_mutex &log_mutex()
{
  static std::recursive_mutex *m = new std::recursive_mutex;
  return *m;
}

tesk_signal_safe_logfile debug_log;
char *explicit_name = nullptr;
char *autoopen_name = nullptr;
std::atomic<int> open_failed{0};

void report(const char *a, const char *b, const char *c, int bits)
{
  tesk_fixed_string msg;
  msg.assign(a);
  if (b)
    msg.append(b);
  if (c)
    msg.append(c);
  library_log(msg.text(), bits, 80);
}

}  // namespace

// Both setters: unless the log is open (open_message), both names are
// dropped and name is kept in *slot.
static void replace_name(char **slot, const char *name, const char *open_message)
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  if (debug_log.is_open()) {
    library_log(open_message, 4, 80);
    return;
  }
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
      report("tesk_client_try_open_debug_logfile() opened logfile '", explicit_name, "'", 256);
    } else {
      open_failed.store(1);
      report("tesk_client_try_open_debug_logfile() failed to open logfile '", explicit_name, "'", 256);
    }
    return;
  }
  if (debug_log.open_stdout()) {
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

void tesk_client_debug_logfile_close()
{
  std::lock_guard<std::recursive_mutex> lock(log_mutex());
  if (!debug_log.is_open()) {
    library_log("Error in tesk_client_debug_logfile_close(), no logfile open.", 4, 80);
    return;
  }
  debug_log.close();
  free_and_null(&explicit_name);
  free_and_null(&autoopen_name);
  open_failed.store(0);
}

void tesk_client_debug_printf(const char *format, ...)
{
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
  vsnprintf(text, sizeof(text), format ? format : "(null)", ap);
  va_end(ap);
  debug_log.write(text);
}
