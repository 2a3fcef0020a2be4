// The texts the help menu and the "//help" and "//version" commands print
// into the main display, and opening a web page item's page (menu_bar.cpp)
// in the browser.
#include "help_texts.h"

#include <string>

#include "client_config_dir.h"
#include "context.h"
#include "net_settings.h"
#include "process_values.h"

#define TESK_CLIENT_VERSION_TEXT "1.097-g64-rc2"

namespace {

// The keyboard help, one line each; F1-F12 only while logged in.
const struct {
  // The text printed for the row; each one starts with its own newline.
  const char *line;
  // When 1, the row is printed only while the login state is TESK_LOGIN_PLAYING; only the F1-F12
  // row has it.
  int playing_only;
} keyboard_lines[] = {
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

// A page's address on its host.
std::string web_page_url(int host, const char *path)
{
  // The settings are read on each call, not cached, so a page opened later uses the hosts as they
  // are then.
  const tesk_net_settings &s = tesk_net_settings_get();
  if (host == TESK_WEB_DATABASE)
    return std::string("http://") + s.web_db_host + ":" + std::to_string(s.web_db_port) + path;
  return std::string("http://") + s.web_host + path;
}

} // namespace

// Only references are kept, so the messages, session and browser must outlive this object.
tesk_help_texts::tesk_help_texts(tesk_client_messages &out_, tesk_session &session_, tesk_browser &browser_)
    : out(out_), session(session_), browser(browser_)
{
}

// After the separator line, the colours are set to 0x00/0x37, which is what the text printed next
// uses.
void tesk_help_texts::rule()
{
  out.set_colors(0x01, 0x33);
  out.print("\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
  out.set_colors(0x00, 0x37);
}

void tesk_help_texts::keyboard_help()
{
  out.begin_message();
  out.print("\n");
  rule();
  out.print("\nKeyboard controls you can use with this client:");
  out.print("\n");
  // The login state is checked for each row; while not playing, the F1-F12 row is left out and the
  // others still print.
  for (const auto &row : keyboard_lines)
    if (!row.playing_only || session.current_login_state() == TESK_LOGIN_PLAYING)
      out.print(row.line);
  rule();
  out.print("\n");
  out.refresh();
}

void tesk_help_texts::in_game_help(const char *line)
{
  // When logged in, the typed line itself, such as "help me", goes to the server unchanged and
  // nothing is printed here.
  int connected = session.is_connected();
  if (connected && session.current_login_state() == TESK_LOGIN_PLAYING) {
    session.send_line(line);
    return;
  }
  out.begin_message();
  out.print("\n");
  rule();
  out.print("\n");
  // A connected but not yet playing session and a disconnected one get different reasons.
  if (connected)
    out.print("\nSorry, but in-game help isn't available until after you have logged in.");
  else
    out.print("\nYou must be connected to the server to view the in-game help.");
  out.print("\n(The on-line help is the same, you could try there instead.)");
  out.print("\n");
  rule();
  out.print("\n");
  out.refresh();
}

void tesk_help_texts::version()
{
  out.begin_message();
  out.print("\n");
  rule();
  out.print("\nVandrel Client Version: ");
  out.print(TESK_CLIENT_VERSION_TEXT);
  // The launcher line is skipped when that value's first character is the terminator.
  if (tesk_launcher_version[0]) {
    out.print("\nLauncher Version:          ");
    out.print(tesk_launcher_version);
  }
  out.print("\nClient config directory:   ");
  const char *dir = tesk_client_get_config_directory();
  // A null configuration directory prints nothing after its label.
  out.print(dir ? dir : "");
  out.print("\n");
  out.print("\nVandrel and its client are made and owned by the Vandrel developers.");
  rule();
  out.print("\n");
  // The server's version is asked for only while playing; its reply is not printed by this method.
  if (session.is_connected() && session.current_login_state() == TESK_LOGIN_PLAYING)
    session.send_line("version");
  else
    out.print("\nUnable to retrieve server version.");
  out.refresh();
}

void tesk_help_texts::web_page(int host, const char *path, const char *text)
{
  // The menu and the free function share one path for opening a page.
  tesk_open_web_page(out, browser, host, path, text);
}

void tesk_open_web_page(tesk_client_messages &out, tesk_browser &browser, int host, const char *path,
                        const char *text)
{
  // When launch_browser returns 0, text is not printed and nothing else is done here.
  if (!browser.launch_browser(web_page_url(host, path).c_str()))
    return;
  out.begin_message();
  out.print("\n");
  out.print(text);
  out.print("\n");
  out.refresh();
}
