// The test world's players: login, welcome, scenario steps and the replies
// to client lines.
#include "world.h"

#include "packet_buffer.h"
#include "remote_connection.h"
#include "time_helpers.h"
#include "words.h"

#include <cstdio>

namespace {

const int game_text = 0x1100;
const int web_login_token = 0x1101;

} // namespace

std::string world_printable(const std::string &line, bool double_semicolons)
{
  std::string out;
  for (unsigned char c : line) {
    if (c < 32 || c == 127 || c == 0xff)
      continue;
    out.push_back((char)c);
    if (c == ';' && double_semicolons)
      out.push_back(';');
  }
  return out;
}

std::string world_welcome_text()
{
  return "\x1b[1m\x1b[36mWelcome to the Vandrel test world.\x1b[0m\n"
         "\x1b[33mThis is not the real game; it answers what you type.\x1b[0m\n"
         ";slogin;Tester;elogin;"
         ";sareaname;Testing Hall;eareaname;"
         ";shp;95 100 40 50 80 90;ehp;"
         ";sxpp;10 20 30 40 50 60 70 80;expp;"
         ";sdirs;on CB;edirs;"
         "\x1b[32mType anything: it comes back to you. Type \x1b[1mquit\x1b[0m\x1b[32m to leave.\x1b[0m\n";
}

world_player::world_player(const char *user, const char *stored_hash)
{
  std::string entry_name = std::string("player-") + user;
  set_name(entry_name.c_str());
  flags = 0; // an incoming entry: the client connects to us
  set_username(user);
  set_password(stored_hash);
  password_mode = 1;
}

void world_player::send_game_text(const std::string &bytes)
{
  size_t sent = 0;
  while (sent < bytes.size()) {
    size_t n = bytes.size() - sent;
    if (n > 60000)
      n = 60000;
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(game_text);
    packet->put_data(bytes.data() + sent, (int)n);
    write_queue_packet(packet);
    sent += n;
  }
}

void world_player::send_token(const std::string &name, const std::string &public_key, const std::string &private_key)
{
  tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(web_login_token);
  std::string body = name + "\n" + public_key + "\n" + private_key + "\n";
  packet->put_data(body.data(), (int)body.size());
  write_queue_packet(packet);
}

void world_player::connection_status_report(int status, const char *)
{
  if (status != TESK_CONNECTION_AUTHENTICATED)
    return;
  printf("login %s from %s\n", username, get_peer_address() ? get_peer_address() : "?");
  fflush(stdout);
  partial_line.clear();
  if (scenario && !scenario->empty()) {
    step = 0;
    pause_until = 0;
    scenario_running = true;
    run_scenario();
  } else {
    send_game_text(world_welcome_text());
  }
}

void world_player::notify_connection_closed(const char *reason)
{
  printf("closed %s: %s\n", username, reason ? reason : "(no reason)");
  fflush(stdout);
  scenario_running = false;
}

int world_player::process_received_transaction(tesk_socket_packet_transaction *) { return 0; }

void world_player::process_received_packet(tesk_socket_packet_buffer *packet)
{
  if (packet->get_type() != game_text)
    return;
  partial_line.append((const char *)packet->payload(), (size_t)packet->payload_length());
  size_t end;
  while ((end = partial_line.find('\n')) != std::string::npos) {
    std::string line = partial_line.substr(0, end);
    partial_line.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    handle_line(line);
    if (!socket)
      return; // the line closed the session
  }
  if (partial_line.size() > 10000)
    partial_line.clear();
}

void world_player::handle_line(const std::string &line)
{
  std::string shown = world_printable(line, false);
  printf("client: %s\n", shown.c_str());
  fflush(stdout);
  if (scenario_running && step < scenario->size() && (*scenario)[step].kind == step_wait &&
      wildcard_match(shown.c_str(), (*scenario)[step].text.c_str())) {
    step++;
    run_scenario();
    return;
  }
  if (shown == "ovping") {
    send_game_text(";sevent;ovpong;eevent;");
    return;
  }
  if (same_word(shown.c_str(), "quit")) {
    send_game_text("\x1b[35mGoodbye.\x1b[0m\n");
    close_connection("quit");
    return;
  }
  if (same_word(shown.c_str(), "_orvex") || same_word(shown.c_str(), "ovclstatus"))
    return; // the client's identity line and its status report
  send_game_text("You typed: " + world_printable(line, true) + "\n");
}

void world_player::run_scenario()
{
  while (scenario_running && socket && step < scenario->size()) {
    const scenario_step &s = (*scenario)[step];
    switch (s.kind) {
    case step_send:
      send_game_text(s.text);
      break;
    case step_token:
      send_token(s.token[0], s.token[1], s.token[2]);
      break;
    case step_wait:
      return; // handle_line moves on
    case step_pause: {
      int64_t now = tesk_gettimeofday_useconds();
      if (pause_until == 0) {
        pause_until = now + (int64_t)s.milliseconds * 1000;
        return;
      }
      if (now < pause_until)
        return;
      pause_until = 0;
      break;
    }
    case step_close:
      scenario_running = false;
      close_connection("scenario closed the connection");
      return;
    }
    step++;
  }
  if (step >= (scenario ? scenario->size() : 0))
    scenario_running = false;
}
