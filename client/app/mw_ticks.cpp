// The tick sequencer: the order of the tick's steps, its pace, the network
// wake's pass and the shutdown countdown, over the steps' interface.
#include "mw_ticks.h"

int tesk_run_tick(tesk_tick_steps &steps, tesk_tick_counters &counters)
{
  if (counters.in_tick)
    return 0;
  if (!steps.constructed()) {
    steps.not_constructed();
    return 1;
  }
  counters.in_tick = 1;
  if (steps.focus_pending())
    steps.transfer_focus();
  steps.poll_connection();
  steps.network_pass();
  steps.animate(TESK_TICK_MS);
  if (steps.status_report_wanted())
    steps.send_client_status();
  if (steps.text_queued())
    steps.show_queued_text();
  if (steps.url_pending())
    steps.open_pending_url();
  if (steps.has_partial_line()) {
    counters.partial_line_ticks++;
    if (counters.partial_line_ticks > TESK_PARTIAL_LINE_TICKS) {
      steps.flush_partial_line();
      counters.partial_line_ticks = 0;
    }
  } else {
    counters.partial_line_ticks = 0;
  }
  if (counters.shutdown_countdown > 0) {
    counters.shutdown_countdown--;
    if (counters.shutdown_countdown == 0) {
      counters.in_tick = 0;
      steps.exit_forced();
      return 1;
    }
  }
  if (counters.shutdown_countdown == 1)
    steps.requested_exit();
  counters.in_tick = 0;
  return 1;
}

int tesk_tick_period(tesk_tick_steps &steps, const tesk_tick_counters &counters, int busy)
{
  if (busy || counters.shutdown_countdown > 0 || !steps.constructed())
    return TESK_TICK_MS;
  if (steps.focus_pending() || steps.status_report_wanted() || steps.text_queued() || steps.url_pending() ||
      steps.has_partial_line())
    return TESK_TICK_MS;
  return TESK_IDLE_TICK_MS;
}

int tesk_run_network_wake(tesk_tick_steps &steps, tesk_tick_counters &counters)
{
  if (counters.in_tick || !steps.constructed())
    return 0;
  counters.in_tick = 1;
  steps.network_pass();
  // A login in this pass makes the status report due: it goes now, as it
  // would in a tick, before anything the player does next.
  if (steps.status_report_wanted())
    steps.send_client_status();
  counters.in_tick = 0;
  return 1;
}

void tesk_start_shutdown_countdown(tesk_tick_counters &counters) { counters.shutdown_countdown = TESK_SHUTDOWN_TICKS; }

int tesk_close_is_immediate(const tesk_tick_counters &counters, int can_veto)
{
  return !can_veto || counters.shutdown_countdown == 1;
}
