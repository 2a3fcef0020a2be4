// Start-up and idle: the real client under the current X display (run it
// under xvfb-run) against tools/testworld over TLS on 127.0.0.1. Reported per
// run: the time from exec until the X server maps the main window and until
// the world sees the login, then, connected
// and idle, the client's CPU share over VANDREL_IDLE_SECONDS (60 by default)
// and its resident memory at the end. VANDREL_STARTUP_RUNS runs (3 by default).
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "e2e_common.h"

namespace {

using child_process::process;
using child_process::start;
using e2e::build_dir;
using e2e::run_seconds;
using clock_type = std::chrono::steady_clock;

long resident_kb(pid_t pid)
{
  FILE *f = fopen(("/proc/" + std::to_string((int)pid) + "/status").c_str(), "r");
  if (!f)
    return 0;
  char line[256];
  long kb = 0;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmRSS: %ld", &kb) == 1)
      break;
  fclose(f);
  return kb;
}

double seconds_since(clock_type::time_point t0) { return std::chrono::duration<double>(clock_type::now() - t0).count(); }

// Waits until the X server maps a top-level window (the main window shows;
// its first paint follows at the next frame); seconds since t0, or -1. The
// map is reported to the root window, so no event can slip by before the
// bench selects it.
double first_map(Display *x, clock_type::time_point t0, double limit)
{
  int fd = ConnectionNumber(x);
  while (seconds_since(t0) < limit) {
    while (XPending(x)) {
      XEvent e;
      XNextEvent(x, &e);
      if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(x))
        return seconds_since(t0);
    }
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, 5);
  }
  return -1;
}

struct result {
  double shown = -1, login = -1, idle_share = -1;
  long rss_kb = 0;
};

result run(const std::string &dir, int index, double idle_seconds)
{
  result r;
  std::string bin = build_dir();
  std::string home = dir + "/home-" + std::to_string(index);
  process world;
  if (!e2e::start_world(&world, dir, home, "wait quit*\n"))
    return r;

  const char *display = getenv("DISPLAY");
  Display *x = display ? XOpenDisplay(display) : nullptr;
  if (!x) {
    fprintf(stderr, "no X display (run under xvfb-run)\n");
    return r;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  process client;
  auto t0 = clock_type::now();
  if (!start(&client, {bin + "/vandrel"}, {"HOME=" + home, std::string("DISPLAY=") + display}, false)) {
    XCloseDisplay(x);
    fprintf(stderr, "the client did not start\n");
    return r;
  }
  r.shown = first_map(x, t0, 60);
  XCloseDisplay(x);
  if (!world.wait_for_text("login _orvex", 60)) {
    fprintf(stderr, "the client did not log in:\n%s\n", world.seen.c_str());
    return r;
  }
  r.login = seconds_since(t0);
  // Settle after the login, then idle, connected.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double cpu0 = run_seconds(client.pid);
  auto t1 = clock_type::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds));
  r.idle_share = (run_seconds(client.pid) - cpu0) / seconds_since(t1);
  r.rss_kb = resident_kb(client.pid);
  return r;
}

}  // namespace

int main()
{
  int runs = getenv("VANDREL_STARTUP_RUNS") ? atoi(getenv("VANDREL_STARTUP_RUNS")) : 3;
  double idle_seconds = getenv("VANDREL_IDLE_SECONDS") ? atof(getenv("VANDREL_IDLE_SECONDS")) : 60;
  char pattern[] = "/tmp/vandrel-startup-XXXXXX";
  const char *base = mkdtemp(pattern);
  if (!base) {
    perror("mkdtemp");
    return 1;
  }
  std::string dir = base;
  bool ok = true;
  for (int i = 0; i < runs; i++) {
    result r = run(dir, i, idle_seconds);
    if (r.idle_share < 0) {
      ok = false;
      continue;
    }
    printf("run %d: window mapped %.0f ms after exec, login %.0f ms; idle connected %.3f%% of a "
           "core over %.0f s; resident %.1f MB\n",
           i + 1, r.shown * 1000, r.login * 1000, r.idle_share * 100, idle_seconds, r.rss_kb / 1024.0);
    fflush(stdout);
  }
  std::string cleanup = "rm -rf '" + dir + "'";
  if (system(cleanup.c_str()) != 0) {
  }
  printf("targets: window within 300 ms of exec on a quiet machine, idle <= 0.3%% of a core, resident <= 80 MB\n");
  return ok ? 0 : 1;
}
