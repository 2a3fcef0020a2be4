// Functions the in-house library calls at points its application decides on:
// the application (the client, the test world, or the tests' hook library)
// supplies them, except the string hooks and the breakpoint hook, which are
// the same for every application and live in support/shared_hooks.cpp.
#pragma once

// Message sink of every library message: text, level bits (1..512), category.
void library_log(const char *text, int bits, int category);
// 1 when a message with these level bits would be written: asked before a
// message is formatted (see library_log.h).
int library_log_wanted(int bits);

// Heap copy of a text (null for null) and its release (frees and nulls *p).
char *safe_strdup(const char *text);
void free_and_null(char **p);
void free_and_null_wrap(char **p);

// Called after the tagged-data reader reports a format error; empty (a place
// for a debugger's breakpoint).
void error_breakpoint_hook();

// Main-loop hooks, called by the main-loop framework at fixed points.
void server_main_pre_startup_hook();
void server_main_startup_hook();
void main_loop_start_hook();
void main_loop_post_parse_hook();
void main_loop_second_hook();
void main_loop_stall_select_hook();
int server_main_shutdown_hook();
void dump_last_section();
void signal_hook(int signal_number);
void mark_stall_section();
void report_main_loop_stall(double seconds);
