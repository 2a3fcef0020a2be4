// Signal handlers of the main-loop framework: exit reports for fatal signals,
// the segmentation-fault and infinite-loop reports with their secondary
// handlers, and their installation. Handlers write with write(2) only (through
// tesk_server_main_print) and end with _exit: stdio and exit() are not safe
// inside a signal handler, and exit() would run destructors under live threads.
#include "server_main.h"

#include "server_main_internal.h"
#include "tesk_hooks.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

void install(int signal_number, void (*handler)(int), int flags)
{
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

void exit_handler(int signal_number)
{
  tesk_server_main_print("\nSignal ");
  tesk_server_main_print_int(signal_number);
  tesk_server_main_print(" caught.  Exiting.\n");
  dump_last_section();
  tesk_server_main_print("\nShutting down.\n\n");
  signal_hook(signal_number);
  _exit(6);
}

void floating_point_handler(int)
{
  tesk_server_main_print("\nFloating point or divide by zero exception trapped.  Strings are:\n");
  dump_last_section();
  tesk_server_main_print("\nShutting down.\n\n");
  signal_hook(SIGFPE);
  _exit(7);
}

void secondary_segv_handler(int)
{
  tesk_server_main_print("\nSecondary segmentation fault occurred...  strings are:\n");
  dump_last_section();
  tesk_server_main_print("\nShutting down...\n\n");
  _exit(3);
}

void segv_handler(int)
{
  // SA_NODEFER: a fault inside this report reaches the secondary handler
  // instead of being held back while SIGSEGV is blocked.
  install(SIGSEGV, secondary_segv_handler, SA_NODEFER);
  tesk_server_main_print("\nSegmentation Fault...  strings are:\n");
  dump_last_section();
  tesk_server_main_print("\nAttempting to gracefully shut down...\n\n");
  signal_hook(SIGSEGV);
  _exit(2);
}

void secondary_alarm_handler(int)
{
  tesk_server_main_print("\nSecondary infinite loop detected, strings are:\n");
  dump_last_section();
  tesk_server_main_print("\nShutting down.\n\n");
  _exit(5);
}

void alarm_handler(int)
{
  mark_stall_section();
  tesk_server_main_watchdog_counter = tesk_server_main_watchdog_counter + 1;
  if (tesk_server_main_watchdog_counter >= 120) {
    install(SIGALRM, secondary_alarm_handler, SA_NODEFER);
    alarm(10);
    tesk_server_main_print("\nInfinite loop detected, strings are:\n");
    dump_last_section();
    tesk_server_main_print("\nAttempting to gracefully shut down...\n\n");
    signal_hook(SIGALRM);
    _exit(4);
  }
  if (tesk_server_main_watchdog_counter == 2) {
    tesk_server_main_print("\nServer lag detected, strings are:\n");
    dump_last_section();
  }
  install(SIGALRM, alarm_handler, SA_NODEFER);
  alarm(1);
}

} // namespace

void tesk_server_main_install_signal_handlers()
{
  install(SIGPIPE, SIG_IGN, 0);
  install(SIGCHLD, child_handler, SA_NOCLDSTOP | SA_RESTART);
  install(SIGSEGV, segv_handler, SA_NODEFER);
  install(SIGALRM, alarm_handler, SA_NODEFER);
  install(SIGFPE, floating_point_handler, 0);
  static const int exit_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGTERM, SIGBUS};
  for (int s : exit_signals)
    install(s, exit_handler, 0);
}
