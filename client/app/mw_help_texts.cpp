// The texts the help menu and the "//help" and "//version" commands print
// into the main display, and opening a web page item's page (menu_bar.cpp)
// in the browser.
#include "mw.h"

#include <string>

#include "client_config_dir.h"
#include "menu_bar.h"
#include "net_settings.h"
#include "process_values.h"

// The text show_version prints as the client version.
#define TESK_CLIENT_VERSION_TEXT "1.097-g64-rc2"

namespace {

// The keyboard help, one line each; F1-F12 only while logged in.
const struct {
  const char *line;
  // Non-zero rows are printed only at TESK_LOGIN_PLAYING.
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

// A page row's address on its host.
std::string web_page_url(const tesk_menu_row &page)
{
  // The settings are read on each call, so a change in them applies to the next page opened.
  const tesk_net_settings &s = tesk_net_settings_get();
  if (page.value == TESK_WEB_DATABASE)
    return std::string("http://") + s.web_db_host + ":" + std::to_string(s.web_db_port) + page.path;
  return std::string("http://") + s.web_host + page.path;
}

} // namespace

// After the rule, the display is left in the fixed pair 0x00, 0x37, whatever colours were set
// before.
void tesk_mw::print_rule()
{
  main_text->set_colors(0x01, 0x33);
  main_text->print("\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
  main_text->set_colors(0x00, 0x37);
}

void tesk_mw::show_keyboard_help()
{
  main_text->begin_message();
  main_text->print("\n");
  print_rule();
  main_text->print("\nKeyboard controls you can use with this client:");
  main_text->print("\n");
  for (const auto &row : keyboard_help)
    if (!row.playing_only || login_state == TESK_LOGIN_PLAYING)
      main_text->print(row.line);
  print_rule();
  main_text->print("\n");
  main_text->refresh();
}

void tesk_mw::show_in_game_help(const char *line)
{
  int connected = is_connected();
  // Connected and playing: the line goes to the server unchanged and nothing is printed here.
  if (connected && login_state == TESK_LOGIN_PLAYING) {
    send_line(line);
    return;
  }
  main_text->begin_message();
  main_text->print("\n");
  print_rule();
  main_text->print("\n");
  // Connected but not yet playing, and not connected, each get their own sentence.
  if (connected)
    main_text->print("\nSorry, but in-game help isn't available until after you have logged in.");
  else
    main_text->print("\nYou must be connected to the server to view the in-game help.");
  main_text->print("\n(The on-line help is the same, you could try there instead.)");
  main_text->print("\n");
  print_rule();
  main_text->print("\n");
  main_text->refresh();
}

void tesk_mw::show_version()
{
  main_text->begin_message();
  main_text->print("\n");
  print_rule();
  main_text->print("\nVandrel Client Version: ");
  main_text->print(TESK_CLIENT_VERSION_TEXT);
  // The launcher line is skipped when that string is empty.
  if (tesk_launcher_version[0]) {
    main_text->print("\nLauncher Version:          ");
    main_text->print(tesk_launcher_version);
  }
  main_text->print("\nClient config directory:   ");
  const char *dir = tesk_client_get_config_directory();
  // A null directory prints as nothing after the label.
  main_text->print(dir ? dir : "");
  main_text->print("\n");
  main_text->print("\nVandrel and its client are made and owned by the Vandrel developers.");
  print_rule();
  main_text->print("\n");
  // The server's version comes back later as server text, so this refresh shows only the client's
  // part.
  if (is_connected() && login_state == TESK_LOGIN_PLAYING)
    send_line("version");
  else
    main_text->print("\nUnable to retrieve server version.");
  main_text->refresh();
}

void tesk_mw::open_web_page(int id)
{
  const tesk_menu_row *page = tesk_menu_row_of(id);
  // An unknown id, or a row without a path or text, opens nothing and prints nothing.
  if (!page || !page->path || !page->text)
    return;
  // If the browser could not be launched, no message is printed.
  if (!launch_browser(web_page_url(*page).c_str()))
    return;
  main_text->begin_message();
  main_text->print("\n");
  main_text->print(page->text);
  main_text->print("\n");
  main_text->refresh();
}
