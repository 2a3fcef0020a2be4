// The texts the help menu and the "//help" and "//version" commands print
// into the main display, and opening a web page item's page (menu_bar.cpp)
// and the logo's link to the game's web site in the browser. The main window
// owns one.
#pragma once

#include "pane.h"

// What the help texts ask of the game session and the browser.
struct tesk_help_session {
  virtual ~tesk_help_session() = default;
  virtual int is_connected() = 0;
  virtual int current_login_state() const = 0;
  virtual void send_line(const char *text) = 0;
  // 1 when the browser started; else the window says how to go there by hand.
  virtual int launch_browser(const char *url) = 0;
};

class tesk_help_texts {
 public:
  tesk_help_texts(tesk_client_messages &out, tesk_help_session &session);
  // The keyboard shortcuts; F1-F12 only while logged in.
  void keyboard_help();
  // The server's help for line ("help", "help me") while logged in, else
  // why there is none.
  void in_game_help(const char *line);
  // The client's version and configuration directory; the server's too
  // while logged in.
  void version();
  // The page of a web page item (menu_bar.h) in the browser.
  void web_page(int id);

 private:
  void rule();
  tesk_client_messages &out;
  tesk_help_session &session;
};

// The game's main web page in the browser (the background pane's link);
// out says so once the browser started.
void tesk_open_logo_link(tesk_client_messages &out, tesk_help_session &session);
