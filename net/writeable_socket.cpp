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
#include <openssl/x509v3.h>

namespace {

const int socket_category = 51;
const int tls_category = 5;

void log_error(const char *text) { library_log(text, 2, socket_category); }

} // namespace

const char *tesk_socket_state_name(int state)
{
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
  verify_peer = ssl_get_verify_peer();
  if (want_ssl) {
    ssl_wanted = 1;
    make_ssl_capable();
  }
}

tesk_server_socket_writeable::~tesk_server_socket_writeable()
{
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
  char library_text[256] = "(no TLS error queued)";
  if (queued)
    ERR_error_string_n(queued, library_text, sizeof library_text);
  TESK_LOG(level, tls_category, "%s - from ip '%s', accept port %d, err code %d.", library_text, peer_address_text,
           port, code);
}

void tesk_server_socket_writeable::make_ssl_capable()
{
  if (state != state_not_connected) {
    log_error("Error in tesk_server_socket_writeable::make_ssl_capable(), socket is already connected.");
    return;
  }
  if (ssl) {
    log_error("Error in tesk_server_socket_writeable::make_ssl_capable(), socket already SSL enabled.");
    return;
  }
  ssl_wanted = 1;
  SSL_CTX *ctx = tesk_ssl_get_context();
  ERR_clear_error();
  ssl = ctx ? SSL_new(ctx) : nullptr;
  if (!ssl)
    log_tls_error(0, "Unable to allocate SSL struct in tesk_server_socket_writeable::make_ssl_capable()!", 2);
}

void tesk_server_socket_writeable::remove_ssl_capable()
{
  if (state != state_not_connected) {
    log_error("Error in tesk_server_socket_writeable::remove_ssl_capable(), socket is already connected.");
    return;
  }
  SSL_free(ssl);
  ssl = nullptr;
  ssl_wanted = 0;
}

void tesk_server_socket_writeable::set_verify_host(const char *name)
{
  snprintf(verify_host, sizeof verify_host, "%s", name ? name : "");
}

int tesk_server_socket_writeable::start_connection(const char *address_text, int port_number)
{
  state = state_not_connected;
  connect_failure[0] = 0;
  if (port_number < 1) {
    log_error("Invalid port number passed in to start_connection()");
    return -1;
  }
  // A connection that asked for TLS and has no TLS object would carry the
  // player's text in the clear: it does not start.
  if (ssl_wanted && !ssl) {
    log_error("Error in tesk_server_socket_writeable::start_connection(), TLS was asked for but is not available.");
    return -1;
  }
  struct in_addr address;
  if (!address_text || !tesk_parse_dotted_quad(address_text, &address)) {
    log_error("Error in tesk_server_socket_writeable::start_connection(), address is not a dotted quad.");
    return -1;
  }
  if (!descriptor.create(AF_INET, SOCK_STREAM, 0)) {
    library_log("Error allocating socket in start_connection()", 1, socket_category);
    library_log("This is a critical error, please notify coder!", 1, socket_category);
    return -1;
  }
  snprintf(peer_address_text, sizeof peer_address_text, "%s", address_text);
  if (!descriptor.set_nonblocking())
    log_error("Warning, unable to set non-blocking flag on new connecting socket.");
  descriptor.set_nodelay();
  memset(&peer_address, 0, sizeof peer_address);
  peer_address.sin_family = AF_INET;
  peer_address.sin_port = htons((unsigned short)port_number);
  peer_address.sin_addr = address;
  state = state_connecting;

  int result = descriptor.connect((struct sockaddr *)&peer_address, sizeof peer_address);
  if (result == 0 || result == TESK_NETERR_ALREADY_CONNECTED) {
    trace("tesk_server_socket_writeable::start_connection() - success");
    tcp_connected();
    return 1;
  }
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
  return 0;
}

void tesk_server_socket_writeable::check_connection()
{
  if (state != state_connecting)
    return;
  if (connect_failure[0]) {
    char reason[sizeof connect_failure];
    memcpy(reason, connect_failure, sizeof reason);
    connect_failure[0] = 0;
    trace("tesk_server_socket_writeable::check_connection() - failed");
    start_connection_failed(reason);
    return;
  }
  if ((int)tesk_socket_now() >= connect_deadline) {
    trace("tesk_server_socket_writeable::check_connection() - timed out");
    start_connection_failed("connection start timed out");
    return;
  }
  int result = descriptor.connect((struct sockaddr *)&peer_address, sizeof peer_address);
  if (result == 0 || result == TESK_NETERR_ALREADY_CONNECTED) {
    tcp_connected();
    return;
  }
  if (tesk_network_is_retryable(result) || result == TESK_NETERR_ALREADY_DONE)
    return;
  trace("tesk_server_socket_writeable::check_connection() - failed");
  start_connection_failed(tesk_network_error_name(result));
}

int tesk_server_socket_writeable::prepare_ssl(const char *cipher_error, int client_side)
{
  ERR_clear_error();
  SSL_clear(ssl);
  if (SSL_set_cipher_list(ssl, tesk_ssl_get_cipher_list()) != 1) {
    log_error(cipher_error);
    return -1;
  }
  if (SSL_set_fd(ssl, descriptor.fd) != 1)
    return -2;
  if (!client_side)
    return 1;
  if (!verify_peer) {
    library_log("Warning in tesk_server_socket_writeable::start_ssl_connect(), server certificate checks are "
                "switched off.",
                4, tls_category);
    SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
    return 1;
  }
  const char *name = verify_host[0] ? verify_host : peer_address_text;
  SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
  int ok;
  if (tesk_is_dotted_quad(name)) {
    ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name);
  } else {
    ok = SSL_set1_host(ssl, name);
    if (ok == 1)
      ok = SSL_set_tlsext_host_name(ssl, name);
  }
  if (ok != 1) {
    log_error("Error in tesk_server_socket_writeable::start_ssl_connect(), unable to set the server name to check.");
    return -3;
  }
  return 1;
}

void tesk_server_socket_writeable::tcp_connected()
{
  // TLS was asked for: its handshake comes next, and never plain text instead.
  if (ssl_wanted)
    start_ssl_connect();
  else
    set_connected();
}

void tesk_server_socket_writeable::start_ssl_connect()
{
  state = state_ssl_connecting;
  if (!ssl) {
    log_error("Error in tesk_server_socket_writeable::start_ssl_connect(), no ssl context?");
    start_connection_failed("no ssl context?");
    return;
  }
  int result = prepare_ssl("Error in start_ssl_connect, unable to set cipher list?", 1);
  if (result == -1) {
    start_connection_failed("ssl cipher list failure");
  } else if (result == -2) {
    log_error("Error in tesk_server_socket_writeable::start_ssl_connect(), set_fd failed?");
    SSL_free(ssl);
    ssl = nullptr;
    start_connection_failed("ssl set fd failed");
  } else if (result == -3) {
    start_connection_failed("ssl server name failure");
  }
}

void tesk_server_socket_writeable::ssl_try_connect()
{
  if (!ssl) {
    start_connection_failed("no ssl context?");
    return;
  }
  ERR_clear_error();
  int result = SSL_connect(ssl);
  if (result == 1) {
    set_connected();
    return;
  }
  tesk_io_result r = tesk_tls_connection.classify(ssl, result);
  int error = r.tls_error;
  if (result < 0 && r.kind == TESK_IO_WOULD_BLOCK)
    return;
  if (r.kind == TESK_IO_CLOSED) {
    start_connection_failed("controlled close on connect");
    return;
  }
  long verify = SSL_get_verify_result(ssl);
  if (verify_peer && verify != X509_V_OK) {
    TESK_LOG(2, tls_category,
             "Error in tesk_server_socket_writeable::ssl_try_connect(), server certificate check failed: %s.",
             X509_verify_cert_error_string(verify));
    ERR_clear_error();
    // The reason carries the check's own words, for the player to see.
    char reason[300];
    snprintf(reason, sizeof reason, "%s%s", TESK_CERTIFICATE_FAILURE, X509_verify_cert_error_string(verify));
    start_connection_failed(reason);
    return;
  }
  log_tls_error(error, "Unexpected ssl close in tesk_server_socket_writeable::ssl_try_connect(), bailing.", 2);
  start_connection_failed("unexpected ssl close");
}

void tesk_server_socket_writeable::accept_fd_completed()
{
  if (!ssl_wanted) {
    set_connected();
    return;
  }
  if (!ssl) {
    log_error("Error in tesk_server_socket_writeable::accept_fd_completed(), TLS was asked for but is not available.");
    transport_failed(nullptr);
    return;
  }
  int result = prepare_ssl("Error in accept_fd_completed, unable to set cipher list?", 0);
  if (result == -2) {
    log_error("Error in tesk_server_socket_writeable::accept_fd_completed(), no ssl context?");
    SSL_free(ssl);
    ssl = nullptr;
  }
  if (result < 0) {
    transport_failed(nullptr);
    return;
  }
  state = state_ssl_accepting;
}

void tesk_server_socket_writeable::ssl_try_accept()
{
  if (!ssl) {
    transport_failed(nullptr);
    return;
  }
  ERR_clear_error();
  errno = 0;
  int result = SSL_accept(ssl);
  if (result == 1) {
    set_connected();
    return;
  }
  int error = SSL_get_error(ssl, result);
  if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
    return;
  if (error == SSL_ERROR_NONE || error == SSL_ERROR_ZERO_RETURN) {
    transport_failed(nullptr);
    return;
  }
  if (error == SSL_ERROR_SYSCALL) {
    int code = tesk_network_last_error();
    char reason[200];
    snprintf(reason, sizeof reason, "ssl accept, %s",
             code == TESK_NETERR_NO_ERROR ? "no data read" : tesk_network_error_name(code));
    transport_failed(reason);
    return;
  }
  if (error == SSL_ERROR_SSL) {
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
  if (result == 0)
    log_tls_error(error, "Unexpected ssl close in tesk_server_socket_writeable::ssl_try_accept(), bailing.", 2);
  transport_failed(nullptr);
}

void tesk_server_socket_writeable::set_connected()
{
  int previous = state;
  state = state_connected;
  if (previous == state_connecting || previous == state_ssl_connecting)
    start_connection_success();
  else
    report_connection_accepted();
}

void tesk_server_socket_writeable::start_connection_success()
{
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
  if (size <= 0)
    return 0;
  const tesk_connection_type *type = connection();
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
    if (state == state_ssl_connecting) {
      start_connection_failed("unknown read failure, ssl syscall");
      return 0;
    }
    type->end_reason(r, reason, sizeof reason);
    transport_failed(reason);
    return 0;
  }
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
  return 0;
}

void tesk_server_socket_writeable::write_fd()
{
  const char *pending = get_pending_error();
  if (pending) {
    transport_failed(pending);
    return;
  }
  if (state == state_ssl_connecting) {
    ssl_try_connect();
    return;
  }
  if (state == state_ssl_accepting) {
    ssl_try_accept();
    return;
  }
  if (state == state_connecting)
    return;
  tesk_socket_buffer *buffer = held_buffer;
  held_buffer = nullptr;
  if (!buffer)
    buffer = get_outgoing_frame();
  if (!buffer) {
    mark_outqueue_empty();
    return;
  }
  int result = buffer->try_write(ssl, descriptor);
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
  if (!close_time || close_time <= now)
    return;
  trace("tesk_server_socket_writeable::mark_outqueue_empty()");
  if (descriptor.is_open()) {
    const tesk_connection_type *type = connection();
    tesk_io_result r = type->shutdown(ssl);
    if (r.kind == TESK_IO_WOULD_BLOCK)
      return;
    if (r.kind == TESK_IO_ERROR && r.code != TESK_NETERR_BROKEN_PIPE) {
      TESK_LOG(2, socket_category,
               "Ssl syscall error in tesk_server_socket_writeable::mark_outqueue_empty(), error string '%s'.",
               tesk_network_error_name(r.code));
    } else if (r.kind == TESK_IO_TLS_ALERT && r.tls_error != SSL_ERROR_NONE && r.tls_error != SSL_ERROR_SSL) {
      log_tls_error(r.tls_error, "Unknown ssl error in tesk_server_socket_writeable::mark_outqueue_empty(), bailing.",
                    2);
    }
    type->reset(ssl);
  }
  close_time = now;
}

void tesk_server_socket_writeable::close_delayed(const char *reason)
{
  trace("tesk_server_socket_writeable::close_delayed()");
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
  close_time = tesk_socket_now();
}
