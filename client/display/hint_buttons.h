// The hint-button column: twelve command buttons whose labels and commands
// the server sets ("b#", "bclear"); only the buttons in use are shown. After a
// disconnect it offers "Connect" and "Quit".
#pragma once

#include "button_panels.h"
#include "layout_group.h"

class tesk_command_button;
struct tesk_button_host;

class tesk_hint_buttons : public tesk_layout_group {
 public:
  tesk_hint_buttons(wxWindow *owner_window, tesk_button_host *host);

  void show(bool visible) override;
  void layout(int x, int y, int width, int height) override;
  void refresh() override;
  // Every button blank, without a command and disabled.
  void reset();
  // "Connect" first and "Quit" last, both the client's own.
  void set_offline_buttons();
  // The "bN" tag.
  void setup_button(const char *tag_name, const char *body);
  // The "bclear" tag.
  void clear();
  void flash();
  int get_width() const { return TESK_HINT_WIDTH; }

  tesk_command_button *buttons[TESK_HINT_BUTTONS];  // 1 .. 12 from the top

 private:
  void restack();
};
