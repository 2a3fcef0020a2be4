// tesk_server_socket_remote_connection: the packet connection that belongs to
// one remote-server entry. It forwards packets, transactions and connection
// status to its entry, supplies the login credentials for the client side of
// the handshake, and on the server side finds the entry of a user who logs in.
#pragma once

#include "packet_socket.h"

class tesk_remote_server_entry;
struct tesk_fixed_string;

class tesk_server_socket_remote_connection : public tesk_server_socket_packet_base {
 public:
  tesk_remote_server_entry *entry = nullptr;
  tesk_server_socket_remote_connection *next_connection = nullptr;
  char *connection_name = nullptr;

  explicit tesk_server_socket_remote_connection(const char *name, int port_number = 0);
  ~tesk_server_socket_remote_connection() override;

  const char *get_name() override;
  const char *get_type_name() override;
  void report_connection_closed(const char *reason) override;
  void report_transport_failed(const char *reason) override;
  void process_input() override;
  void start_connection_success() override;
  void start_connection_failed(const char *reason) override;
  void process_received_packet_external(tesk_socket_packet_buffer *packet) override;
  int process_received_transaction_external(tesk_socket_packet_transaction *transaction) override;
  void report_client_auth_failure(const char *reason) override;
  void report_client_auth_success(const char *user) override;
  void handle_incoming_username(const char *user) override;
  void report_server_auth_failure(const char *reason) override;
  void report_server_auth_success(const char *user) override;
  virtual void report_connection_status(int status, const char *text);
  // Appends the entry's user name and password; 1, or 0 without an entry.
  virtual int get_client_auth_info(tesk_fixed_string *user, tesk_fixed_string *pass, int *mode);

  static tesk_server_socket_remote_connection *first_connection();

 private:
  tesk_remote_server_entry *find_incoming_entry(const char *user);
  void detach_and_notify(const char *reason);
  bool received_packets_wait();
  int deliver_received_packets();
  void end_transport();
  void reject_internal_error(const char *message);

  // The transport ended while received packets still waited: they go on a
  // budget a pass, and then the end is reported with its reason (null when
  // it had none).
  int ending = 0;
  char end_reason[200] = {0};
  const char *end_reason_or_null = nullptr;
};

// A user name fit for a log line: at most 63 bytes, control bytes as '.'.
void tesk_loggable_username(char out[64], const char *user);
