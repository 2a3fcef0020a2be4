// The tick's pace end to end under Xvfb against testworld on 127.0.0.1, with
// only the event loop running (its own timer ticks; nothing calls the tick by
// hand): once logged in with nothing to do, the tick drops to its idle rate;
// with the tick stopped, text from the server still arrives, through the
// loop's wake-up on incoming data; queued output brings the full rate back.
#include <gtest/gtest.h>

#include "bitmap_font.h"
#include "color_theme.h"
#include "e2e_test_support.h"
#include "mw_test_support.h"
#include "mw_ticks.h"
#include "network_wake.h"
#include "ov_config.h"
#include "remote_server.h"
#include "server_main.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <functional>
#include <set>

class tick_pace_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(tick_pace_app);

namespace {

using namespace e2e;

// Runs the event loop alone until done() or the time is up.
bool spin(wxGUIEventLoop &loop, const std::function<bool()> &done, double seconds)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    while (loop.Pending())
      loop.Dispatch();
    wxTheApp->ProcessPendingEvents();
    if (done())
      return true;
    loop.DispatchTimeout(10);
  }
  return done();
}

// The main display's finished lines, and the number of the last one that
// reads text among the last few, or -1.
int line_count(tesk_mw *mw) { return mw_test::main_display(mw)->text_window->store.line_count(); }

int recent_line(tesk_mw *mw, const char *text)
{
  char line[256];
  for (int i = line_count(mw) - 1, n = 0; i >= 0 && n < 4; i--, n++) {
    mw_test::main_display(mw)->text_window->store.line_text(i, line, sizeof line);
    if (!strcmp(line, text))
      return i;
  }
  return -1;
}

// testworld with a scenario that begins with a login and "ready", and a main
// window logged in to it, in an event loop of the test's own.
struct window_on_world {
  world_run run;
  wxGUIEventLoop loop;
  wxEventLoopActivator activate{&loop};
  tesk_mw *mw = nullptr;

  // Runs the loop until "ready" shows; false (with why in *why) when it did not.
  bool start(const std::string &name, const std::string &steps, std::string *why)
  {
    if (!run.start(name, "tag login Tester\nline ready\n" + steps)) {
      *why = run.world.seen;
      return false;
    }
    make_start_up_looks();
    OvConfig::instance()->setup_default_config(nullptr);
    mw = show_main_window();
    if (spin(loop, [&] { return shown_text(mw).find("ready") != std::string::npos; }, 60))
      return true;
    *why = shown_text(mw) + "\nworld:\n" + run.world.seen;
    return false;
  }
};

// A timer of the test's own in the window's event loop.
struct probe_timer : wxTimer {
  std::function<void()> on_time;
  void Notify() override { on_time(); }
};

}  // namespace

TEST(TickPaceEndToEnd, IdleTickSlowsAndIncomingTextWakesTheLoop)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  window_on_world w;
  std::string why;
  // The answer waits a little, so that it comes after the test's own pass.
  ASSERT_TRUE(w.start("pace", "wait ping1*\npause 300\nline pong one\nwait quit*\n", &why)) << why;
  world_run &run = w.run;
  wxGUIEventLoop &loop = w.loop;
  tesk_mw *mw = w.mw;
  // Logged in, nothing waiting: the tick drops to its idle rate.
  ASSERT_TRUE(spin(loop, [&] { return mw->tick_timer.GetInterval() == TESK_IDLE_TICK_MS; }, 30));
  EXPECT_EQ(tesk_network_wake_count(), 1);

  // The tick stopped: a pass of the test's own sends the line, and the answer
  // comes in through the wake-up alone.
  mw->tick_timer.Stop();
  mw->session->write_line("ping1");
  mw->session->flush_output();
  ASSERT_TRUE(spin(
      loop,
      [&] {
        if (run.saw("client: ping1"))
          return true;
        tesk_server_main_loop_iteration();
        return false;
      },
      30));
  ASSERT_TRUE(spin(loop, [&] { return shown_text(mw).find("pong one") != std::string::npos; }, 30))
      << shown_text(mw);
  EXPECT_FALSE(mw->tick_timer.IsRunning()) << "a wake-up leaves a stopped tick alone";

  // Output waiting for the tick brings back its full rate.
  mw->tick_timer.Start(TESK_IDLE_TICK_MS);
  mw->session->write_line("quit");
  mw->pace_tick();
  EXPECT_EQ(mw->tick_timer.GetInterval(), TESK_TICK_MS);
  ASSERT_TRUE(spin(loop, [&] { return w.run.saw("client: quit"); }, 30)) << w.run.world.seen;
  mw_test::destroy_window(mw);
}

// Compressed frames that inflate to millions of empty lines, a few kilobytes
// on the wire that one read takes whole: the event loop comes back between
// the passes that work them off (a timer in it sees the display part-way
// several times), and every line arrives, in order, between the lines around
// them.
TEST(TickPaceEndToEnd, CompressedFloodLeavesTheLoopRunning)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  const int frames = 40, lines = frames * 65528;
  window_on_world w;
  std::string why;
  ASSERT_TRUE(w.start("newlines", "wait go*\nnewlines " + std::to_string(frames) + "\nline after\nwait quit*\n", &why))
      << why;
  wxGUIEventLoop &loop = w.loop;
  tesk_mw *mw = w.mw;
  int ready = recent_line(mw, "ready");
  std::set<int> part_way;
  probe_timer probe;
  probe.on_time = [&] {
    int n = line_count(mw) - ready - 1;
    if (n > 0 && n < lines)
      part_way.insert(n);
  };
  probe.Start(5);
  mw->session->write_line("go");
  mw->session->flush_output();
  ASSERT_TRUE(spin(loop, [&] { return recent_line(mw, "after") >= 0; }, 120)) << line_count(mw) - ready << " lines";
  probe.Stop();
  EXPECT_EQ(recent_line(mw, "after") - ready - 1, lines);
  EXPECT_GE(part_way.size(), 3u);

  mw->session->write_line("quit");
  mw->session->flush_output();
  ASSERT_TRUE(spin(loop, [&] { return w.run.saw("client: quit"); }, 30)) << w.run.world.seen;
  mw_test::destroy_window(mw);
}
