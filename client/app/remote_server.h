// remote_server: the game session, the client's one connection to the game
// server. The network library owns the socket, the framing and the login;
// the session collects every line the client sends during one tick in a
// 10000-byte buffer and sends it as one packet, hands incoming game text to
// its owner (the main window), stores the web login token and reports
// connection progress and loss to its owner.
#pragma once

#include "remote_server_entry.h"

// Packet types of the game protocol.
enum {
  TESK_PACKET_GAME_TEXT = 0x1100,        // both ways: raw 8-bit text
  TESK_PACKET_WEB_LOGIN_TOKEN = 0x1101,  // from the server: name, public key, private key lines
};

#define TESK_SESSION_NAME "vandrel"
#define TESK_SESSION_USER "_orvex"
#define TESK_DEFAULT_PORT 3020

// What the session tells the main window.
class tesk_session_owner {
 public:
  virtual ~tesk_session_owner() {}
  virtual void session_rx_text(const char *bytes, int length) = 0;
  // reason: the connection layer's text, may be null.
  virtual void session_connection_status(int status, const char *reason) = 0;
  virtual void session_disconnect(const char *reason) = 0;
};

class remote_server : public tesk_remote_server_entry {
 public:
  enum { outgoing_size = 10000, token_field_size = 512 };

  char outgoing[outgoing_size];  // raw text, not terminated
  int used;                      // bytes in outgoing
  tesk_session_owner *owner;     // not owned; may be null

  remote_server();
  ~remote_server() override;

  void process_received_packet(tesk_socket_packet_buffer *packet) override;
  int process_received_transaction(tesk_socket_packet_transaction *transaction) override;
  void connection_status_report(int status, const char *text) override;
  tesk_server_socket_remote_connection *create_socket() override;
  void notify_connection_closed(const char *reason) override;

  // Looks up host (blocking) and starts connecting with the user name and
  // the password of the settings in force; the name that TLS checks is host
  // itself. 1 started, 0 (or a negative network code) failed.
  int start_connect(const char *host, int port);

  void write_raw_data(const char *bytes, int length);
  void write_text(const char *text);
  // Queues text and "\n". A line that does not fit beside what is queued
  // sends the queued lines first, so lines are never cut and merged; a line
  // longer than the whole buffer is cut so that it still ends in "\n".
  void write_line(const char *text);
  // Sends the queued bytes as one game text packet.
  void flush_output();

  void handle_text_packet(tesk_socket_packet_buffer *packet);
  void handle_incoming_web_login_token(tesk_socket_packet_buffer *packet);

 protected:
  // Hands one packet to the connection (sent when connected, else dropped).
  virtual void queue_packet(tesk_socket_packet_buffer *packet);
};
