// Popup windows: small floating text windows the server defines by name
// ("window_create") and fills through the divert and append tags. Each popup
// is a tool frame with one text display, a square button that opens and
// closes it, and an item of the "&Popups" menu. Opening or closing tells the
// server ("ovclwindow open/close <name>"); opening also sends the popup's own
// command, always as game text. The manager owns every popup, places the
// buttons in a row and saves each window's place per character through its
// host.
#pragma once

#include "image_button.h"
#include "layout_group.h"
#include "tesk_frame.h"

class tesk_ansi_display;
class tesk_display_host;
class tesk_popup_button;

// A popup's saved place: position, client size (0 by 0 when never saved) and
// the size in characters its definition asked for.
struct tesk_popup_geometry {
  int x, y;
  int default_columns, default_rows;
  int width, height;
};

// What the popups ask of the main window.
struct tesk_popup_host {
  virtual ~tesk_popup_host() = default;
  // A line of game text from the server's own definition (a notice or the
  // popup's command): sent as it is, never run as a client command.
  virtual void send_game_text(const char *line) = 0;
  // The "&Popups" menu: an item per popup, checked while it is open.
  virtual void add_menu_item(tesk_popup_button *button) = 0;
  virtual void check_menu_item(const char *label, int checked) = 0;
  virtual void reset_menu() = 0;
  // A popup's display is going: text bound for it goes elsewhere.
  virtual void display_gone(tesk_ansi_display *display) = 0;
  // What each popup display asks of the window (links, pasting, focus).
  virtual tesk_display_host *display_host() = 0;
  // The per-character saved places, by popup name.
  virtual tesk_popup_geometry load_geometry(const char *name) = 0;
  virtual void store_geometry(const char *name, const tesk_popup_geometry &geometry) = 0;
  // Keyboard focus back to the input line.
  virtual void return_focus(wxWindow *from) = 0;
  // The screen's size as read at start-up, which an opened popup must stay on.
  virtual void screen_size(int *width, int *height) = 0;
};

class tesk_ansi_display;
class tesk_bitmap_font;
class tesk_popup_button;
class tesk_popup_manager;
struct tesk_popup_spec;

class tesk_popup_window : public tesk_frame {
 public:
  tesk_popup_window(wxWindow *parent, wxWindowID id, const wxString &title);
  ~tesk_popup_window() override;

  // Client size of columns x rows characters of the display's font.
  void set_size_in_chars(int columns, int rows);
  // The display keeps its bitmaps only while the popup is shown.
  bool Show(bool show = true) override;

  tesk_ansi_display *display;
  tesk_popup_button *controller;
  tesk_popup_host *host;  // set by the manager; may be null
  char command[401];
  // The size in characters its "window_create" asked for: Reset Window
  // Positions gives it back whichever character's places are current.
  int default_columns, default_rows;

 private:
  void OnSize(wxSizeEvent &event);
  void close_handler(wxCloseEvent &event);
  void OnIconize(wxIconizeEvent &event);
};

class tesk_popup_button : public tesk_text_button {
 public:
  tesk_popup_button(wxWindow *parent, tesk_popup_window *target);
  ~tesk_popup_button() override;

  void on_click() override;
  void toggle_state();
  void close_window();
  void unlink_window(tesk_popup_window *window);
  void change_font(tesk_bitmap_font *font);

  tesk_popup_window *target;
  tesk_popup_button *next;
  tesk_popup_host *popup_host;  // set by the manager; may be null
};

// Popups one connection may define; a "window_create" past it is dropped.
enum { TESK_POPUP_MAX = 32 };

class tesk_popup_manager : public tesk_layout_group {
 public:
  explicit tesk_popup_manager(wxWindow *owner_window);
  ~tesk_popup_manager() override;

  void show(bool visible) override;
  void layout(int x, int y, int width, int height) override;
  void refresh() override;

  void create_window(const char *text);
  tesk_ansi_display *find_display(const char *name);
  void toggle_window(int n);
  void save_positions();
  void reset_window_positions();
  void destroy_all();
  void change_font(tesk_bitmap_font *font);
  void flash_buttons();
  void refresh_all();
  // 1 when display belongs to one of the popups.
  int owns_display(const tesk_ansi_display *display);
  // The popup button by its place: 1 the newest button, then on through the
  // menu-only list; null out of range.
  tesk_popup_button *nth(int n);
  tesk_popup_button *find(const char *name);
  // Installs host on the manager and on every popup it holds (null: none).
  void set_host(tesk_popup_host *host);
  int count();

  tesk_popup_button *buttons;    // newest first
  tesk_popup_button *menu_only;  // newest first
  tesk_button_host *button_host;
  tesk_popup_host *host;
};
