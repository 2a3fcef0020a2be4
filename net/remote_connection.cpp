// tesk_server_socket_remote_connection: reports between a packet connection
// and its remote-server entry, both for outgoing connections and for users
// logging in on the server side.
#include "remote_connection.h"

#include "fixed_string.h"
#include "library_log.h"
#include "remote_server_entry.h"

#include <cstdio>
#include <cstring>

namespace {

const int socket_category = 51;

tesk_server_socket_remote_connection *connection_list = nullptr;

} // namespace

void tesk_loggable_username(char out[64], const char *user)
{
  int n = 0;
  if (user)
    for (; user[n] && n < 63; n++)
      out[n] = ((unsigned char)user[n] < 32 || (unsigned char)user[n] == 127) ? '.' : user[n];
  out[n] = 0;
}

tesk_server_socket_remote_connection *tesk_server_socket_remote_connection::first_connection()
{
  return connection_list;
}

tesk_server_socket_remote_connection::tesk_server_socket_remote_connection(const char *name, int port_number)
    : tesk_server_socket_packet_base(port_number)
{
  connection_name = name ? safe_strdup(name) : nullptr;
  next_connection = connection_list;
  connection_list = this;
}

tesk_server_socket_remote_connection::~tesk_server_socket_remote_connection()
{
  for (tesk_server_socket_remote_connection **link = &connection_list; *link; link = &(*link)->next_connection) {
    if (*link == this) {
      *link = next_connection;
      break;
    }
  }
  // An entry must never keep pointing at a destroyed connection.
  if (entry && entry->socket == this)
    entry->socket = nullptr;
  entry = nullptr;
  free_and_null(&connection_name);
}

const char *tesk_server_socket_remote_connection::get_name() { return entry ? entry->name : "(no server)"; }

const char *tesk_server_socket_remote_connection::get_type_name() { return "remote server"; }

void tesk_server_socket_remote_connection::report_connection_status(int status, const char *text)
{
  if (entry)
    entry->connection_status_report(status, text);
}

int tesk_server_socket_remote_connection::get_client_auth_info(tesk_fixed_string *user, tesk_fixed_string *pass,
                                                               int *mode)
{
  if (!entry) {
    library_log("Error in tesk_server_socket_remote_connection::get_client_auth_info(), NULL server?", 4,
                socket_category);
    return 0;
  }
  user->append(entry->username);
  pass->append(entry->password);
  *mode = entry->password_mode;
  return 1;
}

void tesk_server_socket_remote_connection::start_connection_success()
{
  TESK_LOG(256, socket_category, "Connection established to remote server '%s', starting authorization.",
           tesk_log_text(get_name()));
  if (entry)
    entry->tick_counter = 0;
  tesk_fixed_string user, pass;
  int mode = 0;
  if (!get_client_auth_info(&user, &pass, &mode)) {
    report_connection_status(TESK_CONNECTION_FAILED, "No credentials available.");
    close_delayed("no credentials available");
    return;
  }
  start_client_auth(user.text(), pass.text(), mode);
  volatile char *wipe = pass.buf;
  for (int i = 0; i < pass.len && i < tesk_fixed_string::max_chars; i++)
    wipe[i] = 0;
  report_connection_status(TESK_CONNECTION_AUTHORIZING, nullptr);
}

void tesk_server_socket_remote_connection::start_connection_failed(const char *reason)
{
  TESK_LOG(64, socket_category, "Outgoing connection to remote server '%s' failed, reason '%s'.",
           tesk_log_text(get_name()), tesk_log_text(reason));
  report_connection_status(TESK_CONNECTION_FAILED, reason);
  close_delayed(reason);
}

void tesk_server_socket_remote_connection::report_client_auth_failure(const char *reason)
{
  library_log(reason ? reason : "(null)", 4, socket_category);
  report_connection_status(TESK_CONNECTION_REJECTED, reason);
  close_delayed(nullptr);
}

// A login that cannot go on for a fault of ours: logged, rejected, closed.
void tesk_server_socket_remote_connection::reject_internal_error(const char *message)
{
  library_log(message, 4, socket_category);
  report_connection_status(TESK_CONNECTION_REJECTED, "Internal Error");
  close_delayed(nullptr);
}

void tesk_server_socket_remote_connection::report_client_auth_success(const char *)
{
  if (!entry) {
    reject_internal_error("Error in tesk_server_socket_remote_connection::report_connection_auth_status(), NULL server?");
    return;
  }
  TESK_LOG(256, socket_category, "%s connection for '%s' from [%s] confirmed.", tesk_log_text(connection_name),
           entry->name, peer_address_text);
  report_connection_status(TESK_CONNECTION_AUTHENTICATED, nullptr);
}

void tesk_server_socket_remote_connection::detach_and_notify(const char *reason)
{
  tesk_remote_server_entry *owner = entry;
  if (!owner)
    return;
  if (owner->socket == this)
    owner->socket = nullptr;
  entry = nullptr;
  owner->close_connection(reason);
}

void tesk_server_socket_remote_connection::report_connection_closed(const char *reason)
{
  if (reason)
    TESK_LOG(64, socket_category, "Connection to remote server '%s' closed: %s.", tesk_log_text(get_name()), reason);
  else
    TESK_LOG(64, socket_category, "Connection to remote server '%s' closed, no reason given.",
             tesk_log_text(get_name()));
  if (state == state_connected && manager.handshake_running())
    report_connection_status(TESK_CONNECTION_FAILED, "Login Failed");
  detach_and_notify(reason);
  do_delayed_close();
}

void tesk_server_socket_remote_connection::report_transport_failed(const char *reason)
{
  // Already ended (a write that fails after the read that saw the end): the
  // first reason is reported once the packets before it are handed on.
  if (ending)
    return;
  TESK_LOG(64, socket_category, "Connection to remote server '%s' failed: %s.", tesk_log_text(get_name()),
           tesk_log_text(reason));
  if (state == state_connected && manager.handshake_running()) {
    report_connection_status(TESK_CONNECTION_REJECTED, "Invalid Login");
  } else if (state == state_connected && entry && received_packets_wait()) {
    // Whole packets that came in before the end (a server's last words before
    // it closes) go to the entry before it hears of the close, in the command
    // passes, a budget a pass.
    ending = 1;
    manager.packets_left = 1;  // and nothing more is read
    snprintf(end_reason, sizeof end_reason, "%s", reason ? reason : "");
    end_reason_or_null = reason ? end_reason : nullptr;
    note_input_left();
    return;
  }
  detach_and_notify(reason);
  do_transport_failed_close();
}

// A whole frame received waits to be handed on; frames still on the inflating
// thread are waited for.
bool tesk_server_socket_remote_connection::received_packets_wait()
{
  manager.unframer.wait_for_worker = 1;
  bool waiting = manager.unframer.has_frame();
  manager.unframer.wait_for_worker = 0;
  return waiting;
}

// The next budget of the packets received before the end, frames on the
// inflating thread waited for: 1 when packets are left, 0 when none are, -1
// when a callback destroyed this connection.
int tesk_server_socket_remote_connection::deliver_received_packets()
{
  int before = tesk_socket_packet_manager::destroyed_count;
  manager.unframer.wait_for_worker = 1;
  manager.process_incoming_packets(packet_budget);
  if (before != tesk_socket_packet_manager::destroyed_count)
    return -1;
  manager.unframer.wait_for_worker = 0;
  return manager.packets_left ? 1 : 0;
}

// While the end waits, each command pass hands on the next budget of the
// packets received before it, and the end is reported after the last; a
// connection the entry let go of meanwhile ends at once.
void tesk_server_socket_remote_connection::process_input()
{
  if (!ending) {
    tesk_server_socket_packet_base::process_input();
    return;
  }
  if (entry && state == state_connected) {
    manager.unframer.clear_worker_wake();
    int left = deliver_received_packets();
    if (left < 0)
      return;
    if (left) {
      note_input_left();
      return;
    }
  }
  end_transport();
}

void tesk_server_socket_remote_connection::end_transport()
{
  ending = 0;
  manager.packets_left = 0;
  detach_and_notify(end_reason_or_null);
  do_transport_failed_close();
}

void tesk_server_socket_remote_connection::process_received_packet_external(tesk_socket_packet_buffer *packet)
{
  if (!entry) {
    library_log("Error in tesk_server_socket_remote_connection::process_received_packet_external(), NULL server?", 4,
                socket_category);
    close_delayed("internal code fault");
    return;
  }
  entry->process_received_packet(packet);
}

int tesk_server_socket_remote_connection::process_received_transaction_external(
    tesk_socket_packet_transaction *transaction)
{
  if (!entry) {
    library_log("Error in tesk_server_socket_remote_connection::process_received_transaction_external(), NULL "
                "server?",
                4, socket_category);
    close_delayed("internal code fault");
    return 0;
  }
  return entry->process_received_transaction(transaction);
}

// ---- server side ----

tesk_remote_server_entry *tesk_server_socket_remote_connection::find_incoming_entry(const char *user)
{
  char shown[64];
  tesk_loggable_username(shown, user);
  tesk_remote_server_entry *found = nullptr;
  for (tesk_remote_server_entry *e = tesk_remote_server_entry::first_entry(); e; e = e->next) {
    if (!(e->flags & TESK_ENTRY_OUTGOING) && user && !strcmp(e->username, user)) {
      found = e;
      break;
    }
  }
  if (!found) {
    TESK_LOG(128, socket_category, "%s connection failed from bogus slave site [%s], bad username '%s'.",
             tesk_log_text(connection_name), peer_address_text, shown);
    report_connection_status(TESK_CONNECTION_REJECTED, "Invalid Login");
    close_delayed(nullptr);
    return nullptr;
  }
  if (found->flags & TESK_ENTRY_DISABLED) {
    TESK_LOG(128, socket_category, "%s connection for '%s' from [%s] ignored, server is disabled.",
             tesk_log_text(connection_name), found->name, peer_address_text);
    report_connection_status(TESK_CONNECTION_REJECTED, "Server Down for Maintenance");
    close_delayed(nullptr);
    return nullptr;
  }
  return found;
}

void tesk_server_socket_remote_connection::handle_incoming_username(const char *user)
{
  tesk_remote_server_entry *found = find_incoming_entry(user);
  if (!found) {
    reject_internal_error("Error in tesk_server_socket_remote_connection::handle_incoming_username(), NULL server?");
    return;
  }
  // An entry in stored-hash mode holds a password-hash text, never the
  // password: the client then rebuilds the digest from the h1 header.
  if (found->password_mode == 1)
    send_nonce_response_hpass(user, found->password);
  else
    send_nonce_response_plain(user, found->password);
}

void tesk_server_socket_remote_connection::report_server_auth_success(const char *user)
{
  tesk_remote_server_entry *found = find_incoming_entry(user);
  if (!found) {
    reject_internal_error("Error in tesk_server_socket_remote_connection::report_server_auth_success(), NULL server?");
    return;
  }
  const char *name = tesk_log_text(connection_name);
  if (found->socket && found->socket != this) {
    TESK_LOG(256, socket_category, "%s connection for '%s' from [%s] success, replacing existing connection.", name,
             found->name, peer_address_text);
    // The entry may tell the old connection why first; its queued output
    // drains before the delayed close. It may also have closed it itself.
    found->connection_replaced(peer_address_text);
    tesk_server_socket_remote_connection *old = found->socket;
    if (old && old != this) {
      found->socket = nullptr;
      old->entry = nullptr;
      old->close_delayed(nullptr);
    }
  }
  found->socket = this;
  entry = found;
  TESK_LOG(256, socket_category, "%s connection for '%s' from [%s] confirmed.", name, found->name, peer_address_text);
  report_connection_status(TESK_CONNECTION_AUTHENTICATED, nullptr);
}

void tesk_server_socket_remote_connection::report_server_auth_failure(const char *reason)
{
  TESK_LOG(128, socket_category, "%s connection from [%s] rejected: %s", tesk_log_text(connection_name),
           peer_address_text, tesk_log_text(reason));
  report_connection_status(TESK_CONNECTION_REJECTED, reason);
  close_delayed(reason);
}
