// The texts the help menu and the "//help" and "//version" commands print
// into the main display, and the game's web pages the Online Info items open
// in the browser.
#include "mw.h"

#include <string>

#include "client_config_dir.h"
#include "main_display.h"
#include "menu_ids.h"
#include "net_settings.h"
#include "process_values.h"

#define TESK_CLIENT_VERSION_TEXT "1.097-g64-rc2"

namespace {

// The web pages: item, host (0 main, 1 database), path, text.
struct web_page {
  int id;
  int database;
  const char *path;
  const char *text;
};

const web_page web_pages[] = {
    {MENU_WEB_SITE, 0, "/?ov", "\nOpening the main Vandrel web page in your browser..."},
    {MENU_FORUMS, 0, "/forum", "\nOpening the Vandrel Player Forums in your browser..."},
    {MENU_GUIDES, 0, "/guides?ov", "\nOpening the Vandrel Player Guides page in your browser..."},
    {MENU_HELP_SEARCH, 1, "/help", "\nOpening the help page search engine in your browser..."},
    {MENU_MAPS_PAGE, 0, "/maps?ov", "\nOpening the Vandrel Maps page in your web browser..."},
    {MENU_QUESTS, 0, "/quests?ov", "\nOpening the Vandrel Quest Guides in your web browser..."},
    {MENU_SPELLS, 1, "/spells", "\nOpening the Vandrel Spells and Skills page in your web browser..."},
    {MENU_SHOPS, 1, "/shops", "\nOpening the Vandrel Stores and Shops page in your web browser..."},
    {MENU_AREAS, 1, "/areas", "\nOpening the Vandrel Area list in your web browser..."},
    {MENU_RULES, 1, "/rules", "\nOpening the Vandrel Rules in your web browser..."},
    {MENU_COMMANDS, 1, "/commands", "\nOpening the Vandrel Command list in your web browser..."},
    {MENU_SOCIALS, 1, "/socials", "\nOpening the Vandrel Social list in your web browser..."},
    {MENU_FAQ, 1, "/faq", "\nOpening the Vandrel FAQ in your web browser..."},
    {MENU_CHANGES, 1, "/changes", "\nOpening the Vandrel Changelog in your web browser..."},
};

// The keyboard help, one line each; F1-F12 only while logged in.
const struct {
  const char *line;
  int playing_only;
} keyboard_help[] = {
    {"\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)", 0},
    {"\nEscape            - erase current line", 0},
    {"\nControl C         - (break) erase current line and stop all aliases", 0},
    {"\nControl \\         - (abort) erase current line and stop all aliases", 0},
    {"\nControl K         - erase/kill current line", 0},
    {"\nControl M         - toggle automap window", 0},
    {"\nControl P         - toggle hitpoint display bar", 0},
    {"\nControl S         - freeze screen scrolling", 0},
    {"\nControl Z         - freeze screen scrolling", 0},
    {"\nControl Q         - unfreeze screen scrolling", 0},
    {"\nControl -         - decrease font size", 0},
    {"\nControl +         - increase font size", 0},
    {"\nControl [         - decrease automap size", 0},
    {"\nControl ]         - increase automap size", 0},
    {"\nControl {         - decrease input window size", 0},
    {"\nControl }         - increase input window size", 0},
    {"\nControl 1-9       - quick open/close of popup windows", 0},
    {"\nControl-Shift 1-9 - quick enable/disable of various features", 0},
    {"\nF1-F12            - trigger aliases 'f01' through 'f12'", 1},
    {"\nUp/Down           - look through previous commands", 0},
};

std::string web_page_url(int id)
{
  const tesk_net_settings &s = tesk_net_settings_get();
  for (const web_page &page : web_pages) {
    if (page.id != id)
      continue;
    if (page.database)
      return std::string("http://") + s.web_db_host + ":" + std::to_string(s.web_db_port) + page.path;
    return std::string("http://") + s.web_host + page.path;
  }
  return "";
}

} // namespace

void tesk_mw::print_rule()
{
  if (!main_display)
    return;
  main_display->set_colors(0x01, 0x33);
  print("\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
  main_display->set_colors(0x00, 0x37);
}

void tesk_mw::show_keyboard_help()
{
  begin_client_message();
  print("\n");
  print_rule();
  print("\nKeyboard controls you can use with this client:");
  print("\n");
  for (const auto &row : keyboard_help)
    if (!row.playing_only || login_state == TESK_LOGIN_PLAYING)
      print(row.line);
  print_rule();
  print("\n");
  refresh_main_display();
}

void tesk_mw::show_in_game_help(const char *line)
{
  int connected = is_connected();
  if (connected && login_state == TESK_LOGIN_PLAYING) {
    send_line(line);
    return;
  }
  begin_client_message();
  print("\n");
  print_rule();
  print("\n");
  if (connected)
    print("\nSorry, but in-game help isn't available until after you have logged in.");
  else
    print("\nYou must be connected to the server to view the in-game help.");
  print("\n(The on-line help is the same, you could try there instead.)");
  print("\n");
  print_rule();
  print("\n");
  refresh_main_display();
}

void tesk_mw::show_version()
{
  begin_client_message();
  print("\n");
  print_rule();
  print("\nVandrel Client Version: ");
  print(TESK_CLIENT_VERSION_TEXT);
  if (tesk_launcher_version[0]) {
    print("\nLauncher Version:          ");
    print(tesk_launcher_version);
  }
  print("\nClient config directory:   ");
  const char *dir = tesk_client_get_config_directory();
  print(dir ? dir : "");
  print("\n");
  print("\nVandrel and its client are made and owned by the Vandrel developers.");
  print_rule();
  print("\n");
  if (is_connected() && login_state == TESK_LOGIN_PLAYING)
    send_line("version");
  else
    print("\nUnable to retrieve server version.");
  refresh_main_display();
}

void tesk_mw::open_web_page(int id)
{
  std::string url = web_page_url(id);
  for (const web_page &page : web_pages) {
    if (page.id != id)
      continue;
    if (!launch_browser(url.c_str()))
      return;
    begin_client_message();
    print("\n");
    print(page.text);
    print("\n");
    refresh_main_display();
    return;
  }
}
