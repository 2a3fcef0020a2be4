// The main-loop framework: the process skeleton of the library. A pre-start
// step (file mask, TLS, signal handlers), one main-loop iteration that drives
// the socket world, the remote-server watchdog and the timed event queue, a
// shutdown step, a standalone loop, crash reports from signal handlers, a
// main log file, a table of 32 forked child processes and loop timing. The
// application customises it through the hooks of tesk_hooks.h.
#pragma once

#include <sys/time.h>

class tesk_event_base;
struct tesk_signal_safe_logfile;

int tesk_server_main_startup();
void tesk_server_main_loop_iteration();
int tesk_server_main_shutdown();
int tesk_server_main_loop();
void tesk_server_main_stop();
int tesk_server_main_is_running();
// 1 while the loop time is current: from the first pre-start or iteration
// (whoever drives them) until a stop.
int tesk_server_main_has_loop_time();
void tesk_server_main_post_event(tesk_event_base *event, int milliseconds);

const char *tesk_server_main_get_current_time_string();
const char *tesk_server_main_get_boot_time_string();
// Writes the loop time as "%04d%02d%02d%02d%02d%02d" (local time); buf holds
// at least 15 bytes.
void tesk_server_main_timestamp(char *buf);
int tesk_server_main_get_year();
int tesk_server_main_get_month(); // 1-12
int tesk_server_main_get_day();
int tesk_server_main_get_hour();
// The loop time taken at the start of the last pre-start or iteration.
struct timeval tesk_server_main_get_loop_time();

// The clock the framework reads; tests replace it. Null restores the system clock.
typedef void (*tesk_server_main_clock)(struct timeval *now);
void tesk_server_main_set_clock(tesk_server_main_clock clock);

// An iteration repeats its read and command passes while a socket left input
// waiting, until this much time went by (the first passes always run).
enum { TESK_SERVER_MAIN_READ_TIME_US = 10000 };
void tesk_server_main_set_read_time(int microseconds);
// 1 when the last iteration's read time ran out with input still waiting.
int tesk_server_main_input_left();

// Main log file.
void tesk_server_main_open_logfile(const char *path);
void tesk_server_main_use_open_logfile(tesk_signal_safe_logfile *logfile);
// The main log file when open, else standard output; signal-safe.
void tesk_server_main_print(const char *text);
void tesk_server_main_print_int(int number);
void tesk_server_main_log(const char *text);
int tesk_server_main_logfile_is_open();
int tesk_server_main_logfile_is_stdout();

// Child processes.
struct tesk_fork_slot {
  volatile int pid;         // 0 when free
  volatile int return_code; // -1 while running
  volatile int signal;      // the killing signal, or 0
  char name[64];
};
enum { TESK_FORK_SLOTS = 32 };
// 1 in the parent, 0 in the child, -1 on failure.
int start_forked_process(const char *name);
int is_process_running(const char *name);
tesk_fork_slot *get_process_slot(int index);
int count_processes();
// The SIGCHLD handler: collects the finished children of the slots, each by
// its pid, and no other child of the process. Async-signal-safe.
void child_handler(int signal_number);
void reap_children();

// Loop timing.
void loop_timing_start();
void loop_timing_measure();
void set_stall_limit(double seconds);
void get_loop_timing_a(double *minimum, double *maximum, double *average, int *count);
void get_loop_timing_b(double *minimum, double *maximum, double *average, int *count);

// Installs the signal handlers of the pre-start (also usable on its own).
void tesk_server_main_install_signal_handlers();
