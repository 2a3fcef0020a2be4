// Stand-alone IPv4 TCP client connection with optional TLS, driven by its
// owner rather than the socket world: step by step with non-blocking calls,
// or with blocking calls that wait on the one descriptor with a millisecond
// time-out. TLS connections check the server's certificate and name unless
// checking is switched off in the TLS settings.
#pragma once

#include "net_socket.h"

#include <netinet/in.h>

typedef struct ssl_st SSL;

class tesk_tcp_socket {
 public:
  enum { state_closed = 1, state_connecting = 2, state_ssl_connecting = 4, state_connected = 8 };

  SSL *ssl;                       // TLS connection, owned, or null
  int ssl_wanted;                 // the next connect runs a TLS handshake
  tesk_network_socket descriptor; // -1 when closed
  struct sockaddr_in peer;        // set by each connect
  int state;                      // one of the four state bits
  int read_error;                 // last read failure; 0 after a clean close
  int write_error;                // last write or connect failure
  char verify_host[256];          // server name the certificate must carry
  int handshake_wait_ms;          // bound of a blocking TLS handshake

  tesk_tcp_socket();
  ~tesk_tcp_socket();
  tesk_tcp_socket(const tesk_tcp_socket &) = delete;
  tesk_tcp_socket &operator=(const tesk_tcp_socket &) = delete;

  int enable_ssl();
  int disable_ssl();
  // The name to check in the server's certificate (a host name, or an IPv4
  // or IPv6 address); empty checks the dotted quad of the peer address.
  void set_verify_host(const char *name);

  // 1 connected at once, 0 in progress, negative: failed.
  int start_nonblocking_connect(const struct sockaddr_in *address, int port);
  // The step after TCP connected: 1 done, 0 in progress, -1 failed.
  int ssl_try_connect(int blocking);
  // One TLS handshake step: 1 done, 0 needs more I/O, -1 failed.
  int ssl_retry_connect();

  // Data calls: bytes moved, 0 for nothing now, -1 when the connection is
  // over or the call is not allowed (the reason is in read_error/write_error).
  int nonblocking_read(void *buffer, int size);
  int nonblocking_write(const void *data, int length);
  // A negative time-out waits without limit.
  int blocking_read(void *buffer, int size, int milliseconds);
  int blocking_write(const void *data, int length, int milliseconds);
  // 1 connected, -1 failed (also 0 when the TLS handshake is still going).
  int blocking_connect(const struct sockaddr_in *address, int port, int milliseconds);

  int check_connect_progress();
  int get_state();
  void close();
  void log_ssl_error(int code);

 private:
  int ssl_last_want; // what the handshake waits for: read or write

  int wait_descriptor(int for_write, int milliseconds);
  int connect_result_after_wait(int blocking);
  int blocking_handshake(int milliseconds);
  int ssl_setup_failed(const char *message);
};
