// The main window's 20 ms tick as a plain sequencer: the order of its steps,
// the partial-line wait and the shutdown countdown, over an interface of step
// actions. The main window supplies the real steps; tests supply recording
// ones, so the order and the countdown are checked without a display.
#pragma once

// Counters the tick keeps between calls.
struct tesk_tick_counters {
  int shutdown_countdown;  // 0 when no shutdown is under way
  int partial_line_ticks;  // ticks an unterminated line has waited
  int in_tick;             // set while a tick runs
};

enum {
  TESK_SHUTDOWN_TICKS = 10,     // a countdown starts here
  TESK_PARTIAL_LINE_TICKS = 2,  // an unterminated line is handed on after more ticks than this
  TESK_TICK_MS = 20,
  TESK_IDLE_TICK_MS = 250,  // the tick's period while nothing waits for it
};

// The steps of one tick, in the order they run.
class tesk_tick_steps {
 public:
  virtual ~tesk_tick_steps() {}
  virtual int constructed() = 0;
  virtual void not_constructed() = 0;  // logs the early tick
  virtual int focus_pending() = 0;
  virtual void transfer_focus() = 0;   // gives the input line the focus, clears the flag
  virtual void poll_connection() = 0;
  virtual void network_pass() = 0;
  virtual void animate(int milliseconds) = 0;
  virtual int status_report_wanted() = 0;  // logged in and the report is due
  virtual void send_client_status() = 0;
  virtual int text_queued() = 0;
  virtual void show_queued_text() = 0;
  virtual int url_pending() = 0;
  virtual void open_pending_url() = 0;  // clears the flag, then launches the browser
  virtual int has_partial_line() = 0;
  virtual void flush_partial_line() = 0;
  virtual void exit_forced() = 0;       // the countdown ran out: ends the process
  virtual void requested_exit() = 0;    // release audio, close popups, save, destroy the frame
};

// Runs one tick. A tick that starts while another is still running (a nested
// event loop inside a step) does nothing and returns 0; else 1.
int tesk_run_tick(tesk_tick_steps &steps, tesk_tick_counters &counters);

// The tick timer's period after a tick or a network pass: TESK_TICK_MS while
// the tick has work waiting (construction not finished, the focus, a status
// report, queued text, a web link, a partial line, a shutdown countdown) or
// busy is set (an animation, output or a connection under way, a timed
// event); else TESK_IDLE_TICK_MS, so that an idle client does not wake fifty
// times a second. The network library's once-a-second work still comes
// within a quarter of a second of its second.
int tesk_tick_period(tesk_tick_steps &steps, const tesk_tick_counters &counters, int busy);

// A network pass between ticks, when incoming data woke the loop: the steps'
// network pass alone, unless a tick or another pass is running (a nested
// event loop inside a step); 1 when it ran, else 0.
int tesk_run_network_wake(tesk_tick_steps &steps, tesk_tick_counters &counters);

// Starts (or restarts) the shutdown countdown.
void tesk_start_shutdown_countdown(tesk_tick_counters &counters);

// 1 when a close request must be carried out at once: it cannot be refused,
// or it arrives while the countdown stands at exactly 1.
int tesk_close_is_immediate(const tesk_tick_counters &counters, int can_veto);
