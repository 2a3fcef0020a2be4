// tesk_server_socket_writeable: connecting, TLS handshakes, raw reads, buffer
// writes and the two ways of closing.
#include "writeable_socket.h"

#include "connection.h"
#include "library_log.h"
#include "socket_buffer.h"
#include "ssl_startup.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

const int socket_category = 51;
const int tls_category = 5;

void log_error(const char *text)
{
  // A null text logs nothing, so the tables' null entries stay silent.
  if (text)
    library_log(text, 2, socket_category);
}

} // namespace

const char *tesk_socket_state_name(int state)
{
  // Values outside the five states give the bogus text. For example, 2 is not used by any state.
  switch (state) {
  case tesk_server_socket_writeable::state_not_connected:
    return "(not connected)";
  case tesk_server_socket_writeable::state_connecting:
    return "(attempting connection)";
  case tesk_server_socket_writeable::state_ssl_connecting:
    return "(ssl connecting)";
  case tesk_server_socket_writeable::state_ssl_accepting:
    return "(ssl accepting)";
  case tesk_server_socket_writeable::state_connected:
    return "(connected)";
  default:
    return "(unknown or bogus state)";
  }
}

tesk_server_socket_writeable::tesk_server_socket_writeable(int port_number, int want_ssl)
    : tesk_server_socket(port_number)
{
  flags |= TESK_SOCKET_FLAG_WRITEABLE;
  state = state_not_connected;
  // The certificate check flag comes from the shared TLS settings when the socket is made. The TLS
  // object itself comes later.
  verify_peer = ssl_get_verify_peer();
  if (want_ssl)
    make_ssl_capable();
}

tesk_server_socket_writeable::~tesk_server_socket_writeable()
{
  // A buffer held back after a partial write goes back to its pool with the socket.
  if (held_buffer) {
    held_buffer->release();
    held_buffer = nullptr;
  }
}

const char *tesk_server_socket_writeable::state_name() const { return tesk_socket_state_name(state); }

void tesk_server_socket_writeable::trace(const char *text) { socket_debug(this, text); }

void tesk_server_socket_writeable::log_tls_error(int code, const char *message, int level)
{
  if (message)
    library_log(message, level, tls_category);
  // The error is taken off the queue whether or not the line is written.
  unsigned long queued = ERR_get_error();
  if (!library_log_wanted(level))
    return;
  // The placeholder shows when nothing was queued. ERR_error_string_n cuts the library text to fit
  // the 256 bytes.
  char library_text[256] = "(no TLS error queued)";
  if (queued)
    ERR_error_string_n(queued, library_text, sizeof library_text);
  TESK_LOG(level, tls_category, "%s - from ip '%s', accept port %d, err code %d.", library_text, peer_address_text,
           port, code);
}

void tesk_server_socket_writeable::make_ssl_capable()
{
  // Both refusals only log, and neither changes the socket. TLS can be switched on only before any
  // connection starts.
  if (state != state_not_connected) {
    log_error("Error in tesk_server_socket_writeable::make_ssl_capable(), socket is already connected.");
    return;
  }
  if (ssl_wanted) {
    log_error("Error in tesk_server_socket_writeable::make_ssl_capable(), socket already SSL enabled.");
    return;
  }
  // The TLS object itself is made when the handshake starts.
  ssl_wanted = 1;
  // A missing context is only logged here. start_connection later refuses to connect while it is
  // missing.
  if (!tesk_ssl_get_context())
    log_tls_error(0, "Unable to allocate SSL struct in tesk_server_socket_writeable::make_ssl_capable()!", 2);
}

void tesk_server_socket_writeable::remove_ssl_capable()
{
  if (state != state_not_connected) {
    log_error("Error in tesk_server_socket_writeable::remove_ssl_capable(), socket is already connected.");
    return;
  }
  // SSL_free accepts null, so this works whether or not a handshake ever made the object.
  SSL_free(ssl);
  ssl = nullptr;
  ssl_wanted = 0;
}

void tesk_server_socket_writeable::set_verify_host(const char *name)
{
  // snprintf keeps at most 255 characters. A null name stores the empty one, which makes the check
  // use the peer address.
  snprintf(verify_host, sizeof verify_host, "%s", name ? name : "");
}

int tesk_server_socket_writeable::start_connection(const char *address_text, int port_number)
{
  state = state_not_connected;
  // An earlier refusal is cleared so that a reused socket does not report a stale failure.
  connect_failure[0] = 0;
  if (port_number < 1) {
    log_error("Invalid port number passed in to start_connection()");
    return -1;
  }
  // A connection that asked for TLS cannot have it without a context: it
  // does not start (and never goes on in plain text).
  if (ssl_wanted && !tesk_ssl_get_context()) {
    log_error("Error in tesk_server_socket_writeable::start_connection(), TLS was asked for but is not available.");
    return -1;
  }
  struct in_addr address;
  // Only IPv4 dotted quads are taken. Host names are not looked up here.
  if (!address_text || !tesk_parse_dotted_quad(address_text, &address)) {
    log_error("Error in tesk_server_socket_writeable::start_connection(), address is not a dotted quad.");
    return -1;
  }
  if (!descriptor.create(AF_INET, SOCK_STREAM, 0)) {
    library_log("Error allocating socket in start_connection()", 1, socket_category);
    library_log("This is a critical error, please notify coder!", 1, socket_category);
    return -1;
  }
  // The address text serves the log lines and is the default name for the certificate check.
  snprintf(peer_address_text, sizeof peer_address_text, "%s", address_text);
  if (!descriptor.set_nonblocking())
    log_error("Warning, unable to set non-blocking flag on new connecting socket.");
  descriptor.set_nodelay();
  memset(&peer_address, 0, sizeof peer_address);
  peer_address.sin_family = AF_INET;
  peer_address.sin_port = htons((unsigned short)port_number);
  peer_address.sin_addr = address;
  // The state is set before connect so that set_connected sees a connecting socket and reports a
  // start success rather than an accepted connection.
  state = state_connecting;

  int result = descriptor.connect((struct sockaddr *)&peer_address, sizeof peer_address);
  // Already connected counts as success too, since a repeat connect on a finished socket reports
  // it.
  if (result == 0 || result == TESK_NETERR_ALREADY_CONNECTED) {
    trace("tesk_server_socket_writeable::start_connection() - success");
    tcp_connected();
    return 1;
  }
  // In progress: read_fd passes then call check_connection until the deadline. Example: an attempt
  // started at time 1000 can still succeed at 1009, and a pass at 1010 or later that still finds
  // it in progress fails it.
  if (tesk_network_is_retryable(result) || result == TESK_NETERR_ALREADY_DONE) {
    trace("tesk_server_socket_writeable::start_connection() - in progress");
    connect_deadline = (int)tesk_socket_now() + 10;
    return 1;
  }
  if (socket_debug_wanted()) {
    char text[200];
    snprintf(text, sizeof text, "tesk_server_socket_writeable::start_connection() - %s",
             tesk_network_error_name(result));
    trace(text);
  }
  // Reported as a failed start at the next command pass, with its own text.
  snprintf(connect_failure, sizeof connect_failure, "%s", tesk_network_error_name(result));
  // Returning 0 leaves the state at connecting, which lets check_connection find connect_failure
  // and report it.
  return 0;
}

void tesk_server_socket_writeable::check_connection()
{
  // Every other state ignores this call, so stray read events after the connect has finished do
  // nothing here.
  if (state != state_connecting)
    return;
  if (connect_failure[0]) {
    char reason[sizeof connect_failure];
    // The reason is copied and the field emptied before reporting, so a handler that starts over
    // does not see the old failure.
    memcpy(reason, connect_failure, sizeof reason);
    connect_failure[0] = 0;
    trace("tesk_server_socket_writeable::check_connection() - failed");
    start_connection_failed(reason);
    return;
  }
  // The connect is asked first: one that finished while the loop was away
  // (a start-up under load) is up, however late this pass comes. Only a
  // connect still in progress fails on the deadline.
  int result = descriptor.connect((struct sockaddr *)&peer_address, sizeof peer_address);
  if (result == 0 || result == TESK_NETERR_ALREADY_CONNECTED) {
    tcp_connected();
    return;
  }
  if (tesk_network_is_retryable(result) || result == TESK_NETERR_ALREADY_DONE) {
    // Example: with a deadline of 1010, a pass at 1009 keeps waiting and a pass at 1010 reports
    // the time-out.
    if ((int)tesk_socket_now() >= connect_deadline) {
      trace("tesk_server_socket_writeable::check_connection() - timed out");
      start_connection_failed("connection start timed out");
    }
    return;
  }
  trace("tesk_server_socket_writeable::check_connection() - failed");
  start_connection_failed(tesk_network_error_name(result));
}

void tesk_server_socket_writeable::tcp_connected()
{
  // TLS was asked for: its handshake comes next, and never plain text instead.
  if (ssl_wanted)
    start_ssl_connect();
  else
    set_connected();
}

namespace {

// What a failed set-up says: the log line, and the reason reported (none for
// an accepted connection).
struct setup_failure {
  const char *text;
  const char *reason;
};

const setup_failure client_setup_failures[TESK_TLS_SETUP_OUTCOMES] = {
    {nullptr, nullptr},
    {"Error in tesk_server_socket_writeable::start_ssl_connect(), no ssl context?", "no ssl context?"},
    {"Error in start_ssl_connect, unable to set cipher list?", "ssl cipher list failure"},
    {"Error in tesk_server_socket_writeable::start_ssl_connect(), set_fd failed?", "ssl set fd failed"},
    {"Error in tesk_server_socket_writeable::start_ssl_connect(), unable to set the server name to check.",
     "ssl server name failure"},
};

const char *const server_setup_failures[TESK_TLS_SETUP_OUTCOMES] = {
    nullptr,
    "Error in tesk_server_socket_writeable::accept_fd_completed(), TLS was asked for but is not available.",
    "Error in accept_fd_completed, unable to set cipher list?",
    "Error in tesk_server_socket_writeable::accept_fd_completed(), no ssl context?",
    nullptr, // a server checks no name
};

} // namespace

void tesk_server_socket_writeable::start_ssl_connect()
{
  state = state_ssl_connecting;
  // The certificate must name verify_host when that is set, otherwise the dotted quad connected
  // to.
  tesk_tls_server_check check = {verify_peer, verify_host[0] ? verify_host : peer_address_text};
  int outcome = tesk_tls_setup(&ssl, descriptor.fd, &check);
  // outcome indexes client_setup_failures, so it must stay below TESK_TLS_SETUP_OUTCOMES. Entry 0,
  // the ready case, has no texts.
  if (outcome != TESK_TLS_READY) {
    log_error(client_setup_failures[outcome].text);
    start_connection_failed(client_setup_failures[outcome].reason);
  } else if (!verify_peer) {
    library_log("Warning in tesk_server_socket_writeable::start_ssl_connect(), server certificate checks are "
                "switched off.",
                4, tls_category);
  }
}

void tesk_server_socket_writeable::ssl_try_connect()
{
  long certificate_failure;
  // certificate_failure is read only on the path past the data, retry, no-error and closed
  // results.
  tesk_io_result r = tesk_tls_connect_step(ssl, &certificate_failure);
  if (r.kind == TESK_IO_DATA) {
    set_connected();
    return;
  }
  if (r.kind == TESK_IO_WOULD_BLOCK)
    return;
  // A failed step with no TLS error code is reported as a missing context.
  if (r.tls_error == SSL_ERROR_NONE) {
    start_connection_failed("no ssl context?");
    return;
  }
  if (r.kind == TESK_IO_CLOSED) {
    start_connection_failed("controlled close on connect");
    return;
  }
  if (certificate_failure != X509_V_OK) {
    const char *why = X509_verify_cert_error_string(certificate_failure);
    TESK_LOG(2, tls_category,
             "Error in tesk_server_socket_writeable::ssl_try_connect(), server certificate check failed: %s.", why);
    // The queue is cleared so these entries do not surface with a later TLS call.
    ERR_clear_error();
    // The reason carries the check's own words, for the player to see.
    char reason[300];
    // The reason starts with TESK_CERTIFICATE_FAILURE, so a receiver can tell a certificate
    // failure by its prefix. Example: the prefix followed by the library's text for the code.
    snprintf(reason, sizeof reason, "%s%s", TESK_CERTIFICATE_FAILURE, why);
    start_connection_failed(reason);
    return;
  }
  log_tls_error(r.tls_error, "Unexpected ssl close in tesk_server_socket_writeable::ssl_try_connect(), bailing.", 2);
  start_connection_failed("unexpected ssl close");
}

void tesk_server_socket_writeable::accept_fd_completed()
{
  // An accepted plain connection is up at once. A TLS one sets up the server side and waits in
  // ssl_accepting for the handshake.
  if (!ssl_wanted) {
    set_connected();
    return;
  }
  // A null check means the accepting side checks no peer name or certificate.
  int outcome = tesk_tls_setup(&ssl, descriptor.fd, nullptr);
  if (outcome != TESK_TLS_READY) {
    log_error(server_setup_failures[outcome]);
    // Accepted connections fail with no reason, which matches the null reasons for that side.
    transport_failed(nullptr);
    return;
  }
  state = state_ssl_accepting;
}

void tesk_server_socket_writeable::ssl_try_accept()
{
  tesk_io_result r = tesk_tls_accept_step(ssl);
  if (r.kind == TESK_IO_DATA) {
    set_connected();
    return;
  }
  if (r.kind == TESK_IO_WOULD_BLOCK)
    return;
  int error = r.tls_error;
  // A handshake with no error code, or one the peer closed, ends quietly without a log line.
  if (error == SSL_ERROR_NONE || error == SSL_ERROR_ZERO_RETURN) {
    transport_failed(nullptr);
    return;
  }
  if (error == SSL_ERROR_SYSCALL) {
    char reason[200];
    // Example: a system-call failure with no network error gives "ssl accept, no data read".
    snprintf(reason, sizeof reason, "ssl accept, %s",
             r.code == TESK_NETERR_NO_ERROR ? "no data read" : tesk_network_error_name(r.code));
    transport_failed(reason);
    return;
  }
  if (error == SSL_ERROR_SSL) {
    // Only the oldest queued error decides. Plain HTTP sent to the TLS port, a version mismatch
    // and a stream end without a close notification are cleared without the TLS log line; the
    // version case writes its own line. Any other reason is logged with the library text.
    unsigned long oldest = ERR_peek_error();
    int reason = ERR_GET_REASON(oldest);
    if (reason == SSL_R_HTTP_REQUEST) {
      ERR_clear_error();
    } else if (reason == SSL_R_WRONG_VERSION_NUMBER) {
      ERR_clear_error();
      library_log("Error in tesk_server_socket_writeable::ssl_try_accept(), got suspected protocol version failure.",
                  256, tls_category);
    } else if (tesk_tls_queued_unexpected_eof()) {
      ERR_clear_error();
    } else {
      log_tls_error(error,
                    "Unknown ssl error in tesk_server_socket_writeable::ssl_try_accept(), bailing.  Failure string was:",
                    2);
    }
    transport_failed(nullptr);
    return;
  }
  // A handshake step that returned 0 is logged as an unexpected close. Every remaining code ends
  // in transport_failed.
  if (r.returned == 0)
    log_tls_error(error, "Unexpected ssl close in tesk_server_socket_writeable::ssl_try_accept(), bailing.", 2);
  transport_failed(nullptr);
}

void tesk_server_socket_writeable::set_connected()
{
  // The state before the switch picks the report. Connecting or ssl_connecting means a start that
  // finished. Any other state, such as ssl_accepting, means an accepted connection.
  int previous = state;
  state = state_connected;
  if (previous == state_connecting || previous == state_ssl_connecting)
    start_connection_success();
  else
    report_connection_accepted();
}

void tesk_server_socket_writeable::start_connection_success()
{
  // Without an override, these two handlers only log.
  log_error("Error in tesk_server_socket_writeable::start_connection_success(), no handler defined.");
}

void tesk_server_socket_writeable::start_connection_failed(const char *)
{
  log_error("Error in tesk_server_socket_writeable::start_connection_failed(), no handler defined.");
}

void tesk_server_socket_writeable::report_connection_accepted()
{
  trace("tesk_server_socket_writeable::report_connection_accepted()");
}

void tesk_server_socket_writeable::read_fd()
{
  // Readability drives every stage: the same event advances a TCP connect or either handshake, or
  // reads data.
  switch (state) {
  case state_connected:
    read_data();
    break;
  case state_connecting:
    check_connection();
    break;
  case state_ssl_connecting:
    ssl_try_connect();
    break;
  case state_ssl_accepting:
    ssl_try_accept();
    break;
  default:
    TESK_LOG(2, socket_category, "Error in read_fd(), read on unconnected socket?  Socket state %d.", state);
  }
}

int tesk_server_socket_writeable::read_fd_raw(void *buffer, int size)
{
  // A size of zero or less reads nothing and reports nothing.
  if (size <= 0)
    return 0;
  const tesk_connection_type *type = connection();
  // The connection type picks plain or TLS reading, and the ssl pointer is handed to it unchanged.
  tesk_io_result r = type->read(ssl, descriptor, buffer, size);
  char reason[200];
  switch (r.kind) {
  case TESK_IO_DATA:
    return r.count;
  case TESK_IO_WOULD_BLOCK:
    return 0;
  case TESK_IO_CLOSED:
    type->end_reason(r, reason, sizeof reason);
    transport_failed(reason);
    return 0;
  case TESK_IO_ERROR:
    // During a client handshake, the failure is reported as a failed start rather than a transport
    // failure.
    if (state == state_ssl_connecting) {
      start_connection_failed("unknown read failure, ssl syscall");
      return 0;
    }
    type->end_reason(r, reason, sizeof reason);
    transport_failed(reason);
    return 0;
  }
  // Other result kinds land here. A zero return is treated as the peer going away, and the queue
  // is cleared first so the log line stays accurate.
  if (r.returned == 0) {
    TESK_LOG(2, socket_category,
             "Warning - tesk_server_socket_writeable::read_fd_raw() zero read, ssl err %d, tesk err %d.", r.tls_error,
             tesk_network_last_error());
    ERR_clear_error();
    transport_failed("ssl zero read fail");
    return 0;
  }
  log_tls_error(r.tls_error, "Unexpected ssl close fail in tesk_server_socket_writeable::read_fd_raw(), bailing.", 2);
  if (state == state_ssl_connecting)
    start_connection_failed("unknown read failure, ssl other");
  else
    transport_failed(nullptr);
  // Every failure path also returns 0. Callers cannot tell a failure from "nothing now" by the
  // result, only by the report that was made.
  return 0;
}

void tesk_server_socket_writeable::write_fd()
{
  const char *pending = get_pending_error();
  // An error raised by the subclass ends the connection before anything is written.
  if (pending) {
    transport_failed(pending);
    return;
  }
  // Writability also advances the handshakes, since a TLS step can wait on either direction.
  if (state == state_ssl_connecting) {
    ssl_try_connect();
    return;
  }
  if (state == state_ssl_accepting) {
    ssl_try_accept();
    return;
  }
  // A TCP connect in progress is advanced only on the read side, through check_connection.
  if (state == state_connecting)
    return;
  // A partly written buffer goes before any new frame, which keeps the bytes in order.
  tesk_socket_buffer *buffer = held_buffer;
  held_buffer = nullptr;
  if (!buffer)
    buffer = get_outgoing_frame();
  if (!buffer) {
    // With nothing left to write, this is where a delayed close can finish.
    mark_outqueue_empty();
    return;
  }
  int result = buffer->try_write(ssl, descriptor);
  // A result of 1 means part of the buffer is still unwritten. It is held and resumed on the next
  // writable pass.
  if (result == 1) {
    requeue_outgoing_frame(buffer);
    return;
  }
  // Done or failed: the buffer goes back to its pool either way.
  buffer->release();
  if (result < 0)
    transport_failed("write failed");
}

void tesk_server_socket_writeable::requeue_outgoing_frame(tesk_socket_buffer *buffer)
{
  if (held_buffer) {
    log_error("Error in tesk_server_socket_writeable::requeue_outgoing_frame(), requeued_packet was not null?");
    held_buffer->release();
  }
  held_buffer = buffer;
}

void tesk_server_socket_writeable::mark_outqueue_empty()
{
  time_t now = tesk_socket_now();
  // This acts only while a delayed-close deadline lies in the future. Zero means no close was
  // asked for, and a past deadline needs no speeding up.
  if (!close_time || close_time <= now)
    return;
  trace("tesk_server_socket_writeable::mark_outqueue_empty()");
  if (descriptor.is_open()) {
    const tesk_connection_type *type = connection();
    tesk_io_result r = type->shutdown(ssl);
    // A shutdown that has to wait leaves close_time alone, so the next empty-queue pass tries
    // again.
    if (r.kind == TESK_IO_WOULD_BLOCK)
      return;
    // A broken pipe means the peer is already gone, so it is not logged.
    if (r.kind == TESK_IO_ERROR && r.code != TESK_NETERR_BROKEN_PIPE) {
      TESK_LOG(2, socket_category,
               "Ssl syscall error in tesk_server_socket_writeable::mark_outqueue_empty(), error string '%s'.",
               tesk_network_error_name(r.code));
    } else if (r.kind == TESK_IO_TLS_ALERT && r.tls_error != SSL_ERROR_NONE && r.tls_error != SSL_ERROR_SSL) {
      log_tls_error(r.tls_error, "Unknown ssl error in tesk_server_socket_writeable::mark_outqueue_empty(), bailing.",
                    2);
    }
    // The reset is reached for every shutdown result except would-block.
    type->reset(ssl);
  }
  // Setting the deadline to now ends the drain wait, since the queue is empty.
  close_time = now;
}

void tesk_server_socket_writeable::close_delayed(const char *reason)
{
  trace("tesk_server_socket_writeable::close_delayed()");
  // A report that leads back into a close call is dropped rather than reported twice.
  if (notifying) {
    trace("tesk_server_socket_writeable::close_delayed() - ignoring recursive close notification");
    return;
  }
  notifying = 1;
  report_connection_closed(reason);
  notifying = 0;
}

void tesk_server_socket_writeable::do_delayed_close()
{
  trace("tesk_server_socket_writeable::do_delayed_close()");
  // Example: at time 100 with no deadline, close_time becomes 110. A deadline of 105 is kept, and
  // one of 120 is cut to 110.
  time_t limit = tesk_socket_now() + 10;
  if (!close_time || close_time > limit)
    close_time = limit;
  state = state_not_connected;
}

void tesk_server_socket_writeable::transport_failed(const char *reason)
{
  if (socket_debug_wanted()) {
    char text[300];
    snprintf(text, sizeof text, "tesk_server_socket_writeable::transport_failed() - reason '%s'.",
             reason ? reason : "(null)");
    trace(text);
  }
  // The same guard as close_delayed: a nested failure during the report is only traced.
  if (notifying) {
    trace("tesk_server_socket_writeable::transport_failed() - ignoring recursive close notification");
    return;
  }
  notifying = 1;
  report_transport_failed(reason);
  notifying = 0;
}

void tesk_server_socket_writeable::do_transport_failed_close()
{
  trace("tesk_server_socket_writeable::do_transport_failed_close()");
  state = state_not_connected;
  // The close deadline is now, so there is no wait for queued output after a transport failure.
  close_time = tesk_socket_now();
}
