// The function-key row: eight keys whose texts the server sets ("bf#"); a
// click sends the key word "f01" .. "f08" while playing.
#pragma once

#include "button_panels.h"
#include "image_button.h"
#include "layout_group.h"
#include "login_view.h"

class tesk_fkey_button : public tesk_image_button {
 public:
  tesk_fkey_button(wxWindow *owner_window, int number, tesk_button_host *host);

  void setup(const char *text, int has_text);
  void reset();
  // Shows or hides the text (and the active colours); the text stays.
  void set_active(int flag);
  void on_resize(bool size_changed) override;
  void render_faces();
  void on_click() override;

  char text[401];
  char key_word[401];  // "f01" .. "f08"
  int has_text;
  int number;
  tesk_fixed_string key_label;  // "F1" .. "F8"
  tesk_fixed_string line1, line2;
  const tesk_login_view *login;  // a click sends the key word only while playing; logged out while null

 private:
  void wrap();
};

class tesk_fkey_manager : public tesk_layout_group {
 public:
  tesk_fkey_manager(wxWindow *owner_window, tesk_button_host *host);

  void show(bool visible) override;
  void layout(int x, int y, int width, int height) override;
  void refresh() override;
  void set_active(int flag);
  // The login state every key reads.
  void set_login(const tesk_login_view *login);
  // The "bfN" tag.
  void setup_button(const char *tag_name, const char *body);
  int get_width(int row_height) const { return tesk_fkey_row_width(row_height); }

  tesk_fkey_button *buttons[TESK_FKEY_BUTTONS];
};
