// Shared by the end-to-end tests that run testworld and a real main window:
// a private X server, testworld on 127.0.0.1, the client's own binary path,
// the main display's text, and the event loop driven together with the
// 20 ms tick.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app.h"
#include "app_process_support.h"
#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_wx.h"
#include "child_process.h"
#include "color_theme.h"
#include "embedded_window.h"
#include "main_display.h"
#include "mw.h"
#include "mw_test_support.h"
#include "net_settings.h"
#include "session_test_support.h"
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

// The path of a program on PATH, or an empty text.
inline std::string on_path(const std::string &name)
{
  const char *path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos)
      end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = end + 1;
  }
  return std::string();
}

// Starts openbox (which scripts/deps.sh installs) on the X server that d is
// open on, and waits up to 30 s until it has claimed the screen; false when it
// is missing or did not.
inline bool start_window_manager(process *manager, app_process::xlib &x, Display *d)
{
  std::string openbox = on_path("openbox");
  if (openbox.empty() || !start(manager, {openbox, "--sm-disable"}, {}, false))
    return false;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  unsigned long check = 0;
  while (app_process::property_values(x, d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", &check, 1) != 1) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// True in the copy of a test program that run_on_private_x started.
inline bool on_private_x() { return getenv("VANDREL_E2E_PRIVATE_X") != nullptr; }

// Runs the current test again in a copy of this program on an X server of
// its own, so that its windows neither cover nor are covered by those of
// tests running at the same time; the copy's failures fail this test. The
// copy's terminal output goes to *output when given.
inline void run_on_private_x(double seconds = 180, std::string *output = nullptr)
{
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  process x;
  std::string display = start_private_x(&x);
  if (display.empty() && getenv("DISPLAY"))
    display = getenv("DISPLAY");
  process copy;
  ASSERT_TRUE(start(&copy, {self_path(), "--gtest_filter=" + filter}, {"DISPLAY=" + display, "VANDREL_E2E_PRIVATE_X=1"}));
  int status = copy.wait_exit(seconds);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << " of the copy on " << display << ":\n" << copy.seen;
  if (output)
    *output = copy.seen;
}

inline std::string shown_text(tesk_mw *mw)
{
  std::string all = mw_test::display_lines(mw, "\n");
  if (mw_test::main_display(mw)->line_length > 0)
    all.append(mw_test::main_display(mw)->line_buffer, (size_t)mw_test::main_display(mw)->line_length);
  return all;
}

// A main window at the client's start-up size, shown and laid out.
inline tesk_mw *show_main_window()
{
  tesk_mw *mw = new tesk_mw("Vandrel", wxPoint(0, 0), wxSize(984, 728));
  mw->Show();
  mw->layout_panes();
  return mw;
}

// Runs the event loop and the 20 ms tick until done() or the time is up;
// *ticks, when given, counts the ticks run.
inline bool run_until(wxGUIEventLoop &loop, tesk_mw *mw, const std::function<bool()> &done, double seconds,
                      long *ticks = nullptr)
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
      if (ticks)
        (*ticks)++;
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

// The colour themes and the fonts as the application makes them at start-up,
// before any configuration is read.
inline void make_start_up_looks()
{
  create_color_themes();
  switch_color_themes();
  create_start_up_fonts();
}

// A run against testworld: HOME in a fresh temporary directory, testworld
// on 127.0.0.1 with a scenario, and the client pointed at it over TLS.
struct world_run {
  session_test::temp_dir dir;
  process world;
  int port = 0;

  // False when something could not start (world.seen tells more).
  bool start(const std::string &name, const std::string &scenario)
  {
    if (dir.path.empty())
      return false;
    setenv("HOME", dir.path.c_str(), 1);
    std::string path = dir.path + "/" + name + ".scenario", ca = dir.path + "/ca.pem";
    if (!session_test::write_file(path, scenario))
      return false;
    port = start_world(&world, path, ca);
    return port > 0 && point_client_at(port, ca.c_str());
  }

  // Stops testworld and removes the directory now, for a test whose
  // process ends without running destructors.
  void finish()
  {
    world.stop();
    if (!dir.path.empty())
      (void)system(("rm -rf '" + dir.path + "'").c_str());
    dir.path.clear();
  }

  // Whether testworld has printed text (a line the client sent is "client: LINE\n").
  bool saw(const std::string &text)
  {
    world.read_some();
    return world.seen.find(text) != std::string::npos;
  }
};

// Where screenshots go: VANDREL_ARTIFACT_DIR, or test-artifacts in the
// build directory; made when missing.
inline std::string artifact_path(const std::string &name)
{
  std::string dir = getenv("VANDREL_ARTIFACT_DIR") ? getenv("VANDREL_ARTIFACT_DIR")
                                                   : app_process::binary_dir() + "/test-artifacts";
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

// Draws w's self-drawn windows and those of its shown children (top-level
// windows left out) into shot, w's client origin at origin.
inline void paint_into(wxWindow *w, tesk_bitmap *shot, wxPoint origin)
{
  if (!w->IsShown())
    return;
  if (tesk_embedded_window *e = dynamic_cast<tesk_embedded_window *>(w)) {
    e->render(e->backing);
    shot->DrawBitmapIgnoreAlpha(e->backing, origin.x, origin.y);
  }
  for (wxWindow *child : w->GetChildren())
    if (!child->IsTopLevel())
      paint_into(child, shot, origin + child->GetPosition());
}

// Saves the picture of area (in root's client coordinates) as the windows
// paint themselves, whatever covers them on the shared X display; true
// when the file was written.
inline bool save_picture(wxWindow *root, const wxRect &area, const std::string &name)
{
  if (area.width <= 0 || area.height <= 0)
    return false;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  tesk_bitmap shot(area.width, area.height);
  paint_into(root, &shot, wxPoint(-area.x, -area.y));
  std::string path = artifact_path(name);
  struct stat st;
  return tesk_bitmap_to_image(shot).SaveFile(path, wxBITMAP_TYPE_PNG) && stat(path.c_str(), &st) == 0 &&
         st.st_size > 0;
}

// The bytes of a scenario "tag" or "send" line for text: line feeds and
// backslashes escaped.
inline std::string scenario_escape(const std::string &text)
{
  std::string out;
  for (char c : text)
    out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

// Sends a left click (press and release) to a window as the mouse would.
inline void left_click(wxWindow *w, wxPoint at = wxPoint(3, 3))
{
  for (wxEventType type : {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
  }
}

}  // namespace e2e
