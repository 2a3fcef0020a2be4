// The packet manager: the protocol engine inside every packet connection. It
// owns the connection's framer and unframer, turns received frames into
// packets and routes them, runs the three-way login handshake (client or
// server role; each side proves it knows the same password hash without
// sending it), numbers, sends, matches and times out transactions, and hands
// every other packet to its owner through a callback.
#pragma once

#include "packet_framer.h"

class tesk_socket_packet_buffer;
class tesk_socket_buffer;
class tesk_socket_packet_manager;

enum {
  TESK_PACKET_AUTH_HELLO = 2,
  TESK_PACKET_AUTH_CHALLENGE = 3,
  TESK_PACKET_AUTH_PROOF = 4,
  TESK_PACKET_TRANSACTION = 16,
  TESK_PACKET_TRANSACTION_DONE = 17,
  TESK_PACKET_TRANSACTION_FAILED = 18,
};

// Outcomes passed to tesk_socket_packet_transaction::process_callback.
enum {
  TESK_TRANSACTION_DONE = 0,
  TESK_TRANSACTION_FAILED = 1,
  TESK_TRANSACTION_TIMED_OUT = 2,
  TESK_TRANSACTION_DESTROYED = 3,
};

// One numbered request/reply exchange on a packet connection. Request and
// reply payloads begin with the sequence number and the transaction type,
// each 16-bit little-endian; the application's bytes follow.
class tesk_socket_packet_transaction {
 public:
  tesk_socket_packet_buffer *incoming = nullptr; // the request, or the reply once it came
  tesk_socket_packet_buffer *outgoing = nullptr; // the request or the reply to send
  tesk_socket_packet_transaction *next = nullptr;
  unsigned short seqno = 0;
  unsigned short transaction_type = 0;
  int age = 0;
  int reply_deferred = 0;
  tesk_socket_packet_manager *held_by = nullptr; // manager of a deferred incoming request

  // Outgoing request of a type chosen by the application.
  explicit tesk_socket_packet_transaction(int type);
  // Reply to an incoming request; takes the packet.
  explicit tesk_socket_packet_transaction(tesk_socket_packet_buffer *request);
  virtual ~tesk_socket_packet_transaction();
  tesk_socket_packet_transaction(const tesk_socket_packet_transaction &) = delete;
  tesk_socket_packet_transaction &operator=(const tesk_socket_packet_transaction &) = delete;

  // Called once, just before the library deletes the transaction: outcome
  // TESK_TRANSACTION_*. Originators override it.
  virtual void process_callback(int outcome);

  void set_seqno(int number);
  void set_reply_deferred(int flag) { reply_deferred = flag; }
  bool is_empty();
  int get_byte();
  int get_line(char *dest, int len);
  int get_data(void *dest, int len);
  int write(const void *bytes, int size);
  int write(const char *text);
  int write(unsigned char byte);
};

typedef void (*tesk_packet_callback)(void *owner, tesk_socket_packet_buffer *packet);
typedef int (*tesk_transaction_callback)(void *owner, tesk_socket_packet_transaction *transaction);
typedef void (*tesk_auth_text_callback)(void *owner, const char *text);

class tesk_socket_packet_manager {
 public:
  enum { role_server = 0, role_client = 1 };
  enum { password_plain = 0, password_stored_hash = 1 };

  int transaction_max_age = 8;
  unsigned short next_seqno = 1;
  unsigned short last_incoming_seqno = 0;
  tesk_socket_packet_transaction *pending = nullptr; // newest first
  tesk_socket_packet_transaction *deferred = nullptr; // incoming requests the application holds
  tesk_socket_packet_framer framer;
  tesk_socket_packet_unframer unframer;

  void *owner = nullptr;
  tesk_packet_callback packet_callback = nullptr;
  tesk_transaction_callback transaction_callback = nullptr;
  tesk_auth_text_callback client_auth_failure_callback = nullptr;
  tesk_auth_text_callback client_auth_success_callback = nullptr;
  tesk_auth_text_callback incoming_username_callback = nullptr;
  tesk_auth_text_callback server_auth_failure_callback = nullptr;
  tesk_auth_text_callback server_auth_success_callback = nullptr;

  int expected_auth_type = 0;
  int auth_tick_count = 0;
  int auth_failed = 0; // a failed handshake: every later packet is dropped
  char client_nonce[17] = {0};
  char server_nonce[17] = {0};
  char password_hash[256] = {0};
  char username[256] = {0};
  char password[256] = {0};
  int password_mode = password_plain;
  int role = role_server;

  tesk_socket_packet_manager();
  ~tesk_socket_packet_manager();
  tesk_socket_packet_manager(const tesk_socket_packet_manager &) = delete;
  tesk_socket_packet_manager &operator=(const tesk_socket_packet_manager &) = delete;

  // Frames the packet and releases it; the packet is consumed.
  void send_packet(tesk_socket_packet_buffer *packet);
  void start_client_auth(const char *user, const char *pass, int mode);
  void start_server_auth();
  void send_nonce_response_plain(const char *user, const char *pass);
  void send_nonce_response_hpass(const char *user, const char *stored_hash);
  void send_nonce_response(const char *user, const char *salt, const char *hash);
  // Hands on the unframer's packets; the number of packets built. With a
  // budget above 0 it stops once the packets handed on (each counted with
  // its 2-byte sub-frame length) reach budget bytes, and sets packets_left
  // when another packet is ready then; without one it drains the unframer.
  int process_incoming_packets(int budget = 0);
  // The last call stopped at its budget with a packet ready: they wait, in
  // order, for the next call.
  int packets_left = 0;
  // A filled socket buffer when there is outgoing data, else none.
  tesk_socket_buffer *get_outgoing_frame();
  // Once a second: transaction ages and the handshake timeout.
  void tick();
  // No handshake running and none failed (also true before any handshake).
  bool is_authenticated() const;
  // A handshake has started and has not ended yet.
  bool handshake_running() const;
  void queue_transaction(tesk_socket_packet_transaction *transaction);
  void finish_transaction(tesk_socket_packet_transaction *transaction, int success);

  void set_username(const char *text);
  void set_password(const char *text);
  void set_password_hash(const char *text);
  void set_client_nonce(const char *text);
  void set_server_nonce(const char *text);
  void new_client_nonce();
  void new_server_nonce();

  // Process-wide count of destroyed managers (callbacks may destroy theirs).
  static int destroyed_count;

 private:
  void handle_incoming_packet(tesk_socket_packet_buffer *packet);
  void handle_incoming_auth_nonce(tesk_socket_packet_buffer *packet);
  void handle_incoming_auth_response(tesk_socket_packet_buffer *packet);
  void try_finish_3way_handshake(tesk_socket_packet_buffer *packet);
  void handle_incoming_transaction_packet_internal(tesk_socket_packet_buffer *packet);
  void handle_transaction_ack(tesk_socket_packet_buffer *packet);
  void send_reply(tesk_socket_packet_transaction *transaction);
  void fail_handshake(const char *reason);
  void client_auth_failure(const char *reason);
  void server_auth_failure(const char *reason);
  void report_client_auth_success();
  void report_server_auth_success();
  void report_auth_success(tesk_auth_text_callback callback, const char *null_message);
  void wipe_secrets();
  void forget_deferred(tesk_socket_packet_transaction *transaction);
};

// Lowercase hex SHA-256 proof of one side of the handshake:
// H(label + nonce + ":" + user + ":" + hash), 64 characters and a NUL.
void tesk_login_proof(char out[65], const char *label, const char *nonce, const char *user, const char *hash);
