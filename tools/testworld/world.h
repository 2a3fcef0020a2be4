// The test world's players: one remote-server entry per account on the
// server side. A player who logs in gets the scenario when there is one,
// else the demo world (demo_world.h) or, in the plain echo world, the
// welcome text. Every line the client sends is printed and answered: the
// ping word with its answer, "quit -check" with a note, "quit" (or
// "quit -f") by ending the session; other lines go to the demo or are
// echoed back as game text.
#pragma once

#include "demo_world.h"
#include "flood.h"
#include "remote_server_entry.h"
#include "scenario.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

const int world_game_text = 0x1100;

class world_player : public tesk_remote_server_entry {
 public:
  const std::vector<scenario_step> *scenario = nullptr;
  size_t step = 0;
  bool scenario_running = false;
  int64_t pause_until = 0;   // microseconds
  std::string partial_line;  // client bytes after the last line feed
  long flood_sent = 0;       // lines of the running flood step queued so far
  int64_t flood_start = 0;   // microseconds; when the first prepared byte was queued
  flood_frames flood;        // the flood's prepared lines not yet queued (a round of them)
  size_t flood_piece = 0;    // next piece of flood to queue
  size_t flood_offset = 0;   // and the next byte in it
  long long flood_bytes = 0;
  long long flood_text_bytes = 0;
  int transaction_state = 0; // 1 sent, 2 answered
  bool demo_mode = false;    // without a scenario: the demo world, not the echo
  std::unique_ptr<demo_session> demo; // while a demo session is logged in

  world_player(const char *user, const char *stored_hash);

  void process_received_packet(tesk_socket_packet_buffer *packet) override;
  int process_received_transaction(tesk_socket_packet_transaction *transaction) override;
  void connection_status_report(int status, const char *text) override;
  void notify_connection_closed(const char *reason) override;
  void connection_replaced(const char *new_peer) override;

  void send_game_text(const std::string &bytes);
  void send_token(const std::string &name, const std::string &public_key, const std::string &private_key);
  // Runs the scenario's steps that are due; called every loop pass.
  void run_scenario();
  // Runs the demo world's timed events; called every loop pass.
  void run_demo();
  void handle_line(const std::string &line);
  // True while a step wants the loop to run without pausing.
  bool busy() const;
  // The connection's descriptor while bytes wait to be written to it, else -1.
  int queued_output_fd() const;
  void transaction_answered(int outcome);

 private:
  bool run_flood(const scenario_step &s);
  bool prepare_flood_round(const scenario_step &s);
  bool queue_flood_frames();
  void end_flood();
};

// The game text a connection gets when another login for its account
// replaces it, just before it is closed.
std::string world_replaced_text(const char *user);
// The built-in welcome: ANSI colours and a few tagged blocks.
std::string world_welcome_text();
// A client line made safe to print or to echo as game text: control bytes
// and 0xFF dropped, ';' doubled (so nothing echoed can open a tag).
std::string world_printable(const std::string &line, bool double_semicolons);
