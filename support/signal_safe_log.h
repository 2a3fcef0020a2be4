// tesk_signal_safe_logfile: a write-only log file that uses nothing but open,
// dup, write and close, so it may be written from a signal handler or a crash
// path. It cuts runaway recursion at 25 nested writes and reports a failing
// disk once per run of failures (through library_log). A file in the shared
// "/tmp/" is opened only when it is this user's own regular file, never
// through a link.
#pragma once

#include <atomic>

struct tesk_signal_safe_logfile {
  std::atomic<int> fd{-1};           // open descriptor, -1 when closed
  std::atomic<int> depth{0};         // active write calls on this object
  std::atomic<int> write_failed{0};  // 1 after a reported failure, until a write succeeds

  tesk_signal_safe_logfile() = default;
  tesk_signal_safe_logfile(const tesk_signal_safe_logfile &) = delete;
  tesk_signal_safe_logfile &operator=(const tesk_signal_safe_logfile &) = delete;
  ~tesk_signal_safe_logfile() { close(); }

  int open(const char *path);
  int open_stdout();
  // Opens path by the rules of open and puts it in place of the open file
  // under the same descriptor, so writers never see a closed log; 1 or 0.
  int replace_file(const char *path);
  void close();
  int is_open() const { return fd.load() >= 0; }
  int write(const char *text);
  int write_int(int value);
};

// Writes the decimal text of value into buf (at least 12 bytes; size is the
// room) without any library call; exact for the most negative int. Returns buf.
char *signal_safe_itoa(int value, char *buf, int size);
