// The listening socket: accepting connections and starting their logins.
#include "server_accept.h"

#include "library_log.h"
#include "remote_connection.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

const int socket_category = 51;
// Caps the accepts made in one read_fd call; connections still pending stay queued on the
// listening socket for a later call.
const int max_accepts_per_pass = 32;

void log_error(const char *text) { library_log(text, 2, socket_category); }

} // namespace

tesk_server_socket_listener::tesk_server_socket_listener(const char *name) : tesk_server_socket(0)
{
  flags |= TESK_SOCKET_FLAG_LISTENING;
  connection_name = safe_strdup(name ? name : "server");
}

tesk_server_socket_listener::~tesk_server_socket_listener() { free_and_null(&connection_name); }

const char *tesk_server_socket_listener::get_name() { return connection_name ? connection_name : "(no name)"; }

const char *tesk_server_socket_listener::get_type_name() { return "listener"; }

tesk_server_socket_remote_connection *tesk_server_socket_listener::create_connection()
{
  // Each accepted connection takes the listener's name and port.
  return new tesk_server_socket_remote_connection(connection_name, port);
}

int tesk_server_socket_listener::start_listening(const char *address_text, int port_number)
{
  struct in_addr address;
  // Port 0 passes this check and means any free port; the address must be a dotted quad.
  if (!address_text || !tesk_parse_dotted_quad(address_text, &address) || port_number < 0 || port_number > 65535) {
    log_error("Error in tesk_server_socket_listener::start_listening(), bad address or port.");
    return 0;
  }
  if (!descriptor.create(AF_INET, SOCK_STREAM, 0)) {
    log_error("Error in tesk_server_socket_listener::start_listening(), unable to allocate socket.");
    return 0;
  }
  descriptor.set_reuseaddr();
  struct sockaddr_in local;
  memset(&local, 0, sizeof local);
  local.sin_family = AF_INET;
  local.sin_port = htons((unsigned short)port_number);
  local.sin_addr = address;
  // Any failure from bind onward closes the descriptor, so a 0 result leaves no open socket
  // behind.
  if (!descriptor.bind((struct sockaddr *)&local, sizeof local) || !descriptor.listen() ||
      !descriptor.set_nonblocking()) {
    TESK_LOG(2, socket_category, "Error in tesk_server_socket_listener::start_listening(), unable to listen on %s:%d.",
             address_text, port_number);
    descriptor.close();
    return 0;
  }
  // The port is read back from the socket, so after a request for port 0 it holds the port the
  // system chose.
  port = get_bound_port();
  // For a listener this text holds the local address it listens on.
  snprintf(peer_address_text, sizeof peer_address_text, "%s", address_text);
  return 1;
}

int tesk_server_socket_listener::get_bound_port()
{
  if (!descriptor.is_open())
    return 0;
  struct sockaddr_in local;
  socklen_t length = sizeof local;
  if (getsockname(descriptor.fd, (struct sockaddr *)&local, &length) != 0)
    return 0;
  return ntohs(local.sin_port);
}

void tesk_server_socket_listener::read_fd()
{
  for (int i = 0; i < max_accepts_per_pass; i++) {
    tesk_network_socket accepted;
    struct sockaddr_in from;
    socklen_t length = sizeof from;
    memset(&from, 0, sizeof from);
    int result = descriptor.accept(accepted, (struct sockaddr *)&from, &length);
    if (result == 1) {
      accept_one(accepted, from);
      continue;
    }
    // Every result other than 1 ends the pass. Would-block is the normal end, and interrupted or
    // reset accepts also end it without a log line.
    if (result != TESK_NETERR_WOULD_BLOCK && result != TESK_NETERR_INTERRUPTED &&
        result != TESK_NETERR_CONNECTION_RESET) {
      TESK_LOG(2, socket_category, "Error in tesk_server_socket_listener::read_fd(), accept failed: %s.",
               tesk_network_error_name(result));
    }
    return;
  }
}

void tesk_server_socket_listener::accept_one(tesk_network_socket &accepted, const struct sockaddr_in &from)
{
  // An accepted socket that cannot be made nonblocking is closed and dropped before any connection
  // object is made.
  if (!accepted.set_nonblocking()) {
    accepted.close();
    return;
  }
  accepted.set_nodelay();
  tesk_server_socket_remote_connection *connection = create_connection();
  if (!connection) {
    accepted.close();
    return;
  }
  // The descriptor moves into the connection, and accepted keeps -1, so only the connection holds
  // it.
  connection->descriptor.fd = accepted.fd;
  accepted.fd = -1;
  connection->peer_address = from;
  char text[INET_ADDRSTRLEN];
  // If the conversion fails, the peer address text is "(unknown)".
  if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text))
    snprintf(text, sizeof text, "(unknown)");
  snprintf(connection->peer_address_text, sizeof connection->peer_address_text, "%s", text);
  connection->port = port;
  // The connection is added to the world first, then its server login is started, and only after
  // that is the accept reported complete.
  tesk_server_socket::add_to_world(connection);
  // The login must be expected before the first byte is read.
  connection->start_server_auth();
  connection->accept_fd_completed();
}
