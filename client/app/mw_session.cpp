// The game session's wing: creating it, the first connect, sending lines,
// disconnecting, the connection status texts and the disconnect block, what
// the session reports (the main window is its owner), and the "login" and
// "event" tags.
#include "mw.h"
#include "panes.h"
#include "text_routing.h"

#include "client_debug_log.h"
#include "input_window.h"
#include "net_settings.h"
#include "ov_config.h"
#include "pane_buttons.h"
#include "pane_status.h"
#include "process_values.h"
#include "remote_connection.h"
#include "remote_server.h"
#include "tag_dispatch.h"
#include "time_helpers.h"

#include <cstring>

#include <string>

#define TESK_CLIENT_VERSION "1.097-g64-rc2"

// ANSI values of the client's own message colours.
enum { sgr_normal = 0x22, sgr_bright = 0x01, sgr_white = 0x37, sgr_yellow = 0x33 };

// Sets this window as the session's owner, port 0, the outgoing flag on and the reconnect flag
// off; connect hands the real port to start_connect later, so nothing here depends on the stored
// port.
void tesk_mw::create_remote_server()
{
  session = new remote_server;
  session->owner = this;
  session->set_name(TESK_SESSION_NAME);
  session->port = 0;
  session->flags |= TESK_ENTRY_OUTGOING;
  session->flags &= ~TESK_ENTRY_RECONNECT;
}

void tesk_mw::poll_connection()
{
  // The pending connect is cleared before it runs, so each request starts one attempt; passing 0
  // makes connect fall back to the configured game port.
  if (due.connect) {
    due.connect = 0;
    connect(0);
  }
  // Queued output is flushed on every call that finds a session, whether or not a connect was due.
  if (session)
    session->flush_output();
}

void tesk_mw::connect(int port)
{
  const tesk_net_settings &settings = tesk_net_settings_get();
  // Any port of zero or below means the configured one, so connect(0) and connect(-1) both use
  // settings.game_port.
  if (port <= 0)
    port = settings.game_port;
  // The hints reset and the "Connecting" note come before the attempt, so they appear even when
  // the lookup then fails.
  all_panes->hints.reset();
  all_panes->main.begin_message();
  all_panes->main.print("\n");
  all_panes->main.print("Connecting to server...\n");
  // A zero from start_connect is taken as a failed address lookup; disconnect then prints the full
  // block. With no session the note stays and nothing else happens.
  if (session && session->start_connect(settings.game_host, port) == 0) {
    disconnect("Unable to look up address for game server.");
    all_panes->main.refresh();
  }
}

// A null session counts as not connected; the result is always 0 or 1.
int tesk_mw::is_connected() { return session && session->is_connected() ? 1 : 0; }

void tesk_mw::send_line(const char *text)
{
  if (session)
    session->write_line(text);
}

void tesk_mw::disconnect(const char *reason)
{
  // A live connection is closed through the session and this method returns at once, so
  // handle_disconnected is not called from here on that path.
  if (is_connected()) {
    session->close_connection(reason);
    return;
  }
  // A connection still being made or logging in is given up too, quietly:
  // the block below is the one report of this disconnect.
  if (session && session->socket) {
    // The socket is detached from the session and its entry cleared before the delayed close, so
    // the closing connection no longer points back at the session.
    tesk_server_socket_remote_connection *connection = session->socket;
    session->socket = nullptr;
    connection->entry = nullptr;
    connection->close_delayed(reason);
  }
  handle_disconnected(reason);
}

// Each pane does its part of a disconnect (the input line's history bank
// and echo, the popups closing, ...); then the main display says why.
void tesk_mw::handle_disconnected(const char *reason)
{
  // The stream is reset and the session's queued bytes dropped, so nothing from the old connection
  // is written into or sent over the next one.
  stream->reset();
  if (session)
    session->used = 0;
  // Login state and title go back to their logged-out values before the panes run their disconnect
  // steps.
  login_state = TESK_LOGIN_NONE;
  SetTitle("Vandrel");
  for (tesk_disconnect_pane *p : all_panes->walk.disconnect)
    p->disconnected();
  main_display_pane &main = all_panes->main;
  main.set_colors(sgr_normal, sgr_white);
  main.print("\n");
  main.print("\n");
  main.print(reason);
  main.print("\n");
  main.print("\n");
  main.print("To log in again, type '");
  // Bright yellow marks only the command and the menu path; each is followed by a switch back to
  // normal white for the surrounding text.
  main.set_colors(sgr_bright, sgr_yellow);
  main.print("connect");
  main.set_colors(sgr_normal, sgr_white);
  main.print("' or use the ");
  main.set_colors(sgr_bright, sgr_yellow);
  main.print("File / Connect");
  main.set_colors(sgr_normal, sgr_white);
  main.print(" menu option.\n");
  main.print("\n");
  main.refresh();
  // Game text is sent back to the main display, then the panes are laid out again and repainted so
  // their disconnect changes show.
  stream->send_text_to_main();
  layout_panes();
  Refresh();
}

void tesk_mw::session_connection_status(int status, const char *reason)
{
  TESK_DEBUG(2, "tesk_mw::socket_update_start_connection_status() got status %d.\n", status);
  // AUTHORIZING only logs, and unknown codes fall to default and are ignored.
  switch (status) {
    case TESK_CONNECTION_FAILED: {
      TESK_DEBUG(2, "connect status failed\n");
      all_panes->main.reset_colors();
      all_panes->main.print("Unable to connect to remote server.\n");
      all_panes->main.print("Please check your network connection.\n");
      // A certificate that failed the check is no network trouble: say so.
      const size_t n = strlen(TESK_CERTIFICATE_FAILURE);
      // A null reason skips this. When reason is the prefix followed by "expired", the line
      // printed is "The server's certificate could not be verified: expired." with a newline.
      if (reason && strncmp(reason, TESK_CERTIFICATE_FAILURE, n) == 0) {
        tesk_fixed_string line;
        line.assign("The server's certificate could not be verified: ");
        line.append(reason + n);
        line.append(".\n");
        all_panes->main.print(line.text());
      }
      all_panes->main.refresh();
      break;
    }
    case TESK_CONNECTION_AUTHORIZING:
      TESK_DEBUG(2, "connect status success\n");
      break;
    case TESK_CONNECTION_REJECTED:
      TESK_DEBUG(2, "connect status auth failed\n");
      all_panes->main.reset_colors();
      all_panes->main.print("Sorry, remote server appears to be broken.\n");
      all_panes->main.print("Please try again later.\n");
      all_panes->main.refresh();
      break;
    case TESK_CONNECTION_AUTHENTICATED: {
      TESK_DEBUG(2, "connect status auth success\n");
      stream->reset();
      // Bytes queued before the login are dropped.
      if (session)
        session->used = 0;
      // The first line sent after authentication is the session user, the config's uuid and
      // TESK_CLIENT_VERSION, joined by single spaces.
      tesk_fixed_string identity;
      identity.append(TESK_SESSION_USER);
      identity.append(" ");
      identity.append(OvConfig::instance()->uuid);
      identity.append(" ");
      identity.append(TESK_CLIENT_VERSION);
      send_line(identity.text());
      all_panes->main.refresh();
      // History bank 1 is selected once the login line is sent.
      all_panes->input.history_bank(1);
      break;
    }
    default:
      break;
  }
}

void tesk_mw::session_rx_text(const char *bytes, int length)
{
  // A null buffer or a length of zero or less is dropped before it reaches the stream.
  if (bytes && length > 0)
    stream->socket_process_rx_text(bytes, length);
}

// A disconnect the session asks for takes the same path as one the user asks for.
void tesk_mw::session_disconnect(const char *reason) { disconnect(reason); }

void tesk_mw::tag_login(const char *, const char *data)
{
  tesk_fixed_string who;
  // The title and character switch happen only when a name can be parsed; login_state becomes
  // PLAYING and the login panes are told either way.
  if (tesk_tag_login_name(data, &who)) {
    std::string title = std::string("Vandrel - Player ") + who.text();
    SetTitle(wxString(title.c_str(), wxConvISO8859_1));
    OvConfig::instance()->switch_character(who.text());
  }
  login_state = TESK_LOGIN_PLAYING;
  for (tesk_login_pane *p : all_panes->walk.login)
    p->logged_in();
  layout_panes();
  Refresh();
  // Setting status_dirty marks the status for a later update.
  status_dirty = 1;
}

void tesk_mw::tag_event(const char *, const char *data)
{
  switch (tesk_tag_event_kind(data)) {
  case TESK_EVENT_COLORFLASH:
    stream->start_color_flash(data);
    break;
  case TESK_EVENT_PONG: {
    // A negative elapsed time means no ping is waiting, so the answer is ignored and
    // ping_sent_time is left as it was.
    long long ms = tesk_ping_elapsed_ms(ping_sent_time, tesk_gettimeofday_useconds());
    if (ms < 0) {
      TESK_DEBUG(2, "tesk_mw::process_tagged_data() - ping answer without a ping, ignored.\n");
      break;
    }
    ping_sent_time = 0;
    // The elapsed time is capped at the int maximum, so 3000000000 ms is stored as 2147483647
    // before the status bar shows it.
    tesk_mw_tag_values().last_ping_ms = ms > 2147483647LL ? 2147483647 : (int)ms;
    all_panes->status.show_ping_time();
    break;
  }
  case TESK_EVENT_NEWCREATE:
    // NEWCREATE and LOGOFF only change login_state; nothing is redrawn here.
    login_state = TESK_LOGIN_CREATING;
    break;
  case TESK_EVENT_LOGOFF:
    login_state = TESK_LOGIN_LOGGING_OFF;
    break;
  default:
    TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), got unhandled event '%s'.\n", data);
    break;
  }
}
