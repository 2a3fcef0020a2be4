// The texts the help menu and the "//help" and "//version" commands print
// into the main display, and opening a web page item's page (menu_bar.cpp)
// and the logo's link to the game's web site in the browser. The main window
// owns one.
#pragma once

#include "pane.h"

// The help texts ask the game session (context.h) whether it is connected
// and logged in, and send the server's help and version requests.
struct tesk_session;

// The web browser, as the help texts and the logo's link open a page in it.
struct tesk_browser {
  virtual ~tesk_browser() = default;
  // 1 when the browser started; else the window says how to go there by hand.
  virtual int launch_browser(const char *url) = 0;
};

// The hosts of the game's web pages.
enum { TESK_WEB_MAIN = 0, TESK_WEB_DATABASE = 1 };

class tesk_help_texts {
 public:
  tesk_help_texts(tesk_client_messages &out, tesk_session &session, tesk_browser &browser);
  // The keyboard shortcuts; F1-F12 only while logged in.
  void keyboard_help();
  // The server's help for line ("help", "help me") while logged in, else
  // why there is none.
  void in_game_help(const char *line);
  // The client's version and configuration directory; the server's too
  // while logged in.
  void version();
  // A web page in the browser: path on host (TESK_WEB_*); text says so
  // once the browser started.
  void web_page(int host, const char *path, const char *text);

 private:
  void rule();
  tesk_client_messages &out;
  tesk_session &session;
  tesk_browser &browser;
};

// The same without the help texts (the background pane's link to the game's
// main web page).
void tesk_open_web_page(tesk_client_messages &out, tesk_browser &browser, int host, const char *path,
                        const char *text);
