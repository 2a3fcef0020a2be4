// State of the main-loop framework shared by its source files.
#pragma once

#include <csignal>

// SIGALRM count since the last iteration began.
extern volatile sig_atomic_t tesk_server_main_watchdog_counter;
// Set by the SIGCHLD handler when a child was collected.
extern volatile sig_atomic_t tesk_server_main_children_changed;
