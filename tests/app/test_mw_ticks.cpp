// The 20 ms tick: the order of its steps, the partial-line wait, the
// shutdown countdown and its restart, close requests at count 1, and a tick
// that starts inside another one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw_ticks.h"

namespace {

// Steps that record what ran; the flags say what is pending.
struct recording_steps : tesk_tick_steps {
  // Holds the name of every step in the order the tick called it.
  std::vector<std::string> ran;
  // Each nonzero flag makes the matching step pending. `is_constructed` starts at 1, so a tick
  // normally runs.
  int is_constructed = 1, focus = 0, status_wanted = 0, queued = 0, url = 0, partial = 0;
  // Only needed when `network_pass` starts a nested tick, which must share the same counters.
  tesk_tick_counters *counters = nullptr;
  bool nest_in_network_pass = false;
  // A value of -1 means no nested tick ran.
  int nested_result = -1;

  int constructed() override { return is_constructed; }
  void not_constructed() override { ran.push_back("not constructed"); }
  int focus_pending() override { return focus; }
  void transfer_focus() override
  {
    ran.push_back("focus");
    // Every handler clears its own flag, so the next tick sees nothing pending. This is why the
    // second tick in StepsRunInOrder runs only the three steps that run every time.
    focus = 0;
  }
  void poll_connection() override { ran.push_back("poll"); }
  void network_pass() override
  {
    ran.push_back("network");
    if (nest_in_network_pass)
      nested_result = tesk_run_tick(*this, *counters);
  }
  void animate(int ms) override { ran.push_back("animate " + std::to_string(ms)); }
  int status_report_wanted() override { return status_wanted; }
  void send_client_status() override
  {
    ran.push_back("status");
    status_wanted = 0;
  }
  int text_queued() override { return queued; }
  void show_queued_text() override
  {
    ran.push_back("text");
    queued = 0;
  }
  int url_pending() override { return url; }
  void open_pending_url() override
  {
    ran.push_back("url");
    url = 0;
  }
  int has_partial_line() override { return partial; }
  void flush_partial_line() override
  {
    ran.push_back("partial");
    partial = 0;
  }
  void exit_forced() override { ran.push_back("exit"); }
  void requested_exit() override { ran.push_back("destroy"); }
};

tesk_tick_counters fresh() { return tesk_tick_counters{0, 0, 0}; }

TEST(Ticks, StepsRunInOrder)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  s.counters = &c;
  s.focus = s.status_wanted = s.queued = s.url = 1;
  EXPECT_EQ(tesk_run_tick(s, c), 1);
  // Poll, network and animate run on every tick, with 20 ms passed to animate. The focus transfer
  // comes before them, and the status report, queued text and link follow them in that order.
  EXPECT_EQ(s.ran, (std::vector<std::string>{"focus", "poll", "network", "animate 20", "status", "text", "url"}));
  s.ran.clear();
  tesk_run_tick(s, c);
  EXPECT_EQ(s.ran, (std::vector<std::string>{"poll", "network", "animate 20"}));
}

TEST(Ticks, NothingBeforeConstruction)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  s.is_constructed = 0;
  s.focus = s.queued = 1;
  // An unconstructed tick records only "not constructed", and the countdown stays at 3.
  c.shutdown_countdown = 3;
  tesk_run_tick(s, c);
  EXPECT_EQ(s.ran, std::vector<std::string>{"not constructed"});
  EXPECT_EQ(c.shutdown_countdown, 3);
}

TEST(Ticks, PartialLineIsHandedOnAfterThreeTicks)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  s.partial = 1;
  // For the first two ticks with a partial line waiting, the line is not handed on.
  for (int i = 0; i < 2; i++) {
    tesk_run_tick(s, c);
    EXPECT_EQ(s.partial, 1) << i;
  }
  // A newline in between resets the wait.
  s.partial = 0;
  // A tick with no partial line sets the wait counter back to 0, so the next partial line needs
  // three full ticks again.
  tesk_run_tick(s, c);
  EXPECT_EQ(c.partial_line_ticks, 0);
  s.partial = 1;
  tesk_run_tick(s, c);
  tesk_run_tick(s, c);
  EXPECT_EQ(s.partial, 1);
  s.ran.clear();
  // The third tick in a row flushes the line after the unconditional steps and clears the counter.
  tesk_run_tick(s, c);
  EXPECT_EQ(s.partial, 0);
  EXPECT_EQ(s.ran.back(), "partial");
  EXPECT_EQ(c.partial_line_ticks, 0);
}

// The tick on which each of "destroy" and "exit" ran, counted from 1.
void run_countdown(recording_steps &s, tesk_tick_counters &c, int ticks, int *destroy_tick, int *exit_tick)
{
  *destroy_tick = *exit_tick = 0;
  // The loop stops after the tick that exits. A result of 0 means that step did not run within the
  // given number of ticks.
  for (int t = 1; t <= ticks; t++) {
    s.ran.clear();
    tesk_run_tick(s, c);
    for (const std::string &r : s.ran) {
      if (r == "destroy")
        *destroy_tick = t;
      if (r == "exit")
        *exit_tick = t;
    }
    if (*exit_tick)
      return;
  }
}

TEST(Ticks, CountdownDestroysOnNinthAndExitsOnTenth)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  // Counting down from 10, one per tick, the destroy request runs on the ninth tick and the exit
  // on the tenth.
  tesk_start_shutdown_countdown(c);
  EXPECT_EQ(c.shutdown_countdown, 10);
  int destroy_tick, exit_tick;
  run_countdown(s, c, 20, &destroy_tick, &exit_tick);
  EXPECT_EQ(destroy_tick, 9);
  EXPECT_EQ(exit_tick, 10);
  // The exit is the tick's last step.
  EXPECT_EQ(s.ran.back(), "exit");
}

TEST(Ticks, SecondShutdownRestartsTheCountdown)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  tesk_start_shutdown_countdown(c);
  for (int i = 0; i < 5; i++)
    tesk_run_tick(s, c);
  // A second start puts the count back to 10 after five ticks. The full nine ticks to destroy and
  // ten to exit are counted again from there.
  tesk_start_shutdown_countdown(c);
  int destroy_tick, exit_tick;
  run_countdown(s, c, 20, &destroy_tick, &exit_tick);
  EXPECT_EQ(destroy_tick, 9);
  EXPECT_EQ(exit_tick, 10);
}

TEST(Ticks, CloseAtCountOneIsImmediate)
{
  tesk_tick_counters c = fresh();
  // With no countdown the result is the inverse of the second argument. During a countdown a close
  // is immediate at count 1 but not at count 2.
  EXPECT_EQ(tesk_close_is_immediate(c, 1), 0);
  EXPECT_EQ(tesk_close_is_immediate(c, 0), 1);
  c.shutdown_countdown = 1;
  EXPECT_EQ(tesk_close_is_immediate(c, 1), 1);
  c.shutdown_countdown = 2;
  EXPECT_EQ(tesk_close_is_immediate(c, 1), 0);
}

TEST(Ticks, NestedTickDoesNothing)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  s.counters = &c;
  s.nest_in_network_pass = true;
  s.queued = 1;
  c.shutdown_countdown = 5;
  // The nested tick returns 0 and runs no step of its own. The outer tick still completes and
  // shows the queued text, and the countdown drops only once, from 5 to 4. Afterwards `in_tick` is
  // back to 0, so a later tick is not refused.
  EXPECT_EQ(tesk_run_tick(s, c), 1);
  EXPECT_EQ(s.nested_result, 0);
  EXPECT_EQ(s.ran, (std::vector<std::string>{"poll", "network", "animate 20", "text"}));
  EXPECT_EQ(c.shutdown_countdown, 4);  // counted once
  EXPECT_EQ(c.in_tick, 0);
  // The next tick runs normally.
  s.nest_in_network_pass = false;
  s.ran.clear();
  EXPECT_EQ(tesk_run_tick(s, c), 1);
  // The queued text was shown by the first tick, so only the three unconditional steps remain.
  EXPECT_EQ(s.ran.size(), 3u);
}

}  // namespace

// ---- the real main window under Xvfb ----

#include <wx/app.h>

#include <algorithm>

#include "main_display.h"
#include "mw.h"
#include "mw_test_support.h"
#include "remote_server.h"
#include "textctrl.h"

class ticks_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
// This gives wxWidgets an application object without a main of its own, so the test binary keeps
// its own main.
wxIMPLEMENT_APP_NO_MAIN(ticks_test_app);

namespace {

class MainWindowTicks : public ::testing::Test {
 protected:
  tesk_mw *mw = nullptr;
  // These tests never connect: the first tick's connect counts as done.
  void SetUp() override { mw = mw_test::make_window(false); }
  void TearDown() override { mw_test::destroy_window(mw); }
  // This calls `OnTimer` directly with an event from the window's own tick timer, so one tick runs
  // synchronously without an event loop.
  void tick()
  {
    wxTimerEvent event(mw->tick_timer);
    mw->OnTimer(event);
  }
  // This returns the session's outgoing buffer up to `used` bytes, which is exactly what is
  // waiting to be sent.
  std::string queued() { return std::string(mw->session->outgoing, (size_t)mw->session->used); }
  std::string display_text()
  {
    return mw_test::display_lines(mw);
  }
};

TEST_F(MainWindowTicks, ConstructionSetsTheWindowUp)
{
  ASSERT_NE(mw->session, nullptr);
  EXPECT_STREQ(mw->session->name, "vandrel");
  EXPECT_EQ(mw->session->port, 0);
  EXPECT_TRUE(mw->session->flags & TESK_ENTRY_OUTGOING);
  EXPECT_FALSE(mw->session->flags & TESK_ENTRY_RECONNECT);
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_pane(mw).text_target());
  EXPECT_TRUE(mw->tick_timer.IsRunning());
  // The tick fires every 20 ms, the ping every 15 s, and the autosave every 300 s.
  EXPECT_EQ(mw->timer_period(TESK_TICK_TIMER_ID), 20);
  EXPECT_EQ(mw->timer_period(TESK_PING_TIMER_ID), 15000);
  EXPECT_EQ(mw->timer_period(TESK_AUTOSAVE_TIMER_ID), 300000);
}

TEST_F(MainWindowTicks, PingOnlyWhileLoggedIn)
{
  // No ping is queued in states 0, 1 and 3. In state 2, the logged-in state, the ping queues
  // "ovping\n" and stamps the send time.
  for (int state : {0, 1, 3}) {
    mw->set_login_state(state);
    mw->send_ping();
    EXPECT_EQ(queued(), "") << state;
  }
  mw->set_login_state(2);
  mw->ping_sent_time = 0;
  mw->send_ping();
  EXPECT_EQ(queued(), "ovping\n");
  EXPECT_GT(mw->ping_sent_time, 0);
}

TEST_F(MainWindowTicks, StatusReportWaitsForLogin)
{
  // The report stays due across ticks until the login state is 2.
  mw->status_dirty = 1;
  for (int state : {0, 1, 3}) {
    mw->set_login_state(state);
    tick();
    EXPECT_EQ(mw->status_dirty, 1) << state;
  }
  // Logged in: the report is built and handed to the input-line processor
  // (which sends it only while connected; see the session tests).
  mw->set_login_state(2);
  tick();
  EXPECT_EQ(mw->status_dirty, 0);
}

TEST_F(MainWindowTicks, QueuedTextShowsAtTheNextTick)
{
  // Queued pieces are joined and appear only at the next tick, never at the time they are queued.
  mw->queue_text("first part, ");
  mw->queue_text("second part\n");
  EXPECT_EQ(display_text().find("first part, second part"), std::string::npos);
  tick();
  EXPECT_NE(display_text().find("first part, second part"), std::string::npos) << display_text();
  // Shown once: the next tick shows nothing more.
  std::string shown = display_text();
  tick();
  EXPECT_EQ(display_text(), shown);
}

TEST_F(MainWindowTicks, QueuedTextIsCutSilently)
{
  std::string big(7000, 'q');
  auto count_q = [this] {
    std::string all = display_text();
    return std::count(all.begin(), all.end(), 'q');
  };
  // Counting the q characters already shown keeps earlier text out of the sum.
  const long before = count_q();
  mw->queue_text(big.c_str());
  mw->queue_text("MORE");
  tick();
  // Of the 7000 queued characters, 5999 reach the display. "MORE", queued after them, is dropped
  // without any message.
  EXPECT_EQ(count_q() - before, 5999);
  EXPECT_EQ(display_text().find("MORE"), std::string::npos);
}

TEST_F(MainWindowTicks, LongLinkIsCut)
{
  std::string link = "http://127.0.0.1/" + std::string(2000, 'a');
  // The 2017-character link is kept as its first 1023 characters and marked due for the next tick.
  mw->open_url(link.c_str());
  EXPECT_EQ(mw->due.url, 1);
  EXPECT_EQ(std::string(mw->due.url_text), link.substr(0, 1023));
  // Clearing the due link stops a later tick from opening it.
  mw->due.url = 0;
}

TEST_F(MainWindowTicks, ShutdownHandlerStartsTheCountdown)
{
  mw->system_shutdown_handler();
  EXPECT_EQ(mw->ticks.shutdown_countdown, 10);
  tick();
  tick();
  EXPECT_EQ(mw->ticks.shutdown_countdown, 8);
  mw->system_shutdown_handler();
  EXPECT_EQ(mw->ticks.shutdown_countdown, 10);
  // Clearing the count stops the remaining countdown from destroying the window before teardown.
  mw->ticks.shutdown_countdown = 0;
}

TEST_F(MainWindowTicks, FocusTransferNeedsAWindow) { EXPECT_EQ(transfer_focus_main(nullptr), 0); }

TEST_F(MainWindowTicks, FocusTransferFromAPaneOfTheMainWindow)
{
  mw->due.focus = 0;
  // A pane inside the main window sets `due.focus`, and the next tick carries out the transfer and
  // clears the flag.
  EXPECT_EQ(transfer_focus_main(mw_test::main_display(mw)->text_window), 1);
  EXPECT_EQ(mw->due.focus, 1);
  tick();
  EXPECT_EQ(mw->due.focus, 0);
}

}  // namespace

// The tick's period: the full rate while anything waits for the tick or the
// caller reports work under way, the idle rate otherwise.
TEST(Ticks, PeriodFollowsWhatWaits)
{
  struct period_case {
    const char *what;
    // Each case changes one condition on a fresh recorder, counters and busy flag.
    void (*set)(recording_steps &, tesk_tick_counters &, int &);
    int period;
  };
  const period_case cases[] = {
      {"nothing waits", [](recording_steps &, tesk_tick_counters &, int &) {}, TESK_IDLE_TICK_MS},
      {"busy", [](recording_steps &, tesk_tick_counters &, int &busy) { busy = 1; }, TESK_TICK_MS},
      {"not constructed", [](recording_steps &s, tesk_tick_counters &, int &) { s.is_constructed = 0; }, TESK_TICK_MS},
      {"focus", [](recording_steps &s, tesk_tick_counters &, int &) { s.focus = 1; }, TESK_TICK_MS},
      {"status report", [](recording_steps &s, tesk_tick_counters &, int &) { s.status_wanted = 1; }, TESK_TICK_MS},
      {"queued text", [](recording_steps &s, tesk_tick_counters &, int &) { s.queued = 1; }, TESK_TICK_MS},
      {"web link", [](recording_steps &s, tesk_tick_counters &, int &) { s.url = 1; }, TESK_TICK_MS},
      {"partial line", [](recording_steps &s, tesk_tick_counters &, int &) { s.partial = 1; }, TESK_TICK_MS},
      {"countdown", [](recording_steps &, tesk_tick_counters &c, int &) { c.shutdown_countdown = 3; }, TESK_TICK_MS},
  };
  for (const period_case &k : cases) {
    recording_steps s;
    tesk_tick_counters c = fresh();
    int busy = 0;
    k.set(s, c, busy);
    // The period is the idle rate only when nothing is pending, the count is zero, the window is
    // constructed and the caller is not busy. Any one of these conditions alone selects the full
    // rate.
    EXPECT_EQ(tesk_tick_period(s, c, busy), k.period) << k.what;
    EXPECT_TRUE(s.ran.empty()) << k.what << ": choosing the period runs no step";
  }
}

// A network pass between ticks runs the network step (and a due status
// report, below), and nothing while
// a tick runs (a nested loop inside one of its steps) or before construction.
TEST(Ticks, NetworkWakeRunsOnlyTheNetworkPass)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  // Between ticks the wake runs only the network step and returns 1. It leaves `in_tick` at 0.
  EXPECT_EQ(tesk_run_network_wake(s, c), 1);
  EXPECT_EQ(s.ran, std::vector<std::string>{"network"});
  EXPECT_EQ(c.in_tick, 0);

  s.ran.clear();
  // While a tick is running, the wake returns 0 and runs nothing.
  c.in_tick = 1;
  EXPECT_EQ(tesk_run_network_wake(s, c), 0);
  EXPECT_TRUE(s.ran.empty());

  c.in_tick = 0;
  // Before construction the wake also returns 0. Unlike a tick, it does not record "not
  // constructed".
  s.is_constructed = 0;
  EXPECT_EQ(tesk_run_network_wake(s, c), 0);
  EXPECT_TRUE(s.ran.empty());
}

// A pass that makes the status report due (a login) sends it at once, as a
// tick would, so nothing the player does next goes out before it.
TEST(Ticks, NetworkWakeSendsADueStatusReport)
{
  recording_steps s;
  tesk_tick_counters c = fresh();
  s.status_wanted = 1;
  EXPECT_EQ(tesk_run_network_wake(s, c), 1);
  // The report is sent right after the network step, as a tick would send it.
  EXPECT_EQ(s.ran, (std::vector<std::string>{"network", "status"}));
}
