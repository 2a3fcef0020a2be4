// tesk_input_window: the custom-drawn frame around the input line. It holds
// the line editor as its child, draws the black face with its edges (white
// and black while it flashes) and passes the keyboard focus on to the editor.
#pragma once

#include "embedded_window.h"
#include "line_edit.h"

class tesk_input_window : public tesk_embedded_window {
 public:
  tesk_input_window(wxWindow *parent, wxWindowID id, const wxString &name);
  ~tesk_input_window() override;

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  bool animation_callback(int elapsed_ms) override;
  // The 16 x 200 ms border flash.
  void flash();
  void SetFocus() override;

  // Gives the line editor its host, which the window owns from then on, and
  // (not owned) the commands its keys send, the scrollbacks it pages (the
  // main display's and the current channel display's) and the login state.
  void adopt_host(tesk_line_host *host, tesk_line_commands *commands, tesk_scrollback *main,
                  tesk_scrollback *channel, const tesk_login_view *login);

  tesk_line_edit *line_edit;
  tesk_line_host *owned_host;
};
