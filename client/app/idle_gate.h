// The toolkit's idle pass after the 20 ms tick. The toolkit asks for an idle
// pass after every timer event; the pass walks every window for its own
// deferred work, runs queued events and deletes windows closed since. After
// most ticks there is nothing of that kind, and fifty passes a second were
// about a third of an idle client's CPU. So after a tick the request is let
// through only when events or deletions wait, or when TESK_IDLE_PASS_TICKS
// ticks went by without a pass; every other request (input, window changes,
// queued events, other timers) goes through as before.
#pragma once

#include <atomic>

#include <wx/timer.h>

enum { TESK_IDLE_PASS_TICKS = 10 };

struct tesk_idle_gate {
  std::atomic<int> tick_ended{0};  // the tick timer's own request comes next
  std::atomic<int> ticks_without_pass{0};  // requests may come from other threads

  // The tick timer's event was handled.
  void tick_done() { tick_ended.store(1); }
  // A request for an idle pass; work_waiting: queued events or windows to
  // delete. 1 when the request is to go through.
  int wake_up(int work_waiting);
  // An idle pass ran.
  void pass_ran() { ticks_without_pass.store(0); }
};

// The client's one gate, consulted by the application object.
tesk_idle_gate &tesk_idle_gate_instance();

// The tick timer: a timer that tells the gate when its event was handled.
class tesk_tick_timer : public wxTimer {
 public:
  tesk_tick_timer(wxEvtHandler *owner, int id) : wxTimer(owner, id) {}
  void Notify() override;
};
