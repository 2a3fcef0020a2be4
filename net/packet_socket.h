// tesk_server_socket_packet_base: a writeable socket that is a packet
// connection. Always TLS-capable, it embeds one packet manager, feeds it the
// bytes read and takes the frames it produces, and turns the manager's seven
// callbacks into virtual operations.
#pragma once

#include "packet_manager.h"
#include "writeable_socket.h"

class tesk_server_socket_packet_base : public tesk_server_socket_writeable {
 public:
  tesk_socket_packet_manager manager;
  int read_budget = 262144;   // bytes one read pass may take from this socket
  int packet_budget = 262144; // packet bytes one command pass may hand on (0: all)

  explicit tesk_server_socket_packet_base(int port_number);
  ~tesk_server_socket_packet_base() override;

  void process_input() override;
  void tick_one_second() override;
  const char *get_pending_error() override;
  tesk_socket_buffer *get_outgoing_frame() override;
  void read_data() override;
  int wake_descriptor() override;
  int takes_input() override;

  virtual void process_received_packet_external(tesk_socket_packet_buffer *packet) = 0;
  virtual int process_received_transaction_external(tesk_socket_packet_transaction *transaction) = 0;
  virtual void tick_hook() {}
  virtual void report_client_auth_failure(const char *reason);
  virtual void report_client_auth_success(const char *user);
  virtual void handle_incoming_username(const char *user);
  virtual void report_server_auth_failure(const char *reason);
  virtual void report_server_auth_success(const char *user);

  void start_client_auth(const char *user, const char *pass, int mode);
  void start_server_auth();
  void send_nonce_response_plain(const char *user, const char *pass);
  void send_nonce_response_hpass(const char *user, const char *stored_hash);
  void finish_transaction(tesk_socket_packet_transaction *transaction, int success);
};
