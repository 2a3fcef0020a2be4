// Forked child processes of the main-loop framework: the 32-slot table, the
// SIGCHLD handler that collects finished children, and their reports.
#include "server_main.h"

#include "library_log.h"
#include "server_main_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

volatile sig_atomic_t tesk_server_main_children_changed = 0;

namespace {

const int general_category = 1;

tesk_fork_slot slots[TESK_FORK_SLOTS];

void free_slot(tesk_fork_slot &slot)
{
  slot.pid = 0;
  slot.return_code = -1;
  slot.signal = 0;
  slot.name[0] = 0;
}

void log_name_lines(const char *first, const char *name)
{
  library_log(first, 1, general_category);
  library_log(name, 1, general_category);
}

} // namespace

tesk_fork_slot *get_process_slot(int index)
{
  if (index < 0 || index >= TESK_FORK_SLOTS || slots[index].pid == 0)
    return nullptr;
  return &slots[index];
}

int count_processes()
{
  int n = 0;
  for (auto &slot : slots)
    if (slot.pid != 0)
      n++;
  return n;
}

int is_process_running(const char *name)
{
  if (!name)
    return 0;
  for (auto &slot : slots)
    if (slot.pid != 0 && !strcmp(slot.name, name))
      return 1;
  return 0;
}

int start_forked_process(const char *name)
{
  fflush(nullptr);
  if (!name)
    name = "(unknown)";
  if (is_process_running(name)) {
    log_name_lines("Error in start_forked_process(), fork already in progress.  Process name was:", name);
    return -1;
  }
  tesk_fork_slot *slot = nullptr;
  for (auto &s : slots)
    if (s.pid == 0) {
      slot = &s;
      break;
    }
  if (!slot) {
    log_name_lines("Error in start_forked_process(), out of available process fork slots?  Process name was:", name);
    return -1;
  }
  // SIGCHLD stays blocked until the slot knows the child's pid, so that a
  // child that ends at once is still found in its slot.
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &previous);
  slot->return_code = -1;
  slot->signal = 0;
  snprintf(slot->name, sizeof slot->name, "%s", name);
  slot->pid = -1; // taken
  pid_t pid = fork();
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return 0;
  }
  if (pid < 0) {
    free_slot(*slot);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    log_name_lines("Error in start_forked_process(), fork failed?  Process name was:", name);
    return -1;
  }
  slot->pid = pid;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return 1;
}

void child_handler(int)
{
  int saved_errno = errno;
  // Only the children in our slots are collected, each by its own pid:
  // children that others in this process started (the toolkit's, the
  // browser launcher's) keep their exit status for their own waitpid.
  // Signals that arrive together are merged, so every slot is asked.
  for (auto &slot : slots) {
    pid_t pid = slot.pid;
    if (pid <= 0 || slot.return_code != -1)
      continue;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
      continue;
    slot.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    slot.return_code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    tesk_server_main_children_changed = 1;
  }
  errno = saved_errno;
}

void reap_children()
{
  if (!tesk_server_main_children_changed)
    return;
  tesk_server_main_children_changed = 0;
  for (auto &slot : slots) {
    if (slot.pid <= 0 || slot.return_code == -1)
      continue;
    if (slot.signal) {
      TESK_LOG(2, general_category, "Process [%d] '%s' failed with return code %d, killed by signal %d.", slot.pid,
               slot.name, slot.return_code, slot.signal);
    } else if (slot.return_code != 0) {
      TESK_LOG(2, general_category, "Process [%d] '%s' failed with return code %d.", slot.pid, slot.name,
               slot.return_code);
    } else {
      TESK_LOG(256, general_category, "Process [%d] '%s' completed successfully.", slot.pid, slot.name);
    }
    free_slot(slot);
  }
}
