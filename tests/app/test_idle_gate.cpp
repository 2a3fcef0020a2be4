// The gate between the tick and the toolkit's idle pass: which wake-up
// requests go through, and, on a real event loop with the tick timer, that the
// passes a tick needs still come (a window destroyed from a tick goes away)
// while most ticks get none.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>

#include "app.h"
#include "idle_gate.h"

namespace {

// Events: 't' the tick ended and makes its own request, 'T' the same while
// queued events or deletions wait, 'm' the tick ended (its request not yet
// made), 'r' a request from anything else, 'p' an idle pass ran for some other
// cause. Each request gives '1' when it goes through (and its pass runs), '0'
// when it is held back.
std::string run_gate(const char *events)
{
  tesk_idle_gate gate;
  std::string out;
  for (const char *e = events; *e; e++) {
    if (*e == 't' || *e == 'T' || *e == 'm')
      gate.tick_done();
    if (*e == 'p')
      gate.pass_ran();
    else if (*e != 'm' && gate.wake_up(*e == 'T')) {
      out += '1';
      gate.pass_ran();
    } else if (*e != 'm') {
      out += '0';
    }
  }
  return out;
}

TEST(IdleGate, WhichRequestsGoThrough)
{
  const struct {
    const char *name, *events, *expected;
  } cases[] = {
      {"other requests always go through", "rrr", "111"},
      {"ticks get a pass every tenth tick", "tttttttttttt", "000000000100"},
      {"a pass from elsewhere starts the count again", "tttttpttttttttttt", "00000" "00000000010"},
      {"waiting work lets the tick's request through", "ttTtt", "00100"},
      {"the tick's mark goes with the next request", "mrr", "01"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(run_gate(c.events), c.expected) << c.name;
}

// The application object with the gate, without the client's start-up.
class gate_test_app : public tesk_app {
 public:
  bool OnInit() override { return true; }
  int OnExit() override { return 0; }
  bool ProcessIdle() override
  {
    passes++;
    return tesk_app::ProcessIdle();
  }
  int passes = 0;
};

// A frame whose tick timer destroys a second window at the fifth tick.
struct ticking_frame : wxFrame {
  ticking_frame() : wxFrame(nullptr, wxID_ANY, "ticks"), timer(this, 112)
  {
    Bind(wxEVT_TIMER, &ticking_frame::on_tick, this);
  }
  void on_tick(wxTimerEvent &)
  {
    ticks++;
    if (ticks == 5 && doomed)
      doomed->Destroy();
  }
  tesk_tick_timer timer;
  wxFrame *doomed = nullptr;
  int ticks = 0;
};

struct doomed_frame : wxFrame {
  explicit doomed_frame(bool *gone) : wxFrame(nullptr, wxID_ANY, "doomed"), gone(gone) {}
  ~doomed_frame() override { *gone = true; }
  bool *gone;
};

TEST(IdleGate, TicksOnARealLoop)
{
  gate_test_app *app = dynamic_cast<gate_test_app *>(wxTheApp);
  ASSERT_NE(app, nullptr);
  bool gone = false;
  ticking_frame *frame = new ticking_frame;
  frame->doomed = new doomed_frame(&gone);
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  // Settle whatever creating the windows asked for.
  for (int i = 0; i < 50 && loop.Pending(); i++)
    loop.Dispatch();
  frame->timer.Start(20);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The window destroyed inside a tick is deleted by an idle pass.
  while (!gone && std::chrono::steady_clock::now() < deadline)
    loop.Dispatch();
  EXPECT_TRUE(gone);
  // Then a hundred ticks: passes still come, but far fewer than ticks.
  int ticks0 = frame->ticks, passes0 = app->passes;
  while (frame->ticks - ticks0 < 100 && std::chrono::steady_clock::now() < deadline)
    loop.Dispatch();
  int ticks = frame->ticks - ticks0, passes = app->passes - passes0;
  EXPECT_EQ(ticks, 100);
  // Every tenth tick lets a pass through; a busy machine may run late ones
  // together.
  EXPECT_GE(passes, ticks / (2 * TESK_IDLE_PASS_TICKS));
  EXPECT_LT(passes, ticks / 2);
  frame->timer.Stop();
  frame->Destroy();
  for (int i = 0; i < 50 && loop.Pending(); i++)
    loop.Dispatch();
  app->ProcessIdle();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(gate_test_app);
