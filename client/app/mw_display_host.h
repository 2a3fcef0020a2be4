// What every text display asks of the main window: focus back to the input
// line, the scroll-lock icon, web-address clicks, pasting and the X primary
// selection. The main display's host adds its panels on top of the same.
#pragma once

#include <string>

#include "mw.h"

template <class Host>
class mw_display_host : public Host {
 public:
  explicit mw_display_host(tesk_mw *owner) : mw(owner) {}
  int return_focus(wxWindow *window) override { return transfer_focus_main(window); }
  void scroll_lock_changed(tesk_ansi_display *display, int locked) override { mw->show_scroll_lock(display, locked); }
  int url_hotlinking() override { return mw->url_hotlinking(); }
  void open_url(const char *url) override { mw->open_url(url); }
  void paste_clipboard() override { mw->paste_clipboard(); }
  void copy_to_primary(const std::string &text) override { mw->copy_to_primary(text); }

 protected:
  tesk_mw *mw;
};
