// The popup pane: the popup windows the server defines, the row of buttons
// that toggle them, their host and the "&Popups" menu's items for them; the
// "window_create" tag makes one, Control and a digit toggles one, and a
// disconnect destroys them all. The "divert" and "append" tags point the
// text stream's target at a popup's display, "undivert" and "unappend" back at
// the main display.
#pragma once

#include <memory>

#include "button_host.h"
#include "pane.h"
#include "pane_channels.h"

class tesk_ansi_display;
class tesk_popup_button;
class tesk_popup_manager;
class tesk_display_host;
struct tesk_popup_host;

// Where the text stream sends plain game text: the main display, or the
// popup display a "divert" or "append" named.
struct tesk_text_target {
  virtual ~tesk_text_target() = default;
  // Null only before the main display exists.
  virtual tesk_ansi_display *text_target() const = 0;
  virtual void send_text_to(tesk_ansi_display *display) = 0;
  virtual void send_text_to_main() = 0;
};

struct popup_pane_needs {
  tesk_line_sink &lines;
  tesk_scrollback &main;
  tesk_client_messages &messages;  // "no popup by that name"
  tesk_text_target &target;
  const tesk_login_view &login;
  tesk_channel_routing &routing;
  tesk_display_host *display_host;
  const tesk_settings_view &settings;  // the buttons' switch and the saved places
  tesk_settings_edit &edits;           // a popup's place saved
};

class popup_pane : public tesk_pane,
                   public tesk_measured_pane,
                   public tesk_placed_pane,
                   public tesk_font_pane,
                   public tesk_themed_pane,
                   public tesk_disconnect_pane,
                   public tesk_exit_pane {
 public:
  explicit popup_pane(const popup_pane_needs &needs);
  ~popup_pane() override;

  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void theme_changed(int theme) override;
  void disconnected() override;
  void exiting() override;

  void tag_window_create(const char *name, const char *data);
  // "divert" empties the named popup and holds its updates, "append" adds to
  // it; a name no popup has sends the text to the main display, which says so.
  void tag_divert(const char *name, const char *data);
  void tag_append(const char *name, const char *data);
  // Back to the main display: "undivert" shows the diverted text from where
  // the popup's scroll bar was, "unappend" from its end.
  void tag_undivert(const char *name, const char *data);
  void tag_unappend(const char *name, const char *data);
  // Null when no popup has that name.
  tesk_ansi_display *find_display(const char *name);
  // Every popup goes; text goes to the main display again.
  void close_all();
  void save_positions();
  void flash_buttons();
  // Control and a digit: the n-th popup, only while playing.
  void toggle_nth(int n);
  // An item of the "&Popups" menu was chosen.
  void menu_command(int id);

  // The widget and the menu's items, for looking at them (tests).
  tesk_popup_manager *manager() const { return popups; }
  int menu_count() const { return menu_items; }

  // What the popups ask of the window's menu bar.
  void add_menu_item(tesk_popup_button *button);
  void reset_menu();
  void check_menu_item(const char *label, int flag);

 private:
  tesk_ansi_display *send_text_to(const char *name);
  void no_popup_by_that_name();

  popup_pane_needs needs;
  wxWindow *frame = nullptr;
  app_button_host button_host;  // installed on every popup button
  std::unique_ptr<tesk_popup_host> host;
  tesk_popup_manager *popups = nullptr;
  int menu_items = 0;                        // popup items in the "&Popups" menu
  tesk_popup_button *menu_buttons[16] = {};  // by item, ids 94 on
};
