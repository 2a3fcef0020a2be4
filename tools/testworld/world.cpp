// The test world's players: login, welcome, scenario steps and the replies
// to client lines.
#include "world.h"

#include "packet_buffer.h"
#include "remote_connection.h"
#include "time_helpers.h"
#include "words.h"

#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

const int web_login_token = 0x1101;
const int flood_check = 0x1f00;      // a transaction type the client does not know
const int flood_queue_limit = 1 << 20; // framed bytes waiting before the flood holds back
// Lines prepared at a time (about 100 MB of frames): a flood of up to four
// million lines goes out without a pause to prepare more, which the client
// would spend idle between its ticks.
const long flood_round_lines = 1 << 22;
// Frames of a newlines step prepared at a time (16 MB when plain).
const long newlines_round_frames = 256;
// Frames of a longline step prepared at a time (about 1.4 MB, some 4 s of
// compressing): a run of the benchmark's size is made before the first frame
// goes, and the client never waits for the world between rounds.
const long longline_round_frames = 4096;

// The transaction after a flood: the client answers it only once it has
// taken in everything sent before it.
struct flood_transaction : tesk_socket_packet_transaction {
  world_player *player;
  explicit flood_transaction(world_player *p) : tesk_socket_packet_transaction(flood_check), player(p) {}
  void process_callback(int outcome) override { player->transaction_answered(outcome); }
};

double seconds_since(int64_t start) { return (double)(tesk_gettimeofday_useconds() - start) / 1e6; }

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
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(world_game_text);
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
  end_flood();
  flood_start = 0;
  if (scenario && !scenario->empty()) {
    step = 0;
    pause_until = 0;
    scenario_running = true;
    run_scenario();
  } else if (demo_mode) {
    demo.reset(new demo_session([this](const std::string &text) { send_game_text(text); }));
    demo->start(tesk_gettimeofday_useconds());
  } else {
    send_game_text(world_welcome_text());
  }
}

void world_player::notify_connection_closed(const char *reason)
{
  printf("closed %s: %s\n", username, reason ? reason : "(no reason)");
  fflush(stdout);
  scenario_running = false;
  end_flood();
  demo.reset();
}

std::string world_replaced_text(const char *user)
{
  return std::string("Another client logged in as ") + user + "; this connection is closed.\n";
}

// Another login for this account takes over: the old connection hears why,
// then the library closes it once that text is written.
void world_player::connection_replaced(const char *new_peer)
{
  printf("closed %s from %s: another client logged in from %s\n", username,
         get_peer_address() ? get_peer_address() : "?", new_peer ? new_peer : "?");
  fflush(stdout);
  if (is_connected())
    send_game_text(world_replaced_text(username));
}

void world_player::run_demo()
{
  if (demo && socket)
    demo->tick(tesk_gettimeofday_useconds());
}

int world_player::process_received_transaction(tesk_socket_packet_transaction *) { return 0; }

void world_player::process_received_packet(tesk_socket_packet_buffer *packet)
{
  if (packet->get_type() != world_game_text)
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
    // "quit -check" asks whether leaving now is safe: a note, the player
    // stays. Any other quit leaves.
    const char *rest = next_arg(shown.c_str());
    if (rest && same_word(rest, "-check") && !next_arg(rest)) {
      send_game_text(demo ? demo->quit_check_note() : "\x1b[33mYou can quit safely here.\x1b[0m\n");
      return;
    }
    send_game_text(demo ? "\x1b[35mGoodbye, Tester. Come back soon!\x1b[0m\n;sevent;logoff;eevent;"
                        : "\x1b[35mGoodbye.\x1b[0m\n");
    close_connection("quit");
    return;
  }
  if (demo && demo->handle_line(shown, tesk_gettimeofday_useconds()))
    return;
  if (same_word(shown.c_str(), "_orvex") || same_word(shown.c_str(), "ovclstatus"))
    return; // the client's identity line and its status report
  if (demo)
    return;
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
    case step_flood:
      if (!run_flood(s))
        return;
      break;
    case step_transaction:
      if (transaction_state == 0) {
        transaction_state = 1;
        queue_transaction(new flood_transaction(this));
      }
      if (transaction_state == 1)
        return;
      transaction_state = 0;
      break;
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

// A flood: its lines are made into wire frames ahead, a round of at most
// flood_round_lines at a time so the memory stays bounded; the frames then go
// into the connection's outgoing queue while it holds less than
// flood_queue_limit bytes. True once every line is queued.
bool world_player::run_flood(const scenario_step &s)
{
  long lines = s.lines;
  if (flood_piece >= flood.pieces.size() && flood_sent < lines && !prepare_flood_round(s))
    return false;
  if (!queue_flood_frames() || flood_sent < lines)
    return false;
  printf("flood: %ld lines, %lld bytes (%lld of text) queued in %.3f s\n", flood_sent, flood_bytes, flood_text_bytes,
         seconds_since(flood_start));
  fflush(stdout);
  end_flood();
  return true;
}

bool world_player::prepare_flood_round(const scenario_step &s)
{
  long lines = s.lines;
  if (flood_sent == 0) {
    flood_start = 0;
    flood_bytes = 0;
    flood_text_bytes = 0;
  }
  long round = s.newlines ? newlines_round_frames : s.longline ? longline_round_frames : flood_round_lines;
  long count = lines - flood_sent < round ? lines - flood_sent : round;
  int threads = s.newlines || s.longline ? 1 : flood_thread_count(count);
  int64_t began = tesk_gettimeofday_useconds();
  bool made = s.newlines   ? flood_prepare_newlines(count, s.plain, &flood)
              : s.longline ? flood_prepare_longline(flood_sent, count, s.popup, s.channels, &flood)
                           : flood_prepare(flood_sent, count, threads, s.single, &flood, s.channels);
  if (!made) {
    fprintf(stderr, "testworld: flood: the frames of %ld lines could not be made\n", count);
    end_flood();
    close_connection("flood failed");
    return false;
  }
  size_t framed = 0;
  for (const std::string &piece : flood.pieces)
    framed += piece.size();
  printf("flood: %ld lines prepared in %.3f s on %d threads, %zu bytes framed\n", count, seconds_since(began), threads,
         framed);
  fflush(stdout);
  flood_piece = 0;
  flood_offset = 0;
  flood_bytes += flood.bytes;
  flood_text_bytes += flood.text_bytes;
  return true;
}

// Moves whole prepared frames into the connection's outgoing queue while it
// is short; false when a frame could not be queued (the connection is then
// closed, since part of a frame may already be on its way).
bool world_player::queue_flood_frames()
{
  tesk_socket_packet_framer &framer = socket->manager.framer;
  // Packets stored before (or meanwhile) go out first, in a frame of their own.
  if (framer.batch_length > 0)
    framer.flush_batch();
  int queued = framer.outgoing.get_stored_bytes();
  while (flood_piece < flood.pieces.size()) {
    std::string &piece = flood.pieces[flood_piece];
    if (flood_offset == piece.size()) {
      std::string().swap(piece); // queued: its memory goes now
      flood_piece++;
      flood_offset = 0;
      continue;
    }
    if (queued >= flood_queue_limit)
      return true;
    size_t size = flood_frame_size((const unsigned char *)piece.data() + flood_offset, piece.size() - flood_offset);
    int room = framer.outgoing.get_remaining_space();
    if (size > 0 && room >= 0 && (size_t)room < size)
      return true; // the queue is full of other bytes: wait for the socket
    if (flood_start == 0) {
      // Full-sized writes go out at once: on loopback a 16 KB write is below
      // the segment size and would otherwise wait for the client's delayed
      // acknowledgement.
      int on = 1;
      setsockopt(socket->descriptor.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      flood_start = tesk_gettimeofday_useconds();
      // The moment the flood's clock starts, for those who time the client.
      printf("flood: sending\n");
      fflush(stdout);
    }
    if (size == 0 || framer.outgoing.put_data(piece.data() + flood_offset, (int)size) != (int)size) {
      fprintf(stderr, "testworld: flood: a frame could not be queued after %ld lines\n", flood_sent);
      end_flood();
      close_connection("flood failed");
      return false;
    }
    flood_offset += size;
    queued += (int)size;
  }
  flood_sent += flood.lines;
  flood = flood_frames();
  flood_piece = 0;
  flood_offset = 0;
  return true;
}

// Forgets the running flood and its prepared frames; flood_start stays for
// the transaction that follows.
void world_player::end_flood()
{
  flood_sent = 0;
  flood = flood_frames();
  flood_piece = 0;
  flood_offset = 0;
}

void world_player::transaction_answered(int outcome)
{
  if (transaction_state != 1)
    return;
  transaction_state = 2;
  printf("transaction answered (outcome %d) %.3f s after the flood began\n", outcome,
         flood_start ? seconds_since(flood_start) : 0.0);
  fflush(stdout);
  flood_start = 0;
}

bool world_player::busy() const
{
  return scenario_running && scenario && step < scenario->size() && (*scenario)[step].kind == step_flood;
}

int world_player::queued_output_fd() const
{
  if (!socket || socket->state != tesk_server_socket_writeable::state_connected)
    return -1;
  if (!socket->manager.framer.has_outgoing_data() && !socket->held_buffer)
    return -1;
  return socket->descriptor.fd;
}
