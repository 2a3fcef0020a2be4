// A child process with its standard output on a non-blocking pipe, for the
// tests and benchmarks that run the client or the test world.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace child_process {

struct process {
  pid_t pid = -1;
  int out = -1;
  std::string seen;
  void read_some()
  {
    char buf[4096];
    for (;;) {
      ssize_t n = read(out, buf, sizeof buf);
      if (n > 0) {
        seen.append(buf, (size_t)n);
        continue;
      }
      break;
    }
  }
  bool wait_for_text(const std::string &what, double seconds)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      read_some();
      if (seen.find(what) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  int wait_exit(double seconds)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      read_some();
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  void stop()
  {
    if (pid > 0) {
      kill(pid, SIGTERM);
      if (wait_exit(5) == -1 && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      pid = -1;
    }
    if (out >= 0)
      close(out);
    out = -1;
  }
  ~process() { stop(); }
};

// Starts argv[0] with the extra environment; its standard output (with
// with_stderr, its standard error too) comes back through p, or goes nowhere
// when not captured.
inline bool start(process *p, const std::vector<std::string> &argv, const std::vector<std::string> &env,
                  bool capture = true, bool with_stderr = false)
{
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  p->pid = fork();
  if (p->pid == 0) {
    int devnull = capture ? -1 : open("/dev/null", O_WRONLY);
    dup2(capture ? fds[1] : devnull, 1);
    if (capture && with_stderr)
      dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    for (const std::string &e : env)
      putenv(strdup(e.c_str()));
    std::vector<char *> args;
    for (const std::string &a : argv)
      args.push_back(strdup(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(98);
  }
  close(fds[1]);
  p->out = fds[0];
  fcntl(p->out, F_SETFL, fcntl(p->out, F_GETFL) | O_NONBLOCK);
  return p->pid > 0;
}

}  // namespace child_process
