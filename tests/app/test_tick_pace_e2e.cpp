// The tick's pace end to end under Xvfb against testworld on 127.0.0.1, with
// only the event loop running (its own timer ticks; nothing calls the tick by
// hand): once logged in with nothing to do, the tick drops to its idle rate;
// with the tick stopped, text from the server still arrives, through the
// loop's wake-up on incoming data; queued output brings the full rate back.
#include <gtest/gtest.h>

#include "bitmap_font.h"
#include "color_theme.h"
#include "e2e_test_support.h"
#include "mw_ticks.h"
#include "network_wake.h"
#include "ov_config.h"
#include "remote_server.h"
#include "server_main.h"

#include <wx/app.h>
#include <wx/evtloop.h>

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

}  // namespace

TEST(TickPaceEndToEnd, IdleTickSlowsAndIncomingTextWakesTheLoop)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  world_run run;
  // The answer waits a little, so that it comes after the test's own pass.
  ASSERT_TRUE(run.start("pace", "tag login Tester\nline ready\nwait ping1*\npause 300\nline pong one\n"
                                "wait quit*\n"))
      << run.world.seen;
  make_start_up_looks();
  OvConfig::instance()->setup_default_config(nullptr);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = show_main_window();
  ASSERT_TRUE(spin(loop, [&] { return shown_text(mw).find("ready") != std::string::npos; }, 60))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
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
  ASSERT_TRUE(spin(loop, [&] { return run.saw("client: quit"); }, 30)) << run.world.seen;
  mw_test::destroy_window(mw);
}
