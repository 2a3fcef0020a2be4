// The main display pane: the large scrolling display of the game text
// ("main display"). It owns the display and the host the display asks. The
// frame's text routing writes game text into it while no popup or channel
// takes it; the client's own messages reach it as tesk_client_messages; the
// other panes page, lock and unlock it as a tesk_scrollback and embed the
// group display and the docked automap in its text area as a
// tesk_display_embedding.
#pragma once

#include "pane.h"

class tesk_ansi_display;
class tesk_display_host;
class tesk_main_display;
class tesk_main_display_host;

// What the main display pane asks of the frame's text routing.
struct tesk_message_stream {
  virtual ~tesk_message_stream() = default;
  // A client message starts: a tagged block being received is dropped and
  // both tag names are emptied.
  virtual void client_message_begins() = 0;
};

struct main_display_pane_needs {
  const tesk_login_view &login;
  // What every text display asks of the window (focus, the scroll-lock icon,
  // web addresses, pasting); the display's host, as on every display.
  tesk_display_host &common;
  tesk_message_stream &stream;
  const tesk_settings_view &settings;  // the scroll bar and the docked panels' switches
};

class main_display_pane : public tesk_pane,
                          public tesk_placed_pane,
                          public tesk_font_pane,
                          public tesk_option_pane,
                          public tesk_client_messages,
                          public tesk_ansi_scrollback,
                          public tesk_display_embedding {
 public:
  explicit main_display_pane(const main_display_pane_needs &needs);
  ~main_display_pane() override;

  void create(wxWindow *parent) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void option_changed(int option) override;

  // The client's own messages (tesk_client_messages).
  void begin_message() override;
  void print(const char *text) override;
  void reset_colors() override;
  void set_colors(int first, int second) override;
  void refresh() override;

  // The text area the panels dock in (tesk_display_embedding).
  wxWindow *text_area() override;
  void embed_group(class tesk_group_display *group) override;
  void embed_automap(class tesk_automap_window *map) override;

  // The text stream's side: where plain game text goes while no popup or
  // channel takes it, and the batches around which the display redraws once.
  tesk_ansi_display *text_target() const;
  void text_begin();
  void text_end();
  // Diverted channel text the main display shows too.
  void show_game_text(const char *text, int length);
  // The tick's wait for the rest of a line.
  int has_partial_line() const;
  void flush_partial_line();

  // Emptied ("Clear Scrollback", "//clear"), filled with test lines
  // ("//debugfill"), flashed (the server's "main_window flash").
  void clear();
  void debug_fill();
  void flash();
  // Writes the scrollback to path as HTML or plain text; 1 when written.
  int save_log(const char *path, int html);

  // The widget, for looking at it (tests).
  tesk_main_display *display() const { return main; }

 protected:
  // Paging, scroll lock and the selection (tesk_ansi_scrollback) are the
  // display's own.
  tesk_ansi_display *scrolled_display() override;

 private:
  const tesk_login_view &login;
  tesk_display_host &common;
  tesk_message_stream &stream;
  const tesk_settings_view &settings;
  tesk_main_display_host *host = nullptr;
  tesk_main_display *main = nullptr;
};
