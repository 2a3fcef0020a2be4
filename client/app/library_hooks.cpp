// The client's side of the library hooks: message sink, string hooks and main-loop hooks.
#include "tesk_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void library_log(const char *text, int, int) { fprintf(stderr, "%s\n", text ? text : "(null)"); }
char *safe_strdup(const char *text) { return text ? strdup(text) : nullptr; }
void free_and_null(char **p)
{
  if (!p)
    return;
  free(*p);
  *p = nullptr;
}
void free_and_null_wrap(char **p) { free_and_null(p); }
void error_breakpoint_hook() {}
void server_main_pre_startup_hook() {}
void server_main_startup_hook() {}
void main_loop_start_hook() {}
void main_loop_post_parse_hook() {}
void main_loop_second_hook() {}
void main_loop_stall_select_hook() {}
int server_main_shutdown_hook() { return 1; }
void dump_last_section() {}
void signal_hook(int) {}
void mark_stall_section() {}
void report_main_loop_stall(double) {}
