// Starting other programs: the user's web browser for a URL, a program image
// as a child in its own session, or in place of this process.
#pragma once
#include <csignal>

// Set while tesk_http_fork is starting the browser. The launcher waits for
// its short-lived child itself; the main loop's child-exit handler collects
// only the children in its own slots, so it never takes that status.
extern volatile sig_atomic_t tesk_shell_command_running;

// Opens url in the user's browser ("firefox", found on PATH). No shell is
// involved: the browser gets the URL as its single argument, in a new
// session, detached, without our descriptors. An address without a scheme
// gets "http://" in front; one with a scheme other than http or https is
// refused (logged, 0). Returns once the browser program has been started
// (not when it exits): 1 if it was, 0 if it could not be.
int tesk_http_fork(const char *url);

// 1 if the program image is missing or too small (99 bytes or fewer).
int tesk_is_boot_file_bad(const char *path);
// Makes the image executable and starts it as a child in a new session;
// 1 in the parent when the child was forked.
int tesk_fork_exec(const char *path, char *const argv[]);
// Makes the image executable and replaces this process with it; returns
// only on failure, with 0.
int tesk_boot_exec(const char *path, char *const argv[]);
