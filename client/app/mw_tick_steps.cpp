// The main window's side of the tick: its steps over the frame, the network
// wake's pass, the tick's pace, the timers, and the close and shutdown
// handlers that drive the sequencer (mw_ticks.h).
#include "mw.h"

#include "client_debug_log.h"
#include "event_queue.h"
#include "network_wake.h"
#include "ov_config.h"
#include "panes.h"
#include "process_values.h"
#include "remote_connection.h"
#include "remote_server.h"
#include "server_main.h"
#include "time_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The tick's steps over the main window.
class tesk_mw::tick_steps : public tesk_tick_steps {
 public:
  explicit tick_steps(tesk_mw *window) : mw(window) {}

  int constructed() override { return mw->constructed; }
  void not_constructed() override
  {
    TESK_DEBUG(2, "tesk_mw::OnTimer() - constructor not finished?\n");
  }
  int focus_pending() override { return mw->due.focus; }
  void transfer_focus() override
  {
    mw->focus_input_line();
    mw->due.focus = 0;
  }
  void poll_connection() override { mw->poll_connection(); }
  void network_pass() override { tesk_server_main_loop_iteration(); }
  void animate(int milliseconds) override { tesk_embedded_window::animate_all(milliseconds); }
  int status_report_wanted() override { return mw->login_state == 2 && mw->status_dirty; }
  void send_client_status() override { mw->send_client_status(); }
  int text_queued() override { return mw->text_queued; }
  void show_queued_text() override
  {
    main_display_pane &main = mw->all_panes->main;
    main.begin_message();
    main.print(mw->queued_text.text());
    main.refresh();
    mw->text_queued = 0;
    mw->queued_text.clear();
  }
  int url_pending() override { return mw->due.url; }
  void open_pending_url() override
  {
    mw->due.url = 0;
    mw->launch_browser(mw->due.url_text);
  }
  int has_partial_line() override { return mw->all_panes->main.has_partial_line(); }
  void flush_partial_line() override { mw->all_panes->main.flush_partial_line(); }
  void exit_forced() override
  {
    TESK_DEBUG(2, "tesk_mw::shutdown - exit forced.\n");
    fflush(nullptr);
    // The window is gone and the updater thread may still run: leave without
    // running static destructors under it.
    _exit(0);
  }
  void requested_exit() override
  {
    TESK_DEBUG(2, "tesk_mw::shutdown - requested exit\n");
    std::vector<tesk_exit_pane *> &panes = mw->all_panes->walk.exit;
    for (auto p = panes.rbegin(); p != panes.rend(); ++p)
      (*p)->exiting();
    save_system_config();
    mw->Destroy();
  }

 private:
  tesk_mw *mw;
};

namespace {

// 1 while the game connection needs the loop soon: lines queued, a connect
// or handshake under way, output not yet written, or a close under way.
int session_busy(remote_server *session)
{
  if (!session)
    return 0;
  if (session->used > 0)
    return 1;
  tesk_server_socket_remote_connection *s = session->socket;
  if (!s)
    return 0;
  return s->state != tesk_server_socket_writeable::state_connected || s->close_time != 0 || s->held_buffer ||
         s->manager.framer.has_outgoing_data();
}

} // namespace

int tesk_mw::wake_pass(void *frame)
{
  tesk_mw *mw = static_cast<tesk_mw *>(frame);
  if (!mw || !mw->constructed)
    return 0;
  tick_steps steps(mw);
  // What the pass shows is painted after the next tick.
  tesk_embedded_window::hold_redraws(true);
  int ran = tesk_run_network_wake(steps, mw->ticks);
  tesk_embedded_window::hold_redraws(false);
  if (ran)
    mw->pace_tick();
  return ran;
}

void tesk_mw::pace_tick()
{
  if (!constructed || ticks.in_tick)
    return;
  tick_steps steps(this);
  int busy = tesk_embedded_window::animations_running() || tesk_embedded_window::redraws_waiting() ||
             session_busy(session) || tesk_events_waiting();
  int period = tesk_tick_period(steps, ticks, busy);
  // A stopped timer stays stopped.
  if (tick_timer.IsRunning() && tick_timer.GetInterval() != period)
    tick_timer.Start(period);
  tesk_network_wake_sync(&tesk_mw::wake_pass, this);
}

void tesk_mw::OnTimer(wxTimerEvent &)
{
  tick_steps steps(this);
  int ran = tesk_run_tick(steps, ticks);
  save_config_if_due();
  if (!ran)
    return;
  tesk_embedded_window::release_redraws();
  pace_tick();
}

void tesk_mw::send_ping(wxTimerEvent &) { send_ping(); }

void tesk_mw::send_ping()
{
  if (login_state != 2)
    return;
  send_line("ovping");
  ping_sent_time = tesk_gettimeofday_useconds();
}

void tesk_mw::autosave_timer_handler(wxTimerEvent &)
{
  all_panes->popups.save_positions();
  save_system_config();
}

void tesk_mw::system_shutdown_handler()
{
  TESK_DEBUG(2, "tesk_mw system_shutdown_handler.\n");
  tesk_start_shutdown_countdown(ticks);
}

void tesk_mw::close_handler(wxCloseEvent &event)
{
  if (!tesk_close_is_immediate(ticks, event.CanVeto() ? 1 : 0)) {
    event.Veto();
    quit_dialogs->verify_program_exit();
    return;
  }
  all_panes->popups.close_all();
  save_system_config();
  tesk_server_main_shutdown();
  Destroy();
}
