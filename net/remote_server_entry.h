// tesk_remote_server_entry: a named remote peer with its address, its login
// credentials and at most one packet connection. The user of the library
// subclasses it; the library calls the subclass with received packets and
// transactions, connection status and closes. A once-a-second watchdog times
// out logins and reconnects entries that ask for it.
#pragma once

class tesk_server_socket_remote_connection;
class tesk_socket_packet_buffer;
class tesk_socket_packet_transaction;

// Connection status codes passed to connection_status_report.
enum tesk_connection_status {
  TESK_CONNECTION_FAILED = 1,        // connecting or logging in failed
  TESK_CONNECTION_AUTHORIZING = 2,   // connected, login started
  TESK_CONNECTION_REJECTED = 3,      // login rejected
  TESK_CONNECTION_AUTHENTICATED = 4, // logged in
};

// Entry flags.
enum {
  TESK_ENTRY_OUTGOING = 1,
  TESK_ENTRY_DISABLED = 2,
  TESK_ENTRY_ERROR = 4,
  TESK_ENTRY_RECONNECT = 8,
};

class tesk_remote_server_entry {
 public:
  tesk_remote_server_entry *next = nullptr;
  tesk_server_socket_remote_connection *socket = nullptr;
  int flags = TESK_ENTRY_RECONNECT;
  char name[128];
  char id[33];
  char username[64];
  char password[128];  // a password, or with password mode 1 on the server side a stored hash text
  int password_mode = 0; // 0 plain password, 1 stored-hash form
  char host[64];       // dotted quad to connect to
  char tls_name[256];  // name the server's certificate must carry; empty: the host
  int port = -1;
  int reconnect_interval = 300;
  int tick_counter = 0;

  tesk_remote_server_entry();
  virtual ~tesk_remote_server_entry();
  tesk_remote_server_entry(const tesk_remote_server_entry &) = delete;
  tesk_remote_server_entry &operator=(const tesk_remote_server_entry &) = delete;

  // The packet belongs to the library and is released after the call.
  virtual void process_received_packet(tesk_socket_packet_buffer *packet) = 0;
  // Not 0 answers "done", 0 "failed".
  virtual int process_received_transaction(tesk_socket_packet_transaction *transaction) = 0;
  virtual void connection_status_report(int status, const char *text);
  virtual tesk_server_socket_remote_connection *create_socket();
  virtual void notify_connection_closed(const char *reason);
  // Server side: a login from new_peer (its address) is about to replace the
  // entry's connection, which is still this entry's and still connected.
  // Packets queued now are written before that connection closes.
  virtual void connection_replaced(const char *new_peer);

  void set_name(const char *text);
  void set_host_address(const char *text);
  void set_username(const char *text);
  void set_password(const char *text);
  void set_tls_name(const char *text);

  int start_connection();
  void close_connection(const char *reason);
  bool is_connected() const;
  bool is_authenticated() const;
  // Sends the packet when connected; the packet is consumed in every case.
  void write_queue_packet(tesk_socket_packet_buffer *packet);
  void queue_transaction(tesk_socket_packet_transaction *transaction);
  void finish_transaction(tesk_socket_packet_transaction *transaction, int success);
  const char *status_text() const;
  const char *get_peer_address() const;
  int get_next_seqno() const;
  int get_last_seqno() const;
  tesk_socket_packet_transaction *get_pending_transactions() const;
  void set_socket(tesk_server_socket_remote_connection *connection) { socket = connection; }

  static tesk_remote_server_entry *first_entry();
  static tesk_remote_server_entry *find_entry_by_name(const char *text);
  static tesk_remote_server_entry *find_entry_by_id(const char *text);
  // The once-a-second pass over all entries.
  static void remote_server_watchdog();
};
