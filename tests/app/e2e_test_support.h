// Shared by the end-to-end tests that run testworld and a real main window:
// a private X server, testworld on 127.0.0.1, the client's own binary path,
// the main display's text, and the event loop driven together with the
// 20 ms tick.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app_process_support.h"
#include "child_process.h"
#include "main_display.h"
#include "mw.h"
#include "mw_test_support.h"
#include "net_settings.h"
#include "ssl_startup.h"

namespace e2e {

inline std::string self_path()
{
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0)
    return std::string();
  buf[n] = 0;
  return buf;
}

using child_process::process;
using child_process::start;

// A private X server, so that the keys typed into the client cannot go to
// windows of other tests running at the same time. Returns the display name,
// or an empty text when no X server could be started.
inline std::string start_private_x(process *x)
{
  const char *candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
  const char *bin = nullptr;
  for (const char *c : candidates)
    if (access(c, X_OK) == 0)
      bin = c;
  if (!bin)
    return std::string();
  int fds[2];
  if (pipe(fds) != 0)
    return std::string();
  x->pid = fork();
  if (x->pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    execl(bin, bin, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", (char *)nullptr);
    _exit(98);
  }
  close(fds[1]);
  x->out = fds[0];
  fcntl(x->out, F_SETFL, fcntl(x->out, F_GETFL) | O_NONBLOCK);
  if (!x->wait_for_text("\n", 30))
    return std::string();
  return ":" + std::to_string(atoi(x->seen.c_str()));
}

inline std::string shown_text(tesk_mw *mw)
{
  std::string all = mw_test::display_lines(mw, "\n");
  if (mw->main_display->line_length > 0)
    all.append(mw->main_display->line_buffer, (size_t)mw->main_display->line_length);
  return all;
}

// Runs the event loop and the 20 ms tick until done() or the time is up.
inline bool run_until(wxGUIEventLoop &loop, tesk_mw *mw, const std::function<bool()> &done, double seconds)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto next_tick = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    while (loop.Pending())
      loop.Dispatch();
    wxTheApp->ProcessPendingEvents();
    if (std::chrono::steady_clock::now() >= next_tick) {
      wxTimerEvent event(mw->tick_timer);
      mw->OnTimer(event);
      next_tick += std::chrono::milliseconds(20);
    }
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

// Starts testworld on a free port of 127.0.0.1 with a scenario file, writing
// its certificate authority to ca; returns the port, or 0.
inline int start_world(process *world, const std::string &scenario, const std::string &ca)
{
  std::string bin = app_process::binary_dir() + "/tools/testworld/testworld";
  if (access(bin.c_str(), X_OK) != 0 || !start(world, {bin, "--port", "0", "--ca-out", ca, "--scenario", scenario}, {}))
    return 0;
  if (!world->wait_for_text("\n", 30))
    return 0;
  size_t at = world->seen.find("port ");
  return at == std::string::npos ? 0 : atoi(world->seen.c_str() + at + 5);
}

// Points the client at testworld on 127.0.0.1 with its certificate
// authority and starts TLS; false when TLS could not start.
inline bool point_client_at(int port, const char *ca)
{
  tesk_net_settings settings;
  tesk_net_settings_defaults(&settings);
  snprintf(settings.game_host, sizeof settings.game_host, "127.0.0.1");
  settings.game_port = port;
  snprintf(settings.tls_ca_file, sizeof settings.tls_ca_file, "%s", ca);
  settings.tls_verify = 1;
  tesk_net_settings_set(&settings);
  tesk_net_settings_apply_tls();
  return init_ssl() == 1;
}

}  // namespace e2e
