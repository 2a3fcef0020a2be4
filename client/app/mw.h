// tesk_mw: the client's main window. Each pane is a class (pane_<name>.h)
// that owns its widget, whose plain core lives in client/display/, and the
// host the widget calls back through; the frame owns the panes (tesk_panes,
// made in panes.cpp), the timers, the tick and the game session, and
// privately owns the wings that are no pane: the text routing the session
// hands the game text to (text_routing.h), the menu bar (menu_bar.h), the
// fonts (fonts.h), the help texts (help_texts.h), the confirmation dialogs
// (confirm_dialogs.h) and the store's listener (mw_config.cpp). Tags, menu
// items, Control keys and "//" commands reach their handler through their
// tables, whose rows run a pane's method (tesk_pane_call) or a wing's
// through the context. A new pane is its class, a member of tesk_panes made
// in panes.cpp with its needs, and its rows in the tables.
#pragma once

#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "button_host.h"
#include "confirm_dialogs.h"
#include "context.h"
#include "fixed_string.h"
#include "focus.h"
#include "fonts.h"
#include "help_texts.h"
#include "idle_gate.h"
#include "input_line.h"
#include "mw_ticks.h"
#include "pane.h"
#include "pane_automap.h"
#include "pane_input_line.h"
#include "remote_server.h"
#include "settings_edit.h"
#include "settings_view.h"
#include "tesk_frame.h"

class tesk_display_host;

// Timer ids.
enum {
  TESK_TICK_TIMER_ID = 112,
  TESK_PING_TIMER_ID = 113,
  TESK_AUTOSAVE_TIMER_ID = 114,
};

class tesk_mw : public tesk_frame,
               public tesk_session,
               public tesk_focus_home,
               public tesk_session_owner,
               public tesk_browser {
 public:
  tesk_mw(const wxString &title, const wxPoint &position, const wxSize &size);
  ~tesk_mw() override;

  // ==== Panes: every one by name, and the list the frame walks (mw_panes.cpp) ====
  // What the rows, the adapters and the tests reach: the panes, the session,
  // the settings and the wings.
  tesk_context &context() { return *ctx; }
  int current_login_state() const override { return login_state; }
  // Puts the window in a login state (TESK_LOGIN_*) without the server's
  // word, as tests need; the session sets it from the tags.
  void set_login_state(int state) { login_state = state; }

  // ==== Frame: timers, the 20 ms tick, deferred work, reports (mw.cpp, mw_ticks.cpp) ====
  tesk_tick_timer tick_timer; // id 112, every 20 ms
  tesk_tick_counters ticks;  // shutdown countdown, partial-line wait
  int status_dirty;          // the status report is due
  // What the next tick does beside its fixed steps.
  struct tick_due {
    int connect;  // the first connection; set at construction
    int focus;    // the input line takes the focus (return_focus)
    int url;      // url_text opens in the browser (open_url)
    char url_text[1024];
  } due;

  // The 20 ms tick (tests run it by hand).
  void OnTimer(wxTimerEvent &event);
  // The period in ms of the timer with that id (TESK_*_TIMER_ID); 0 for
  // another id.
  int timer_period(int id) const;
  // Sets the tick's period from what waits (tesk_tick_period) and the
  // watched descriptors from the socket world; after every tick, network
  // pass and toolkit idle pass. Nothing before construction has finished.
  void pace_tick();
  // The input line takes the focus now and again at the next tick.
  void return_focus() override;
  // Queues the ping word while logged in (also "//ping").
  void send_ping() override;
  // Starts, or restarts, the 10-tick shutdown countdown.
  void system_shutdown_handler() override;
  void send_client_status();
  void queue_text(const char *text);
  void open_url(const char *url);
  int launch_browser(const char *url) override;

  // ==== Game session: connection, login state, ping (mw_session.cpp) ====
  remote_server *session;    // null until the end of construction
  long long ping_sent_time;  // microseconds, when the last ping word was queued

  void poll_connection();
  void connect(int port) override;
  int is_connected() override;
  void send_line(const char *text) override;
  void disconnect(const char *reason) override;
  void handle_disconnected(const char *reason);
  // What the session reports (tesk_session_owner).
  void session_rx_text(const char *bytes, int length) override;
  void session_connection_status(int status, const char *reason) override;
  void session_disconnect(const char *reason) override;
  // Tags.
  void tag_login(const char *name, const char *data) override;
  void tag_event(const char *name, const char *data) override;

  // ==== Input line: the line editor, the input-line processor and the control commands (mw_input_line.cpp) ====
  // The input line takes the keyboard focus.
  void focus_input_line();
  // Every line that leaves the client: origin TESK_LINE_* (input_line.h),
  // by default the least trusted; only a typed or client line may move the
  // debug log.
  void process_input_line(const char *line, int echo, int origin = TESK_LINE_SERVER) override;
  // The Control keys the line editor hands up: 0 .. 9, + - [ ] M P, each
  // with or without Shift.
  void control_key_command(int key, int shift) override;
  // Control+C and Control+Z: sent as they are; the main display follows new text again.
  void send_break() override;
  void send_suspend() override;

  // ==== Layout: pane geometry, size events, themes (mw_layout.cpp, pane_layout.cpp) ====
  // The pure layout for the current client size (the last one while it is 0
  // by 0); 0 before there is a size.
  int compute_layout(struct tesk_pane_layout *out);
  void layout_panes();
  void apply_theme(int rebuild_background);
  // What a pane or a row asks after it changed an option: the pane layout
  // again, with repaint then a full repaint with background erase.
  void lay_out(int repaint) override;


 private:
  wxTimer autosave_timer;    // id 114, every 300 000 ms
  wxTimer ping_timer;        // id 113, every 15 000 ms
  tesk_fixed_string queued_text;  // shown at the next tick
  int text_queued;
  int constructed;           // 1 from the end of construction until the destructor
  int login_state;           // TESK_LOGIN_*

  // The event table's handlers.
  void send_ping(wxTimerEvent &event);
  void autosave_timer_handler(wxTimerEvent &event);
  void close_handler(wxCloseEvent &event);
  void focus_handler(wxFocusEvent &event);
  void erase_background_handler(wxEraseEvent &event);
  void OnResize(wxSizeEvent &event);
  void create_remote_server();
  int last_client_width = -1, last_client_height = -1;  // the last non-zero client size (mw_layout.cpp)

  class tick_steps;  // the tick's steps over this frame (mw_ticks.cpp)
  // The network pass a wake-up runs for the frame.
  static int wake_pass(void *frame);
  // Makes the panes (no widget yet).
  void make_panes();
  // Creates the input line's widgets, then the main display's: the frame's
  // first child leads the focus order.
  void create_input_line();
  // Creates the other panes in their order.
  void create_panes();
  // The wings and the context over them, once every part is made.
  void make_context();
  std::unique_ptr<tesk_text_routing> stream;  // made first: the panes it routes to hold it
  std::unique_ptr<tesk_display_host> text_display_host;  // made first: every text display asks it
  std::unique_ptr<tesk_panes> all_panes;  // made after the two above; gone before them
  tesk_settings_view settings;
  tesk_store_settings_edit settings_edits;  // the few settings panes change themselves
  std::unique_ptr<tesk_quit_dialogs> quit_dialogs;
  std::unique_ptr<tesk_help_texts> help_texts;
  std::unique_ptr<tesk_fonts> font_choice;
  std::unique_ptr<tesk_menus> menu_bar;
  std::unique_ptr<tesk_settings_listener> settings_listener;  // the store's while the window lives (mw_config.cpp)
  std::unique_ptr<tesk_wings> wings;
  std::unique_ptr<tesk_context> ctx;

  wxDECLARE_EVENT_TABLE();
};

// The window's listener to the configuration store's changes, installed on
// the store until it goes (mw_config.cpp).
std::unique_ptr<tesk_settings_listener> tesk_mw_settings_listener(tesk_mw &mw, tesk_panes &panes);

// What every text display asks of the window: focus, the scroll-lock icon,
// web addresses, pasting, the primary selection (mw_selection.cpp); panes:
// the frame's, made after the host.
std::unique_ptr<tesk_display_host> tesk_mw_display_host(tesk_mw &mw, const std::unique_ptr<tesk_panes> &panes);

// Points the colour themes at the current record's button and background themes.
void switch_configured_themes();
