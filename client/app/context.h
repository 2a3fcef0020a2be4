// tesk_context: what the tables' rows, the frame's adapters and the panes
// may reach of the main window, and nothing else of it. The panes by name
// (panes.h; every one is there for the window's whole life), the game
// session, the settings read-only, and the wings that are no pane. The main
// window owns the parts and hands out one context.
#pragma once

#include "pane.h"

struct tesk_panes;
class tesk_settings_view;
class tesk_menus;
class tesk_fonts;
class tesk_help_texts;
class tesk_quit_dialogs;
class tesk_text_routing;
class wxWindow;

// The game session and the window around the panes, as the rows, the
// confirmation dialogs and the help texts use them: the small interfaces the
// panes are handed (pane.h), and what only these callers ask.
struct tesk_session : public tesk_login_view,
                      public tesk_line_sink,
                      public tesk_pane_upkeep,
                      public tesk_line_commands {
  virtual int is_connected() = 0;
  // Queued for the server as it is.
  virtual void send_line(const char *text) = 0;
  // 0: the configured port.
  virtual void connect(int port) = 0;
  virtual void disconnect(const char *reason) = 0;
  // The ping word, while logged in.
  virtual void send_ping() = 0;
  // Starts, or restarts, the shutdown countdown.
  virtual void system_shutdown_handler() = 0;
  // The "login" and "event" tags.
  virtual void tag_login(const char *name, const char *data) = 0;
  virtual void tag_event(const char *name, const char *data) = 0;
};

// What the main window owns beside its panes.
struct tesk_wings {
  wxWindow &frame;  // the main window: the parent of the dialogs rows raise
  tesk_menus &menus;
  tesk_fonts &fonts;
  tesk_help_texts &help;
  tesk_quit_dialogs &dialogs;
  tesk_text_routing &stream;
};

struct tesk_context {
  tesk_panes &panes;
  tesk_session &session;
  const tesk_settings_view &settings;
  tesk_wings &wings;
};
