// The input line pane: the input window ("main input window") with its line
// editor and the host it calls up through. What the player types goes to
// the frame's input-line processor; the main and the current channel
// display come as scrollbacks.
#pragma once

#include <string>

#include "button_host.h"
#include "pane.h"

class tesk_input_window;

struct input_line_pane_needs {
  tesk_line_sink &lines;
  const tesk_login_view &login;
  tesk_scrollback &main;
  tesk_scrollback &channel;
  tesk_line_commands &commands;  // break, suspend and the Control table
  const tesk_settings_view &settings;  // the editor's options and the line's height
};

class input_line_pane : public tesk_pane,
                        public tesk_measured_pane,
                        public tesk_placed_pane,
                        public tesk_font_pane,
                        public tesk_login_pane,
                        public tesk_disconnect_pane {
 public:
  explicit input_line_pane(const input_line_pane_needs &needs);

  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void logged_in() override;
  void disconnected() override;

  void focus();
  // 0 before login, 1 while creating a character, 2 while playing.
  void history_bank(int bank);
  // A password prompt hides what is typed (1) or shows it again (0).
  void hide_input(int hidden);
  int input_hidden();
  std::string history_listing();
  void paste_clipboard();
  void flash();

  // The widget, for looking at it (tests).
  tesk_input_window *window() const { return input; }

 private:
  input_line_pane_needs needs;
  tesk_input_window *input = nullptr;
};
