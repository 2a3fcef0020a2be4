// The game session: connecting, the outgoing text buffer and the packets
// that come back from the game server.
#include "remote_server.h"

#include "client_debug_log.h"
#include "net_settings.h"
#include "net_socket.h"
#include "packet_buffer.h"
#include "packet_manager.h"
#include "process_values.h"
#include "remote_connection.h"
#include "web_login_token.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>

// The outgoing buffer starts empty and with no owner, so every callback to the main window is
// skipped until an owner is set.
remote_server::remote_server() : used(0), owner(nullptr)
{
  TESK_DEBUG(2, "remote_server() constructor\n");
  password_mode = 1;
}

remote_server::~remote_server()
{
  TESK_DEBUG(2, "remote_server() destructor\n");
  // Writing through a volatile pointer stops the compiler from dropping this clearing as a dead
  // store.
  volatile char *wipe = outgoing;
  for (int i = 0; i < outgoing_size; i++)
    wipe[i] = 0;
}

int remote_server::start_connect(const char *host, int port)
{
  // A call made while connected is refused and leaves the live connection's address as it is.
  if (is_connected()) {
    TESK_DEBUG(1, "Error in remote_server::start_connect(), already connected?\n");
    return 0;
  }
  if (!host)
    host = "";
  this->port = port;
  char address[256];
  // A dotted quad is used as written. Any other name is looked up, and its address is turned back
  // into dotted form.
  if (tesk_is_dotted_quad(host)) {
    snprintf(address, sizeof address, "%s", host);
  } else {
    struct sockaddr_in resolved;
    memset(&resolved, 0, sizeof resolved);
    if (!host[0] || !tesk_resolve_ipv4_address(host, &resolved)) {
      TESK_DEBUG(2, "Error in remote_server::start_connect(), dns lookup failed.\n");
      return 0;
    }
    const unsigned char *b = (const unsigned char *)&resolved.sin_addr.s_addr;
    snprintf(address, sizeof address, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  }
  set_host_address(address);
  // The certificate must carry the name the player's settings give, not the
  // address it resolved to.
  set_tls_name(host);
  set_username(TESK_SESSION_USER);
  set_password(tesk_net_settings_get().client_password);
  return start_connection();
}

namespace {

// Appends length bytes to the outgoing buffer. A piece as long as the free
// space or longer is reported under caller's name and cut to fit.
void append_outgoing(remote_server *s, const char *bytes, int length, const char *caller)
{
  // Example: with used at 9990, free_space is 10. A 12-byte piece is logged and cut to 10. A
  // 10-byte piece is also logged but copied whole.
  int free_space = remote_server::outgoing_size - s->used;
  if (length >= free_space) {
    TESK_DEBUG(1, "Error in remote_server::%s() - not enough space in outgoing buffer?\n", caller);
    length = free_space;
  }
  if (length <= 0)
    return;
  memcpy(s->outgoing + s->used, bytes, (size_t)length);
  s->used += length;
}

} // namespace

void remote_server::write_raw_data(const char *bytes, int length)
{
  if (!bytes || length <= 0)
    return;
  append_outgoing(this, bytes, length, "write_raw_data");
}

void remote_server::write_text(const char *text)
{
  if (!text || !text[0])
    return;
  size_t measured = strlen(text);
  // Text longer than the buffer is given as outgoing_size + 1. That is still above any free space,
  // so the int cannot overflow and append_outgoing cuts the text to fit.
  int length = measured > (size_t)outgoing_size ? outgoing_size + 1 : (int)measured;
  append_outgoing(this, text, length, "write_text");
}

void remote_server::write_line(const char *text)
{
  if (!text)
    text = "";
  size_t length = strlen(text);
  // The line and its "\n" must travel together.
  if (used > 0 && length + 1 > (size_t)(outgoing_size - used))
    flush_output();
  if (length + 1 > (size_t)outgoing_size) {
    TESK_DEBUG(1, "Error in remote_server::write_text() - not enough space in outgoing buffer?\n");
    // Here used is 0 unless the flush failed. One byte is kept back for the newline, so an empty
    // buffer takes 9999 text bytes and then '\n'.
    int room = outgoing_size - 1 - used;
    if (room > 0)
      write_raw_data(text, room);
    if (used < outgoing_size)
      outgoing[used++] = '\n';
    return;
  }
  write_text(text);
  write_text("\n");
}

void remote_server::queue_packet(tesk_socket_packet_buffer *packet) { write_queue_packet(packet); }

void remote_server::flush_output()
{
  if (used < 1)
    return;
  tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate();
  // If no packet can be had, used is left unchanged, so the bytes stay queued for the next flush.
  if (!packet)
    return;
  packet->init(TESK_PACKET_GAME_TEXT);
  packet->put_data(outgoing, used);
  // The buffer is emptied only after its bytes are put into the packet, so the next write starts
  // at offset 0.
  used = 0;
  queue_packet(packet);
}

// The unread payload goes on in one piece, read in place (a packet holds at
// most 65534 payload bytes).
void remote_server::handle_text_packet(tesk_socket_packet_buffer *packet)
{
  // The owner gets a pointer and a byte count, not a terminated string. Moving read_position to
  // the end marks the whole payload as consumed.
  int n = packet->length - packet->read_position;
  if (n <= 0)
    return;
  const char *text = reinterpret_cast<const char *>(packet->data + packet->read_position);
  packet->read_position = packet->length;
  if (owner)
    owner->session_rx_text(text, n);
}

void remote_server::handle_incoming_web_login_token(tesk_socket_packet_buffer *packet)
{
  char name[token_field_size], public_key[token_field_size], private_key[token_field_size];
  const char *missing = nullptr;
  // The fields are read as lines in this order, and the first one missing decides the message. A
  // missing field closes the connection and stores no token.
  if (!packet->get_line(name, sizeof name))
    missing = "Error in remote_server::handle_incoming_web_login_token(), no name field found.\n";
  else if (!packet->get_line(public_key, sizeof public_key))
    missing = "Error in remote_server::handle_incoming_web_login_token(), no public_key field found.\n";
  else if (!packet->get_line(private_key, sizeof private_key))
    missing = "Error in remote_server::handle_incoming_web_login_token(), no private_key field found.\n";
  if (missing) {
    TESK_DEBUG(2, "%s", missing);
    close_connection("handle_incoming_web_login_token() message format error");
  } else {
    tesk_client_set_web_login_token(name, public_key, private_key);
  }
  // The private key copy is cleared on both paths, through volatile so the stores are kept.
  volatile char *wipe = private_key;
  for (size_t i = 0; i < sizeof private_key; i++)
    wipe[i] = 0;
}

void remote_server::process_received_packet(tesk_socket_packet_buffer *packet)
{
  if (!packet)
    return;
  // A null packet is ignored. Only the two game packet types are handled, and any other type is
  // logged and dropped.
  int type = packet->get_type();
  if (type == TESK_PACKET_GAME_TEXT)
    handle_text_packet(packet);
  else if (type == TESK_PACKET_WEB_LOGIN_TOKEN)
    handle_incoming_web_login_token(packet);
  else
    TESK_DEBUG(2, 
"Error in remote_server::process_received_packet(), got unknown packet type %d, discarding.\n", type);
}

int remote_server::process_received_transaction(tesk_socket_packet_transaction *transaction)
{
  // No transaction type is handled: each one is logged, with -1 for null, and 0 is returned.
  TESK_DEBUG(2, 
"Error in remote_server::process_received_transaction(), got unknown transaction type %d, discarding.\n",
transaction ? (int)transaction->transaction_type : -1);
  return 0;
}

void remote_server::connection_status_report(int status, const char *text)
{
  TESK_DEBUG(2, "connection_status_report(), state %d, reason '%s'\n", status, text ? text : "(null)");
  if (owner)
    owner->session_connection_status(status, text);
}

// Received frames are inflated on a thread of their own while the main
// thread parses the ones before.
tesk_server_socket_remote_connection *remote_server::create_socket()
{
  tesk_server_socket_remote_connection *socket = new tesk_server_socket_remote_connection("Orvex");
  socket->manager.unframer.use_worker = 1;
  return socket;
}

void remote_server::notify_connection_closed(const char *reason)
{
  TESK_DEBUG(2, "notify_connection_closed(), reason '%s'\n", reason ? reason : "(null)");
  // The owner gets a fixed message, not reason. The web login token is cleared even when there is
  // no owner.
  if (owner)
    owner->session_disconnect("Connection to server closed.\n");
  tesk_client_clear_web_login_token();
}
