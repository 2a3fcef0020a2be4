// What every button asks of the rest of the client: the click sound, its
// command through the input-line processor, the focus back to the input line
// with the main display live again. The button panes and the popup buttons
// each install one.
#pragma once

#include "image_button.h"
#include "pane.h"

class app_button_host : public tesk_button_host {
 public:
  app_button_host(tesk_line_sink &lines, tesk_scrollback &main);
  void play_click() override;
  void run_command(const char *command, int echo, int origin) override;
  void return_focus(wxWindow *from) override;

 private:
  tesk_line_sink &lines;
  tesk_scrollback &main;
};

// What the direction pad's exits tell the automap's compass.
struct tesk_exits_sink {
  virtual ~tesk_exits_sink() = default;
  virtual void exits_changed(int mask) = 0;
};
