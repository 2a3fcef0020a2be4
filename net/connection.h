// A connection's byte stream, plain or TLS: one table of operations for each
// kind, so that the sockets above it read, write and close without asking
// which kind they hold. The TLS object (or none) picks the table. Setting up
// a TLS connection, what its client checks of the server and the handshake
// steps are the TLS side's too, so that every socket shares them.
#pragma once

#include "net_socket.h"

typedef struct ssl_st SSL;

// How a read, a write or a close notification ended.
enum {
  TESK_IO_DATA = 0,        // count bytes moved (a plain write may move 0)
  TESK_IO_WOULD_BLOCK = 1, // nothing now: try again when ready (also after a signal)
  TESK_IO_CLOSED = 2,      // the peer ended the stream
  TESK_IO_TLS_ALERT = 3,   // TLS failed: an alert or a protocol error
  TESK_IO_ERROR = 4,       // the system call failed: code says how
};

struct tesk_io_result {
  int kind;      // TESK_IO_*
  int count;     // bytes moved, for TESK_IO_DATA
  int returned;  // what the underlying call returned
  int code;      // network error code of the system call behind the result, 0 for none
  int tls_error; // OpenSSL's error kind (SSL_ERROR_*), 0 on a plain connection
};

struct tesk_connection_type {
  const char *name; // "plain" or "tls"
  // 1 when bytes may already be taken off the descriptor and held, so a read
  // can succeed while the descriptor is not readable, and a short read does
  // not mean the stream is drained.
  int buffers_input;
  // 1 when a failed write is counted as nothing written: the failure shows
  // on the read side instead.
  int write_failures_show_on_read;
  tesk_io_result (*read)(SSL *ssl, tesk_network_socket &socket, void *buffer, int size);
  tesk_io_result (*write)(SSL *ssl, tesk_network_socket &socket, const void *data, int length);
  // Bytes held and ready to read without the descriptor.
  int (*pending)(SSL *ssl);
  // Sends the close notification: TESK_IO_DATA when sent (or none is needed),
  // TESK_IO_WOULD_BLOCK to try again, else the failure.
  tesk_io_result (*shutdown)(SSL *ssl);
  // Forgets the session after a close, with the queued errors.
  void (*reset)(SSL *ssl);
  // Reads the return of a read, write or handshake call that did not succeed
  // (call it before anything else touches the thread's error queue).
  tesk_io_result (*classify)(SSL *ssl, int returned);
  // The socket world's reason text for a read that ended the connection
  // (TESK_IO_CLOSED or TESK_IO_ERROR), written into text.
  void (*end_reason)(const tesk_io_result &result, char *text, int size);
};

extern const tesk_connection_type tesk_plain_connection;
extern const tesk_connection_type tesk_tls_connection;

// The table for a connection with this TLS object (none: plain).
const tesk_connection_type *tesk_connection_of(SSL *ssl);

// 1 when the oldest queued TLS error is OpenSSL 3's end of stream without a
// close notification.
int tesk_tls_queued_unexpected_eof();

// ---- TLS set-up and handshakes ----

// How setting up a TLS connection ended. Each socket says it in its own words.
enum {
  TESK_TLS_READY = 0,         // set up: the handshake may start
  TESK_TLS_NO_OBJECT = 1,     // no TLS object: no context yet, or no memory
  TESK_TLS_NO_CIPHERS = 2,    // the cipher list in force was refused
  TESK_TLS_NO_DESCRIPTOR = 3, // the descriptor could not be attached
  TESK_TLS_NO_NAME = 4,       // the name to check is missing or could not be set
  TESK_TLS_SETUP_OUTCOMES = 5
};

// What a client checks of the server it connects to.
struct tesk_tls_server_check {
  // 1: the certificate chain against the trusted authorities and the name;
  // 0: nothing at all (the player opted out; the caller warns about it).
  int verify;
  // The name the certificate must carry: an IPv4 or IPv6 address is checked
  // as an address, anything else as a host name, which is also sent as the
  // server name indication.
  const char *name;
};

// Replaces *ssl with a new TLS object for the descriptor, made from the
// process-wide context with the cipher list in force. A client (check not
// null) also sets what it checks of the server. On anything but
// TESK_TLS_READY *ssl is null and the connection fails: it never goes on
// in plain text.
int tesk_tls_setup(SSL **ssl, int fd, const tesk_tls_server_check *check);

// One step of a client handshake: TESK_IO_DATA when done, TESK_IO_WOULD_BLOCK
// to wait (tls_error says for what: SSL_ERROR_WANT_WRITE, else reading),
// else failed as a read would have; without a TLS object it fails with
// tls_error SSL_ERROR_NONE. *certificate_failure is the error of the check
// of the server's certificate (X509_V_ERR_*) when the check was on and
// failed, else X509_V_OK (0).
tesk_io_result tesk_tls_connect_step(SSL *ssl, long *certificate_failure);
// One step of a server handshake: TESK_IO_DATA when done, TESK_IO_WOULD_BLOCK
// to wait, else TESK_IO_TLS_ALERT with OpenSSL's own error kind in tls_error
// (SSL_ERROR_NONE without a TLS object) and the system's error in code.
tesk_io_result tesk_tls_accept_step(SSL *ssl);
