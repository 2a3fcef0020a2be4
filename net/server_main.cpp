// The main-loop framework: pre-start, one iteration, shutdown, the standalone
// loop, the loop clock and its texts, loop timing and the main log file.
#include "server_main.h"

#include "event_queue.h"
#include "library_log.h"
#include "remote_server_entry.h"
#include "server_main_internal.h"
#include "signal_safe_log.h"
#include "socket_world.h"
#include "ssl_startup.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

// Zeroed near the start of every iteration; volatile sig_atomic_t, so a signal handler may read or
// write it without tearing.
volatile sig_atomic_t tesk_server_main_watchdog_counter = 0;

namespace {

// Category passed with every loop message to library_log and TESK_LOG.
const int loop_category = 50;

// Wall-clock time of the current iteration, set only by take_loop_time; every date getter below
// reads this value, not the live clock.
struct timeval loop_time = {0, 0};
char current_time_text[40];
char boot_time_text[40];
// The second whose once-a-second work has last run; the iteration compares it with the loop time.
time_t last_second = 0;
int running = 0;
// Set once pre-start or an iteration has taken the loop time; a stop clears
// it until the next iteration.
int loop_time_current = 0;
// A loop period longer than this, or a backward jump of more than this, is reported as a stall.
double stall_limit = 1.0;
tesk_server_main_clock clock_function = nullptr;
// Time budget for the repeated read and command passes of one iteration.
int read_time_us = TESK_SERVER_MAIN_READ_TIME_US;
int input_left = 0;  // the last iteration's read time ran out with input waiting

// Minimum starts huge so the first period taken replaces it.
struct timing_accumulator {
  double minimum = 1e15, maximum = 0, total = 0;
  int count = 0;
  void reset() { *this = timing_accumulator(); }
  void take(double period)
  {
    if (period < minimum)
      minimum = period;
    if (period > maximum)
      maximum = period;
    total += period;
    count++;
  }
};
// Both take every period but are read and reset on their own, so two readers can each measure from
// their own last read.
timing_accumulator timing_a, timing_b;
double previous_timestamp = 0;

tesk_signal_safe_logfile *main_logfile = nullptr;
int main_logfile_stdout = 0;

void read_clock(struct timeval *now)
{
  if (clock_function)
    clock_function(now);
  else
    gettimeofday(now, nullptr);
}

void time_text(char *dest, size_t size, time_t seconds)
{
  char text[64];
  struct tm parts;
  if (!localtime_r(&seconds, &parts) || !asctime_r(&parts, text)) {
    snprintf(dest, size, "(unknown time)");
    return;
  }
  // asctime text ends in a newline: copy up to it, cut to fit dest with room for the terminator.
  size_t n = strcspn(text, "\n");
  if (n > size - 1)
    n = size - 1;
  memcpy(dest, text, n);
  dest[n] = 0;
}

// The time text changes once a second: it is written only when the second does.
void take_loop_time()
{
  // Static, so the text survives between calls and is rebuilt only when the second changes.
  static time_t text_second = 0;
  static bool have_text = false;
  read_clock(&loop_time);
  loop_time_current = 1;
  if (have_text && loop_time.tv_sec == text_second)
    return;
  time_text(current_time_text, sizeof current_time_text, loop_time.tv_sec);
  text_second = loop_time.tv_sec;
  have_text = true;
}

double seconds_of(const struct timeval &t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

void read_accumulator(timing_accumulator &acc, double *minimum, double *maximum, double *average, int *count)
{
  // With no periods taken, minimum is still 1e15 and maximum 0, so the minimum reported is 0, not
  // 1e15.
  double low = acc.minimum < acc.maximum ? acc.minimum : acc.maximum;
  if (minimum)
    *minimum = low;
  if (maximum)
    *maximum = acc.maximum;
  if (average)
    *average = acc.count ? acc.total / acc.count : 0;
  if (count)
    *count = acc.count;
  // Reading clears the accumulator: each read covers the periods since the last one.
  acc.reset();
}

long long monotonic_us()
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Monotonic clock, so the read budget ignores clock_function and any wall-clock jump.
  return (long long)t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

// The read and command passes, again while a socket stopped reading with
// input waiting and the iteration's read time is not used up: a fast peer is
// read as fast as its input is worked off, and the loop still comes back to
// its other work within about the read time.
void read_and_run_commands()
{
  long long start = monotonic_us();
  // Drops any flag left from earlier, so only this iteration's passes decide whether to repeat.
  tesk_server_socket::take_input_left();
  for (;;) {
    tesk_server_socket::read_sockets();
    tesk_server_socket::run_commands();
    input_left = tesk_server_socket::take_input_left();
    // With a read time of 0, exactly one pass runs.
    if (!input_left || monotonic_us() - start >= read_time_us)
      return;
  }
}

struct tm local_loop_time()
{
  struct tm parts;
  time_t seconds = loop_time.tv_sec;
  // On failure the fields are all zero, so the getters give year 1900, month 1 and day 0.
  if (!localtime_r(&seconds, &parts))
    memset(&parts, 0, sizeof parts);
  return parts;
}

} // namespace

void tesk_server_main_set_clock(tesk_server_main_clock clock) { clock_function = clock; }
// Negative values become 0, which means one read pass per iteration.
void tesk_server_main_set_read_time(int microseconds) { read_time_us = microseconds > 0 ? microseconds : 0; }
int tesk_server_main_input_left() { return input_left; }
struct timeval tesk_server_main_get_loop_time() { return loop_time; }
const char *tesk_server_main_get_current_time_string() { return current_time_text; }
const char *tesk_server_main_get_boot_time_string() { return boot_time_text; }

void tesk_server_main_timestamp(char *buf)
{
  struct tm t = local_loop_time();
  char text[80];
  // The modulo keeps each field in its width, so the text is always 14 digits; buf needs 15 bytes.
  snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", (t.tm_year + 1900) % 10000, (t.tm_mon + 1) % 100,
           t.tm_mday % 100, t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
  memcpy(buf, text, 14);
  buf[14] = 0;
}

int tesk_server_main_get_year() { return local_loop_time().tm_year + 1900; }
int tesk_server_main_get_month() { return local_loop_time().tm_mon + 1; }
int tesk_server_main_get_day() { return local_loop_time().tm_mday; }
int tesk_server_main_get_hour() { return local_loop_time().tm_hour; }

int tesk_server_main_startup()
{
  // Files created from now on get no group write and no access for others.
  umask(037);
  take_loop_time();
  // The boot time is the first loop time, taken before any hook runs.
  snprintf(boot_time_text, sizeof boot_time_text, "%s", current_time_text);
  server_main_pre_startup_hook();
  if (!init_ssl()) {
    library_log("Boot failed, SSL startup is broken.", 1, loop_category);
    return 0;
  }
  tesk_server_main_install_signal_handlers();
  server_main_startup_hook();
  // Taken again, and the timing restarted, so the time spent in startup hooks does not count as
  // the first loop period.
  take_loop_time();
  loop_timing_start();
  library_log("Boot complete.  Entering main loop.", 256, loop_category);
  running = 1;
  last_second = loop_time.tv_sec;
  return 1;
}

void tesk_server_main_loop_iteration()
{
  take_loop_time();
  loop_timing_measure();
  tesk_server_main_watchdog_counter = 0;
  main_loop_start_hook();
  read_and_run_commands();
  main_loop_post_parse_hook();
  time_t now = loop_time.tv_sec;
  // Once-a-second work runs at most once per iteration, however many seconds passed.
  if (now != last_second) {
    tesk_server_socket::tick_sockets();
    tesk_remote_server_entry::remote_server_watchdog();
    main_loop_second_hook();
    time_t previous = last_second;
    last_second++;
    // A skip is more than one second: with last_second 100 and now 103, a skip of 3 is logged and
    // last_second jumps to 103.
    if (last_second != now) {
      TESK_LOG(256, loop_category, "Server main loop lag detect - time skip of %d seconds.", (int)(now - previous));
      last_second = now;
    }
  }
  // Events run before the write pass, so output from commands and events goes out in the same
  // iteration.
  tesk_run_events();
  tesk_server_socket::write_sockets();
  main_loop_stall_select_hook();
  reap_children();
}

int tesk_server_main_shutdown()
{
  fflush(nullptr);
  return server_main_shutdown_hook();
}

int tesk_server_main_loop()
{
  if (!tesk_server_main_startup())
    return 1;
  // Runs until tesk_server_main_stop clears running.
  while (running)
    tesk_server_main_loop_iteration();
  return tesk_server_main_shutdown();
}

void tesk_server_main_stop()
{
  running = 0;
  loop_time_current = 0;
}

int tesk_server_main_is_running() { return running; }
int tesk_server_main_has_loop_time() { return loop_time_current; }

void tesk_server_main_post_event(tesk_event_base *event, int milliseconds) { tesk_post_event(event, milliseconds); }

// ---- loop timing ----

void loop_timing_start()
{
  timing_a.reset();
  timing_b.reset();
  struct timeval now;
  read_clock(&now);
  previous_timestamp = seconds_of(now);
}

void loop_timing_measure()
{
  struct timeval now;
  read_clock(&now);
  double current = seconds_of(now);
  double period = current - previous_timestamp;
  // A negative period means the clock went back; both directions count.
  if (period > stall_limit || period < -stall_limit)
    report_main_loop_stall(period);
  timing_a.take(period);
  timing_b.take(period);
  previous_timestamp = current;
}

void set_stall_limit(double seconds) { stall_limit = seconds; }

void get_loop_timing_a(double *minimum, double *maximum, double *average, int *count)
{
  read_accumulator(timing_a, minimum, maximum, average, count);
}

void get_loop_timing_b(double *minimum, double *maximum, double *average, int *count)
{
  read_accumulator(timing_b, minimum, maximum, average, count);
}

// ---- main log file ----

int tesk_server_main_logfile_is_open() { return main_logfile && main_logfile->is_open(); }
int tesk_server_main_logfile_is_stdout() { return main_logfile_stdout; }

void tesk_server_main_print(const char *text)
{
  if (!text)
    text = "(null)";
  // The open log file takes the text; otherwise it is written straight to descriptor 1, looping
  // over partial writes and giving up on error.
  if (main_logfile && main_logfile->is_open()) {
    main_logfile->write(text);
    return;
  }
  size_t n = strlen(text);
  while (n > 0) {
    ssize_t written = ::write(1, text, n);
    if (written <= 0)
      return;
    text += written;
    n -= (size_t)written;
  }
}

void tesk_server_main_print_int(int number)
{
  char text[16];
  tesk_server_main_print(signal_safe_itoa(number, text, sizeof text));
}

void tesk_server_main_open_logfile(const char *path)
{
  // Created on first call; a second call with a file already open does nothing.
  if (!main_logfile)
    main_logfile = new tesk_signal_safe_logfile;
  else if (main_logfile->is_open())
    return;
  // A null path means standard output.
  if (!path) {
    tesk_server_main_print("\n");
    tesk_server_main_print("No filename given, assuming use of standard out.\n");
    main_logfile_stdout = 1;
    if (!main_logfile->open_stdout()) {
      tesk_server_main_print("\n");
      tesk_server_main_print("Unable to use standard out.  Attempting to use unsafe printf().\n");
    }
  } else if (!main_logfile->open(path)) {
    char text[700];
    snprintf(text, sizeof text, "Unable to open main logfile '%s', attempting to use standard out.\n", path);
    tesk_server_main_print("\n");
    tesk_server_main_print(text);
    main_logfile_stdout = 1;
    if (!main_logfile->open_stdout()) {
      tesk_server_main_print("\n");
      tesk_server_main_print("Unable to use standard out.  Attempting to use unsafe printf().\n");
    }
  }
  tesk_server_main_print("\n");
  tesk_server_main_print("Boot started.\n");
  // Empty until tesk_server_main_startup has run.
  tesk_server_main_print(boot_time_text);
  tesk_server_main_print("\n");
}

void tesk_server_main_use_open_logfile(tesk_signal_safe_logfile *logfile)
{
  if (!logfile) {
    tesk_server_main_print("Error in tesk_server_main_use_open_logfile(), null pointer.\n");
    return;
  }
  // An open file is reported but still replaced: the old object is closed and deleted unless it is
  // the same one, so logfile must come from new and is owned from here on.
  if (main_logfile && main_logfile->is_open())
    tesk_server_main_print("Error in tesk_server_main_use_open_logfile(), file already open.\n");
  if (main_logfile && main_logfile != logfile) {
    main_logfile->close();
    delete main_logfile;
  }
  main_logfile = logfile;
  main_logfile_stdout = 0;
}

void tesk_server_main_log(const char *text)
{
  // Room for the 14 digits and the terminator.
  char stamp[16];
  tesk_server_main_timestamp(stamp);
  if (tesk_server_main_logfile_is_open()) {
    tesk_server_main_print(stamp);
    tesk_server_main_print(": ");
    tesk_server_main_print(text);
    tesk_server_main_print("\n");
    return;
  }
  // Before a log file is open, the line goes through printf with a warning prefix.
  printf("(warning, main logfile not yet opened) %s: %s\n", stamp, text ? text : "(null)");
}
