// The library hooks of the test world: library messages go to standard error
// (errors always, everything with --verbose); the main-loop hooks are empty.
#include "tesk_hooks.h"

#include <cstdio>

int testworld_verbose = 0;

int library_log_wanted(int bits) { return testworld_verbose || (bits & 3); }

void library_log(const char *text, int bits, int)
{
  if (library_log_wanted(bits))
    fprintf(stderr, "library: %s\n", text ? text : "(null)");
}

void server_main_pre_startup_hook() {}
void server_main_startup_hook() {}
void main_loop_start_hook() {}
void main_loop_post_parse_hook() {}
void main_loop_second_hook() {}
void main_loop_stall_select_hook() {}
int server_main_shutdown_hook() { return 0; }
void dump_last_section() {}
void signal_hook(int) {}
void mark_stall_section() {}
void report_main_loop_stall(double) {}
