// The gate between the tick and the toolkit's idle pass (see idle_gate.h).
#include "idle_gate.h"

int tesk_idle_gate::wake_up(int work_waiting)
{
  if (!tick_ended.exchange(0))
    return 1;
  if (work_waiting)
    return 1;
  if (++ticks_without_pass >= TESK_IDLE_PASS_TICKS)
    return 1;
  return 0;
}

tesk_idle_gate &tesk_idle_gate_instance()
{
  static tesk_idle_gate gate;
  return gate;
}

void tesk_tick_timer::Notify()
{
  wxTimer::Notify();
  tesk_idle_gate_instance().tick_done();
}
