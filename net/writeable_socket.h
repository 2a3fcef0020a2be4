// tesk_server_socket_writeable: the world socket that carries data both ways.
// It connects out over IPv4 without blocking (or takes over an accepted
// descriptor), runs the TLS handshake when it is TLS-capable, reads into its
// owner's queue, writes the owner's outgoing socket buffers, and closes either
// after letting queued output drain for up to 10 seconds or at once after a
// transport failure. Subclasses supply the data side and the reports.
#pragma once

#include "socket_world.h"

class tesk_socket_buffer;

// The start of the failure reason of a connection whose server certificate
// did not pass the check; the check's reason follows.
#define TESK_CERTIFICATE_FAILURE "server certificate check failed: "

class tesk_server_socket_writeable : public tesk_server_socket {
 public:
  enum {
    state_not_connected = 0,
    state_connecting = 1,
    state_ssl_connecting = 3,
    state_ssl_accepting = 4,
    state_connected = 9,
  };

  int state = state_not_connected;
  int notifying = 0;                       // recursion guard of the close reports
  tesk_socket_buffer *held_buffer = nullptr; // partly written buffer, written first
  int ssl_wanted = 0;                      // TLS was asked for: never fall back to plain text
  int verify_peer = 1;                     // client side: check the server's certificate
  char verify_host[256] = {0};             // name to check; empty: the peer address
  char connect_failure[128] = {0};         // a refusal noticed at connect time, reported next pass

  tesk_server_socket_writeable(int port_number, int want_ssl);
  ~tesk_server_socket_writeable() override;

  void read_fd() override;
  virtual void process_input() = 0;
  virtual void tick_one_second() = 0;
  virtual void report_connection_closed(const char *reason) = 0;
  virtual void report_transport_failed(const char *reason) = 0;
  virtual void start_connection_success();
  virtual void start_connection_failed(const char *reason);
  virtual void report_connection_accepted();
  virtual const char *get_pending_error() = 0;
  virtual tesk_socket_buffer *get_outgoing_frame() = 0;
  virtual void read_data() = 0;
  virtual void write_fd();

  void make_ssl_capable();
  void remove_ssl_capable();
  // Name the server's certificate must carry (a host name, or an IPv4 or IPv6
  // address); empty means the address connected to.
  void set_verify_host(const char *name);

  // -1 failed at once, 0 refused (reported at the next command pass),
  // 1 connected or in progress.
  int start_connection(const char *address_text, int port_number);
  void check_connection();
  // TCP is up: the TLS handshake next, or connected.
  void tcp_connected();
  void start_ssl_connect();
  void ssl_try_connect();
  void accept_fd_completed();
  void ssl_try_accept();
  void set_connected();
  // Bytes read, or 0 (nothing now, or the connection failed and was reported).
  int read_fd_raw(void *buffer, int size);
  void requeue_outgoing_frame(tesk_socket_buffer *buffer);
  void mark_outqueue_empty();
  void close_delayed(const char *reason);
  void do_delayed_close();
  void transport_failed(const char *reason);
  void do_transport_failed_close();
  const char *state_name() const;

  // Logs a TLS error: the message (when given) and "<library text> - from ip
  // '%s', accept port %d, err code %d." at the level, category 5.
  void log_tls_error(int code, const char *message, int level);

 private:
  void trace(const char *text);
};

// Texts of the connection states.
const char *tesk_socket_state_name(int state);
