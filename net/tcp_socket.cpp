// TCP client socket with optional TLS: connect, handshake, read and write,
// each step-by-step or blocking with a time-out.
#include "tcp_socket.h"

#include "connection.h"
#include "library_log.h"
#include "ssl_startup.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/select.h>
#include <sys/socket.h>

// Log category 2 for this file's lines. The default handshake limit is 30000 ms, that is 30 s.
enum { tcp_log_category = 2, default_handshake_wait_ms = 30000 };

// Milliseconds on the monotonic clock, so deadlines do not move when the wall clock is set. For
// example, 5 s and 250000000 ns give 5250.
static long long monotonic_ms()
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// A new socket is closed and plain. Its handshake limit is 30000 ms until changed.
tesk_tcp_socket::tesk_tcp_socket()
    : ssl(nullptr), ssl_wanted(0), state(state_closed), read_error(0), write_error(0),
      handshake_wait_ms(default_handshake_wait_ms), ssl_last_want(0)
{
  descriptor.init();
  memset(&peer, 0, sizeof peer);
  verify_host[0] = 0;
}

// A socket destroyed while its descriptor is open is reported and the descriptor closed. The TLS
// object is freed in either case.
tesk_tcp_socket::~tesk_tcp_socket()
{
  if (descriptor.is_open()) {
    library_log("Error in ~tesk_tcp_socket(), socket not closed.", 2, tcp_log_category);
    descriptor.close();
  }
  SSL_free(ssl);
  ssl = nullptr;
}

// TLS can be chosen only while closed; it takes effect at the next connect. A second call logs an
// error but still succeeds.
int tesk_tcp_socket::enable_ssl()
{
  if (state != state_closed) {
    library_log("Error in tesk_tcp_socket::enable_ssl(), socket not in unconnected state.", 2, tcp_log_category);
    return 0;
  }
  if (ssl_wanted)
    library_log("Error in tesk_tcp_socket::enable_ssl(), ssl already enabled.", 2, tcp_log_category);
  ssl_wanted = 1;
  return 1;
}

// Frees any TLS object left from an earlier connect, so the next connect is plain.
int tesk_tcp_socket::disable_ssl()
{
  if (state != state_closed) {
    library_log("Error in tesk_tcp_socket::disable_ssl(), socket not in unconnected state.", 2, tcp_log_category);
    return 0;
  }
  ssl_wanted = 0;
  SSL_free(ssl);
  ssl = nullptr;
  return 1;
}

// A null name clears the host. The text is cut to the buffer's size. An empty host makes the TLS
// check use the peer's dotted address instead.
void tesk_tcp_socket::set_verify_host(const char *name)
{
  snprintf(verify_host, sizeof verify_host, "%s", name ? name : "");
}

// Keeps the TLS object. Only disable_ssl or the destructor frees it.
void tesk_tcp_socket::close()
{
  state = state_closed;
  descriptor.close();
}

// The code is the caller's result code, printed next to the TLS library's text at level 256.
void tesk_tcp_socket::log_ssl_error(int code)
{
  // The error is taken off the queue whether or not the line is written.
  unsigned long error = ERR_get_error();
  if (!library_log_wanted(256))
    return;
  char text[256];
  ERR_error_string_n(error, text, sizeof text);
  TESK_LOG(256, tcp_log_category, "%s - err code %d.", text, code);
}

// 1 ready, 2 exceptional condition, 0 time-out, or the network error code of
// a failed wait. A wait interrupted by a signal goes on for the time left.
int tesk_tcp_socket::wait_descriptor(int for_write, int milliseconds)
{
  // select cannot watch descriptors outside 0..FD_SETSIZE-1, so those and closed ones are refused.
  int fd = descriptor.fd;
  if (fd < 0 || fd >= FD_SETSIZE)
    return TESK_NETERR_BAD_ARGUMENT;
  // A negative time waits without limit: limit stays null below.
  long long deadline = milliseconds >= 0 ? monotonic_ms() + milliseconds : -1;
  for (;;) {
    fd_set ready, exceptional;
    FD_ZERO(&ready);
    FD_ZERO(&exceptional);
    FD_SET(fd, &ready);
    FD_SET(fd, &exceptional);
    struct timeval timeout, *limit = nullptr;
    if (milliseconds >= 0) {
      // The time left is recomputed on each round, so a retry after a signal waits only the rest.
      // For example, 1500 ms left gives tv_sec 1 and tv_usec 500000.
      long long left = deadline - monotonic_ms();
      if (left < 0)
        left = 0;
      timeout.tv_sec = (time_t)(left / 1000);
      timeout.tv_usec = (suseconds_t)((left % 1000) * 1000);
      limit = &timeout;
    }
    // Only the asked direction is watched, together with exceptional conditions.
    int result = ::select(fd + 1, for_write ? nullptr : &ready, for_write ? &ready : nullptr, &exceptional, limit);
    if (result < 0) {
      if (errno == EINTR)
        continue;
      return tesk_network_last_error();
    }
    if (result == 0)
      return 0;
    // An exceptional condition is reported before readiness, so callers treat it as a reset.
    if (FD_ISSET(fd, &exceptional))
      return 2;
    return FD_ISSET(fd, &ready) ? 1 : 0;
  }
}

// Returns 1 when connected (including a finished TLS handshake) and 0 while the TCP connect or the
// handshake is under way. It returns -1 for a wrong state, a failed descriptor or a failed TLS
// start, or the network error code of a connect that failed at once. It always records the reason
// in write_error.
int tesk_tcp_socket::start_nonblocking_connect(const struct sockaddr_in *address, int port)
{
  // state is tested as bits here, so either connecting state refuses a new connect.
  if (state & (state_connecting | state_ssl_connecting)) {
    write_error = TESK_NETERR_IN_PROGRESS;
    return -1;
  }
  if (state == state_connected) {
    write_error = TESK_NETERR_ALREADY_CONNECTED;
    return -1;
  }
  // A descriptor left open with the state closed is reported and replaced.
  if (descriptor.is_open()) {
    library_log("Error in tesk_tcp_socket::start_nonblocking_connect(), socket not closed.", 2, tcp_log_category);
    descriptor.close();
  }
  if (!descriptor.create(AF_INET, SOCK_STREAM, 0)) {
    library_log("Error in tesk_tcp_socket::start_nonblocking_connect(), unable to create new socket?", 1,
                tcp_log_category);
    write_error = TESK_NETERR_OUT_OF_DESCRIPTORS;
    return -1;
  }
  state = state_connecting;
  // A null address leaves the address zeroed. Port and family are always set below, overriding the
  // caller's.
  if (address)
    memcpy(&peer, address, sizeof peer);
  else
    memset(&peer, 0, sizeof peer);
  // The port goes in network byte order.
  peer.sin_port = htons((uint16_t)port);
  peer.sin_family = AF_INET;
  descriptor.set_nonblocking();
  int result = descriptor.connect((const struct sockaddr *)&peer, sizeof peer);
  // An immediate success goes straight to TLS set-up in non-blocking mode. For a plain socket that
  // returns 1.
  if (result == 0 || result == TESK_NETERR_ALREADY_CONNECTED) {
    write_error = 0;
    return ssl_try_connect(0);
  }
  write_error = result;
  // A connect still in progress keeps the descriptor and the connecting state. The caller then
  // polls check_connect_progress or waits for writability.
  if (tesk_network_is_retryable(result) || result == TESK_NETERR_ALREADY_DONE)
    return 0;
  // Any other error closes the socket and returns the code, which also stays in write_error.
  close();
  return result;
}

// Every set-up failure closes the socket and returns -1 with write_error set to connection reset.
int tesk_tcp_socket::ssl_setup_failed(const char *message)
{
  if (message)
    library_log(message, 2, tcp_log_category);
  close();
  write_error = TESK_NETERR_CONNECTION_RESET;
  return -1;
}

// A plain socket counts as connected here. For TLS it returns 1 when the handshake finished, 0
// when a non-blocking step needs more I/O, and -1 on failure.
int tesk_tcp_socket::ssl_try_connect(int blocking)
{
  // What a failed set-up says, by its outcome.
  static const char *const setup_failures[TESK_TLS_SETUP_OUTCOMES] = {
      nullptr,
      "Unable to allocate SSL struct in tesk_tcp_socket::ssl_try_connect(), did you run tesk_ssl_startup()?",
      "Error in tesk_tcp_socket::ssl_try_connect(), unable to set cipher list?",
      "Error in tesk_tcp_socket::ssl_try_connect(), set_fd failed?",
      "Error in tesk_tcp_socket::ssl_try_connect(), unable to set the server name to check.",
  };
  if (!ssl_wanted) {
    state = state_connected;
    return 1;
  }
  // TLS set-up is started only from the TCP connecting state.
  if (state != state_connecting)
    return ssl_setup_failed("Error in tesk_tcp_socket::ssl_try_connect(), socket not in connecting state.");
  // The peer's dotted address is written only when no host name was set. It becomes the name
  // checked against the certificate.
  char address_text[INET_ADDRSTRLEN] = "";
  if (!verify_host[0])
    inet_ntop(AF_INET, &peer.sin_addr, address_text, sizeof address_text);
  tesk_tls_server_check check = {ssl_get_verify_peer(), verify_host[0] ? verify_host : address_text};
  // Never fall back to plain text: without a TLS object the connect fails.
  int outcome = tesk_tls_setup(&ssl, descriptor.fd, &check);
  // A missing TLS object also logs the queued TLS error before failing.
  if (outcome == TESK_TLS_NO_OBJECT) {
    library_log(setup_failures[outcome], 2, tcp_log_category);
    log_ssl_error(0);
    return ssl_setup_failed(nullptr);
  }
  if (outcome != TESK_TLS_READY)
    return ssl_setup_failed(setup_failures[outcome]);
  // Every connection made with checking off logs this warning at level 4.
  if (!check.verify)
    library_log("Warning in tesk_tcp_socket::ssl_try_connect(), server certificate checks are switched off.", 4,
                tcp_log_category);
  state = state_ssl_connecting;
  // Non-blocking mode takes one handshake step. Blocking mode runs the handshake to its end within
  // handshake_wait_ms.
  if (!blocking)
    return ssl_retry_connect();
  return blocking_handshake(handshake_wait_ms);
}

// Runs the handshake to its end on the non-blocking descriptor, waiting for
// the direction it asks for, within the time limit.
int tesk_tcp_socket::blocking_handshake(int milliseconds)
{
  // A negative limit uses the 30000 ms default.
  if (milliseconds < 0)
    milliseconds = default_handshake_wait_ms;
  long long deadline = monotonic_ms() + milliseconds;
  for (;;) {
    int result = ssl_retry_connect();
    if (result != 0)
      return result;
    long long left = deadline - monotonic_ms();
    // Waits for writability only when TLS last asked to write, otherwise for readability. No time
    // left counts as a time-out without waiting.
    int ready = left > 0 ? wait_descriptor(ssl_last_want == SSL_ERROR_WANT_WRITE, (int)left) : 0;
    if (ready == 1)
      continue;
    if (ready == 0) {
      library_log("Error in tesk_tcp_socket::ssl_try_connect(), handshake timed out.", 2, tcp_log_category);
      write_error = TESK_NETERR_TIMEOUT;
    } else {
      // An exceptional condition becomes connection reset. Otherwise the network error code of the
      // failed wait is recorded.
      write_error = ready == 2 ? TESK_NETERR_CONNECTION_RESET : ready;
    }
    return -1;
  }
}

// One handshake step. It returns 1 when done (state connected), 0 when TLS wants I/O, remembering
// which direction for blocking_handshake, and -1 with write_error set to connection reset.
int tesk_tcp_socket::ssl_retry_connect()
{
  long certificate_failure;
  tesk_io_result r = tesk_tls_connect_step(ssl, &certificate_failure);
  if (r.kind == TESK_IO_DATA) {
    state = state_connected;
    return 1;
  }
  if (r.kind == TESK_IO_WOULD_BLOCK) {
    ssl_last_want = r.tls_error;
    return 0;
  }
  // Failure causes are checked in order: no TLS error at all, then a failed certificate check
  // (logged with its text and the error queue cleared), then a protocol-level 0 return, then an
  // orderly TLS close, then anything else.
  if (r.tls_error == SSL_ERROR_NONE) {
    library_log("Error in tesk_tcp_socket::ssl_retry_connect(), NULL ssl context?", 2, tcp_log_category);
  } else if (certificate_failure != X509_V_OK) {
    TESK_LOG(2, tcp_log_category, "Error in tesk_tcp_socket::ssl_retry_connect(), server certificate check failed: %s.",
             X509_verify_cert_error_string(certificate_failure));
    ERR_clear_error();
  } else if (r.returned == 0) {
    library_log("Warning in tesk_tcp_socket::ssl_retry_connect(), SSL connect failed due to protocol issue.", 128,
                tcp_log_category);
  } else if (r.tls_error == SSL_ERROR_ZERO_RETURN) {
    library_log("Controlled ssl close in tesk_tcp_socket::ssl_retry_connect(), bailing.", 128, tcp_log_category);
  } else {
    library_log("SSL connect failed in tesk_tcp_socket::ssl_retry_connect().", 128, tcp_log_category);
    log_ssl_error(r.tls_error);
  }
  write_error = TESK_NETERR_CONNECTION_RESET;
  return -1;
}

int tesk_tcp_socket::nonblocking_read(void *buffer, int size)
{
  // Returns the byte count read, 0 when nothing is available or no buffer is given, and -1 when
  // not connected or when the connection ended.
  if (state != state_connected) {
    read_error = TESK_NETERR_NOT_CONNECTED;
    return -1;
  }
  if (!buffer || size <= 0)
    return 0;
  // The read goes through the connection operations chosen for ssl, so plain and TLS sockets share
  // this path.
  tesk_io_result r = tesk_connection_of(ssl)->read(ssl, descriptor, buffer, size);
  switch (r.kind) {
  case TESK_IO_DATA:
    return r.count;
  case TESK_IO_WOULD_BLOCK:
    // Would-block keeps the connection. A code is recorded only when the operations give one.
    if (r.code)
      read_error = r.code;
    return 0;
  // An orderly close from the peer leaves read_error 0. That tells it apart from an error, though
  // both close and return -1.
  case TESK_IO_CLOSED:
    ERR_clear_error();
    read_error = 0;
    break;
  case TESK_IO_TLS_ALERT:
    library_log("Unexpected ssl close in tesk_tcp_socket::nonblocking_read().", 256, tcp_log_category);
    read_error = TESK_NETERR_CONNECTION_RESET;
    log_ssl_error(r.tls_error);
    break;
  default:
    read_error = r.code;
  }
  // Every outcome other than data and would-block closes the socket.
  close();
  return -1;
}

int tesk_tcp_socket::nonblocking_write(const void *data, int length)
{
  if (state != state_connected) {
    write_error = TESK_NETERR_NOT_CONNECTED;
    return -1;
  }
  if (!data || length <= 0)
    return 0;
  // The write goes through the same connection operations as reads. It may write fewer bytes than
  // asked, and the count is returned.
  tesk_io_result r = tesk_connection_of(ssl)->write(ssl, descriptor, data, length);
  switch (r.kind) {
  case TESK_IO_DATA:
    return r.count;
  case TESK_IO_WOULD_BLOCK:
    // Would-block keeps the connection and returns 0 bytes written.
    if (r.code)
      write_error = r.code;
    return 0;
  case TESK_IO_CLOSED:
    library_log("Clean SSL shutdown in tesk_tcp_socket::nonblocking_write().", 256, tcp_log_category);
    write_error = 0;
    break;
  case TESK_IO_TLS_ALERT:
    library_log("Unexpected ssl close in tesk_tcp_socket::nonblocking_write().", 256, tcp_log_category);
    write_error = TESK_NETERR_CONNECTION_RESET;
    log_ssl_error(r.tls_error);
    break;
  default:
    write_error = r.code;
  }
  // Every outcome other than data and would-block closes the socket.
  close();
  return -1;
}

// Returns 0 on time-out, as nonblocking_read does when nothing arrived. A negative time waits
// without limit.
int tesk_tcp_socket::blocking_read(void *buffer, int size, int milliseconds)
{
  if (state != state_connected) {
    read_error = TESK_NETERR_NOT_CONNECTED;
    return -1;
  }
  if (!buffer || size <= 0)
    return 0;
  // Bytes already taken off the descriptor are read before waiting on it.
  if (tesk_connection_of(ssl)->buffers_input) {
    // Any nonzero result (data or failure) is returned at once. Only 0 goes on to wait.
    int result = nonblocking_read(buffer, size);
    if (result != 0)
      return result;
  }
  int ready = wait_descriptor(0, milliseconds);
  if (ready == 0)
    return 0;
  if (ready < 0) {
    // A retryable wait failure counts as a time-out and keeps the connection.
    if (tesk_network_is_retryable(ready))
      return 0;
    read_error = ready;
    close();
    return -1;
  }
  // An exceptional condition on the descriptor ends the connection as a reset.
  if (ready == 2) {
    read_error = TESK_NETERR_CONNECTION_RESET;
    close();
    return -1;
  }
  return nonblocking_read(buffer, size);
}

int tesk_tcp_socket::blocking_write(const void *data, int length, int milliseconds)
{
  if (state != state_connected) {
    write_error = TESK_NETERR_NOT_CONNECTED;
    return -1;
  }
  if (!data || length <= 0)
    return 0;
  // Unlike blocking_read, every failed wait is recorded as unknown, not as its own code.
  int ready = wait_descriptor(1, milliseconds);
  if (ready == 0)
    return 0;
  if (ready < 0 || ready == 2) {
    write_error = ready == 2 ? TESK_NETERR_CONNECTION_RESET : TESK_NETERR_UNKNOWN;
    close();
    return -1;
  }
  return nonblocking_write(data, length);
}

// The descriptor became writable: the connect is over. Its outcome is the
// socket's pending error, so a refused connect fails here and not at the
// first write.
int tesk_tcp_socket::connect_result_after_wait(int blocking)
{
  // If getsockopt itself fails, its errno stands in as the connect's outcome.
  int pending = 0;
  socklen_t size = sizeof pending;
  if (getsockopt(descriptor.fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0)
    pending = errno;
  if (pending != 0) {
    write_error = tesk_network_map_errno(pending);
    // A pending error that maps to no error still becomes unknown, so this path always fails.
    if (write_error == TESK_NETERR_NO_ERROR)
      write_error = TESK_NETERR_UNKNOWN;
    close();
    return -1;
  }
  return ssl_try_connect(blocking);
}

// Returns 1 when connected and -1 with write_error set otherwise. A time-out closes the socket.
int tesk_tcp_socket::blocking_connect(const struct sockaddr_in *address, int port, int milliseconds)
{
  int result = start_nonblocking_connect(address, port);
  if (result == 1)
    return 1;
  if (result < 0)
    return -1;
  // The TCP connect finished at once and the first handshake step wanted more I/O. The handshake
  // then gets the caller's limit, or handshake_wait_ms when negative.
  if (state == state_ssl_connecting)
    return blocking_handshake(milliseconds >= 0 ? milliseconds : handshake_wait_ms);
  // A negative time waits for the connect without limit.
  int ready = wait_descriptor(1, milliseconds);
  if (ready == 0) {
    write_error = TESK_NETERR_TIMEOUT;
    close();
    return -1;
  }
  if (ready != 1) {
    write_error = ready == 2 ? TESK_NETERR_CONNECTION_RESET : TESK_NETERR_UNKNOWN;
    close();
    return -1;
  }
  // The handshake gets the caller's limit in full, counted anew after the connect. For example,
  // 5000 ms allows up to 5000 for the connect and 5000 more for the handshake. The saved limit is
  // restored afterwards.
  int saved_wait = handshake_wait_ms;
  if (milliseconds >= 0)
    handshake_wait_ms = milliseconds;
  result = connect_result_after_wait(1);
  handshake_wait_ms = saved_wait;
  return result;
}

// A zero-wait poll of a pending connect. It returns 1 when connected, 0 while pending, and -1 on
// failure or when there is no pending connect.
int tesk_tcp_socket::check_connect_progress()
{
  if (state == state_connected) {
    write_error = TESK_NETERR_ALREADY_CONNECTED;
    return -1;
  }
  if (state == state_ssl_connecting)
    return ssl_retry_connect();
  if (state == state_closed) {
    write_error = TESK_NETERR_NOT_CONNECTED;
    return -1;
  }
  // A wait of 0 ms only polls whether the connect has finished.
  int ready = wait_descriptor(1, 0);
  if (ready < 0) {
    if (tesk_network_is_retryable(ready))
      return 0;
    write_error = ready;
    close();
    return -1;
  }
  if (ready == 0)
    return 0;
  if (ready == 2) {
    write_error = TESK_NETERR_CONNECTION_RESET;
    close();
    return -1;
  }
  return connect_result_after_wait(0);
}

// Advances a pending TCP connect by one poll before reporting the state. A TLS handshake in
// progress is not advanced here.
int tesk_tcp_socket::get_state()
{
  if (state == state_connecting)
    check_connect_progress();
  return state;
}
