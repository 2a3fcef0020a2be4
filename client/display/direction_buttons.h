// The direction pad: eleven command buttons for walking. The server enables
// it and highlights the directions that have exits ("dirs").
#pragma once

#include "button_panels.h"
#include "layout_group.h"

class tesk_command_button;
struct tesk_button_host;

class tesk_direction_buttons : public tesk_layout_group {
 public:
  tesk_direction_buttons(wxWindow *owner_window, tesk_button_host *host);

  // Labels and commands from the table, "Out" highlighted, all disabled.
  void setup_labels();
  void enable_all();
  void disable_all();
  // Highlights each direction whose exit bit is set; "Out" is left alone.
  void set_exits(unsigned mask);

  void show(bool visible) override;
  void layout(int x, int y, int width, int height) override;
  void refresh() override;
  int get_width() const { return TESK_PAD_WIDTH; }
  int get_height() const { return TESK_PAD_HEIGHT; }

  tesk_command_button *buttons[TESK_PAD_BUTTONS];  // children of the owner window
};
