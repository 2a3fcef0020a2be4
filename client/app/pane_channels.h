// The channel pane: the channel window, chat channels in tabs above the main
// display. It takes the text the server diverts ("chdiv" .. "chudiv"),
// duplicates it to the main display unless the window is on without
// duplication, and shows or hides by the channel_window_enable option while
// the player is logged in (the layout decides). Its current display is a
// scrollback the input line pages, unlocks and clears the selection of.
#pragma once

#include "pane.h"

class tesk_ansi_display;
class tesk_channel_window;
class tesk_display_host;

// What the channel pane asks of the frame's text routing.
struct tesk_channel_routing {
  virtual ~tesk_channel_routing() = default;
  // Diverted text the main display shows too.
  virtual void duplicate_to_main(const char *text, int length) = 0;
  // A display is going: text bound for it goes to the main display.
  virtual void display_gone(tesk_ansi_display *display) = 0;
};

struct channel_pane_needs {
  tesk_display_host *displays;  // installed on every display the window makes
  tesk_channel_routing &routing;
  const tesk_settings_view &settings;  // the window's switch, height and duplication
};

class channel_pane : public tesk_pane,
                     public tesk_measured_pane,
                     public tesk_placed_pane,
                     public tesk_font_pane,
                     public tesk_themed_pane,
                     public tesk_option_pane,
                     public tesk_ansi_scrollback {
 public:
  explicit channel_pane(const channel_pane_needs &needs);
  ~channel_pane() override;

  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void theme_changed(int theme) override;
  void option_changed(int option) override;

  void tag_chdiv(const char *name, const char *data);
  void tag_chudiv(const char *name, const char *data);
  // Around each batch of received text: which channel displays need a refresh.
  void text_begin();
  void text_end();
  // 1 while a "chdiv" is in force: text goes to route instead.
  int diverting() const { return divert; }
  void route(const char *text, int length);
  // Every channel goes ("//cclear").
  void remove_all();

  // The widget, for looking at it (tests).
  tesk_channel_window *window() const { return channels; }

 protected:
  // Paging, scroll lock and the selection (tesk_ansi_scrollback) act on the
  // current channel's display. Without the window there is nothing to page
  // and the display counts as live.
  tesk_ansi_display *scrolled_display() override;

 private:

  tesk_display_host *displays;
  tesk_channel_routing &routing;
  const tesk_settings_view &settings;
  tesk_channel_window *channels = nullptr;
  int divert = 0;
};
