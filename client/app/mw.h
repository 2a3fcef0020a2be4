// tesk_mw: the client's main window. One frame that owns the panes, the
// three timers and the game session. Its 20 ms tick (mw_ticks.cpp) moves the
// game connection, runs the network pass, animates, sends the status report,
// shows deferred text, opens deferred links and runs the shutdown countdown;
// the session operations are in mw_session.cpp.
#pragma once

#include <wx/timer.h>

#include "fixed_string.h"
#include "mw_ticks.h"
#include "tesk_frame.h"

class remote_server;
class tesk_ansi_display;
class tesk_main_display;
class tesk_mw_session_owner;
struct tesk_status_values;

// Timer ids.
enum {
  TESK_TICK_TIMER_ID = 112,
  TESK_PING_TIMER_ID = 113,
  TESK_AUTOSAVE_TIMER_ID = 114,
};

// Login state of the main window.
enum {
  TESK_LOGIN_NONE = 0,
  TESK_LOGIN_CREATING = 1,
  TESK_LOGIN_PLAYING = 2,
  TESK_LOGIN_LOGGING_OFF = 3,
};

// Incoming text-stream parser states.
enum { TESK_RX_TEXT = 1 };

class tesk_mw : public tesk_frame {
 public:
  tesk_mw(const wxString &title, const wxPoint &position, const wxSize &size);
  ~tesk_mw() override;

  // ---- incoming text-stream parser state (kept between pieces) ----
  int rx_state;                      // TESK_RX_TEXT and the parser's other states
  unsigned char rx_telnet_command;
  char rx_start_tag[65];
  char rx_end_tag[65];
  int rx_tag_length;
  char rx_tag_data[15000];
  // Puts the parser back into its text state, which drops a tagged block
  // being received; empty_names also empties both tag names.
  void rx_parser_to_text(int empty_names);

  // ---- timers, session, panes, state ----
  wxTimer tick_timer;      // id 112, every 20 ms
  wxTimer autosave_timer;  // id 114, every 300 000 ms
  wxTimer ping_timer;      // id 113, every 15 000 ms
  long long ping_sent_time;  // microseconds, when the last ping word was queued
  remote_server *session;    // null until the end of construction
  tesk_mw_session_owner *session_owner;
  tesk_main_display *main_display;
  tesk_ansi_display *current_text_target;  // the main display or a popup's display
  tesk_tick_counters ticks;                // shutdown countdown, partial-line wait
  int status_dirty;                        // the status report is due
  tesk_fixed_string queued_text;           // shown at the next tick
  int text_queued;
  int login_state;                         // TESK_LOGIN_*
  int last_client_width, last_client_height;
  int popup_menu_entry_count;
  int channel_divert;                      // 1 while a "chdiv" is in force

  // ---- timer and window events (mw_ticks.cpp) ----
  void OnTimer(wxTimerEvent &event);
  void send_ping(wxTimerEvent &event);
  void autosave_timer_handler(wxTimerEvent &event);
  void close_handler(wxCloseEvent &event);
  void focus_handler(wxFocusEvent &event);
  void erase_background_handler(wxEraseEvent &event);
  void OnResize(wxSizeEvent &event);

  // Queues the ping word while logged in (also "//ping").
  void send_ping();
  // Starts, or restarts, the 10-tick shutdown countdown.
  void system_shutdown_handler();

  // ---- reports and deferred work (mw.cpp) ----
  void send_client_status();
  void queue_text(const char *text);
  void open_url(const char *url);
  int launch_browser(const char *url);
  void begin_client_message();
  void print(const char *text);

  // ---- main display forwarding (mw.cpp) ----
  void send_break();
  void send_suspend();
  void lock_main_display();
  void lock_main_display_on_wheel();
  void unlock_main_display();
  void unlock_main_display_on_click();
  void scroll_main_up(int lines);
  void scroll_main_down(int lines);
  void page_main_up();
  void page_main_down();
  int is_main_display_live();

  // ---- game session (mw_session.cpp) ----
  void create_remote_server();
  void poll_connection();
  void connect(int port);
  int is_connected();
  void send_line(const char *text);
  void send_raw_data(const char *bytes, int length);
  void disconnect(const char *reason);
  void handle_disconnected(const char *reason);
  void socket_update_start_connection_status(int status);
  void reset_session_buffers();
  // Hands a piece of incoming game text to the text-stream parser.
  void session_rx_text(const char *bytes, int length);

  // ---- pane and configuration calls that later parts fill in; each is
  // empty or a plain fallback for now (mw_pending.cpp) ----
  void focus_input_line();
  void input_history_bank(int bank);
  void reset_hint_buttons();
  void show_offline_hint_buttons();
  void disable_direction_buttons();
  void set_fkeys_active(int active);
  void reset_status_bar();
  void reset_status_display();
  void clear_group_display();
  void reset_automap();
  void show_automap();
  void layout_panes();
  void close_all_popups();
  void save_popup_positions();
  void save_configuration();
  void start_audio_output();
  void release_audio();
  void verify_program_exit();
  void collect_status_values(tesk_status_values *values);
  const char *system_uuid();

  // Incoming text stream, tag dispatch and the input-line processor (text_stream.cpp, tag_dispatch.cpp, input_line.cpp, control_commands.cpp)
  class tesk_input_window *input_window = nullptr;  // the input line; null until created
  // Where a line comes from: only a typed or client line may move the debug log.
  enum { LINE_TYPED = 0, LINE_CLIENT = 1, LINE_SERVER = 2 };
  void socket_process_rx_text(const char *bytes, int length);
  void rx_text_begin();
  void rx_text_end();
  void rx_text_route(const char *text, int length);
  void input_echo_off();
  void input_echo_on();
  void process_tagged_data(const char *name, const char *data, int length);
  void tag_xpp(const char *data);
  void tag_hp(const char *data);
  void tag_enemyhp(const char *data);
  void tag_divert(const char *name);
  void tag_append(const char *name);
  void tag_undivert();
  void tag_unappend();
  void tag_group(const char *data);
  void tag_chdiv(const char *data);
  void tag_chudiv();
  // Popups are gone (disconnect): plain text goes to the main display again.
  void text_target_popups_destroyed();
  void process_input_line(const char *line, int echo, int origin = LINE_SERVER);
  void show_control_commands();
  void show_debug_state();
  void set_debug_level(const char *argument);
  void set_debug_filename(const char *name);
  void show_history();
  // End of the text stream, tag dispatch and input-line block.

 private:
  wxDECLARE_EVENT_TABLE();
};

// The one main window; set at the start of its construction.
extern tesk_mw *main_window;
// 1 once the main window's construction has finished.
extern int tesk_mw_constructed;
// Set by transfer_focus_main: the next tick gives the input line the focus.
extern int tesk_mw_focus_pending;
// The link that the next tick opens in the browser.
extern char tesk_mw_pending_url[1024];
extern int tesk_mw_url_pending;
// 1 once the first tick has started the first connection.
extern int tesk_mw_first_connect_done;

// Gives the keyboard focus back to the input line after a click on a pane;
// 1 when the focus was moved.
int transfer_focus_main(wxWindow *window);
