// tesk_remote_server_entry: the process-wide list of remote peers, their
// connections and the once-a-second watchdog.
#include "remote_server_entry.h"

#include "fixed_string.h"
#include "library_log.h"
#include "packet_buffer.h"
#include "random.h"
#include "remote_connection.h"
#include "words.h"

#include <cstdio>
#include <cstring>

namespace {

// Log category used for every message this file writes.
const int socket_category = 51;

// Head of the list of entries in creation order. The constructor appends at the tail and the
// destructor unlinks, so a lookup by position counts from the oldest living entry.
tesk_remote_server_entry *entry_list = nullptr;

} // namespace

tesk_remote_server_entry *tesk_remote_server_entry::first_entry() { return entry_list; }

// Starts with the placeholder name and a random 32-character base32 id, which fits id's 33 bytes
// with its terminator. find_entry_by_id matches against this id.
tesk_remote_server_entry::tesk_remote_server_entry()
{
  snprintf(name, sizeof name, "%s", "(no name)");
  tesk_fixed_string new_id;
  tesk_random_base32_string(&new_id, 32);
  copy_cut(id, sizeof id, new_id.text());
  username[0] = password[0] = host[0] = tls_name[0] = 0;
  // Walks to the null link at the tail, which keeps the list in creation order.
  tesk_remote_server_entry **link = &entry_list;
  while (*link)
    link = &(*link)->next;
  *link = this;
}

tesk_remote_server_entry::~tesk_remote_server_entry()
{
  // Unlinks by finding the link that points here; an entry that is not in the list leaves the list
  // untouched.
  for (tesk_remote_server_entry **link = &entry_list; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      break;
    }
  }
  // The connection lives on without an entry; it must not point back here.
  if (socket && socket->entry == this)
    socket->entry = nullptr;
  socket = nullptr;
  // Writing through a volatile pointer keeps the zeroing stores even though the memory is about to
  // be released.
  volatile char *wipe = password;
  for (size_t i = 0; i < sizeof password; i++)
    wipe[i] = 0;
}

void tesk_remote_server_entry::connection_status_report(int, const char *) {}

tesk_server_socket_remote_connection *tesk_remote_server_entry::create_socket()
{
  return new tesk_server_socket_remote_connection("Tavrin");
}

void tesk_remote_server_entry::notify_connection_closed(const char *) {}

void tesk_remote_server_entry::connection_replaced(const char *) {}

void tesk_remote_server_entry::set_name(const char *text) { copy_cut(name, sizeof name, text); }
void tesk_remote_server_entry::set_host_address(const char *text) { copy_cut(host, sizeof host, text); }
void tesk_remote_server_entry::set_username(const char *text) { copy_cut(username, sizeof username, text); }
void tesk_remote_server_entry::set_password(const char *text) { copy_cut(password, sizeof password, text); }
void tesk_remote_server_entry::set_tls_name(const char *text) { copy_cut(tls_name, sizeof tls_name, text); }

int tesk_remote_server_entry::start_connection()
{
  // An entry holds at most one connection, so a leftover one is told to close later and dropped
  // before a new one is made.
  if (socket) {
    library_log("Error in tesk_remote_server_entry::start_connection(), socket was not NULL.", 4, socket_category);
    socket->close_delayed("tavrin forced reconnect");
    socket = nullptr;
  }
  tesk_server_socket_remote_connection *connection = create_socket();
  if (!connection)
    return -1;
  // Both sides are linked and the tick counter is zeroed before starting, so the watchdog's login
  // timeout counts this attempt from zero.
  connection->entry = this;
  socket = connection;
  tick_counter = 0;
  // The certificate must carry tls_name when one is set, and otherwise the host address text.
  connection->set_verify_host(tls_name[0] ? tls_name : host);
  int result = connection->start_connection(host, port);
  // A failed start undoes the links on both sides and destroys the connection. The negative result
  // reaches the watchdog, which then disables the entry.
  if (result < 0) {
    connection_status_report(TESK_CONNECTION_FAILED, "Initial Connect Failure");
    connection->close_delayed(nullptr);
    socket = nullptr;
    connection->entry = nullptr;
    tesk_server_socket::destroy_socket(connection);
    return result;
  }
  tesk_server_socket::add_to_world(connection);
  return result;
}

void tesk_remote_server_entry::close_connection(const char *reason)
{
  // The entry and the connection are unlinked before the close is reported, so the connection no
  // longer refers to this entry while it closes.
  tesk_server_socket_remote_connection *connection = socket;
  socket = nullptr;
  if (connection) {
    connection->entry = nullptr;
    connection->report_connection_closed(reason);
  }
  // Outgoing entries restart the countdown, so the watchdog waits a full reconnect_interval of
  // passes before dialing again.
  if (flags & TESK_ENTRY_OUTGOING)
    tick_counter = 0;
  notify_connection_closed(reason);
}

bool tesk_remote_server_entry::is_authenticated() const { return socket && socket->manager.is_authenticated(); }

bool tesk_remote_server_entry::is_connected() const
{
  return socket && socket->manager.is_authenticated() &&
         socket->state == tesk_server_socket_writeable::state_connected;
}

void tesk_remote_server_entry::write_queue_packet(tesk_socket_packet_buffer *packet)
{
  if (!packet)
    return;
  if (is_connected()) {
    socket->manager.send_packet(packet);
    return;
  }
  // With no socket at all the packet is dropped silently; a socket that exists but is not yet
  // connected is logged.
  if (socket)
    library_log("Error in tesk_remote_server_entry::write_queue_packet(), socket was not connected?", 4,
                socket_category);
  tesk_socket_packet_buffer::release_one(packet);
}

void tesk_remote_server_entry::queue_transaction(tesk_socket_packet_transaction *transaction)
{
  if (!socket) {
    library_log("Error in tesk_remote_server_entry::queue_transaction(), socket was NULL.", 4, socket_category);
    // Nobody will ever answer it: complete it as failed now.
    if (transaction) {
      transaction->process_callback(TESK_TRANSACTION_FAILED);
      delete transaction;
    }
    return;
  }
  // Unlike write_queue_packet, a transaction is queued whenever a socket exists, whether it has
  // logged in or not.
  socket->manager.queue_transaction(transaction);
}

void tesk_remote_server_entry::finish_transaction(tesk_socket_packet_transaction *transaction, int success)
{
  if (!socket) {
    // Its connection is gone: nothing can be answered, the request is dropped.
    delete transaction;
    return;
  }
  socket->finish_transaction(transaction, success);
}

const char *tesk_remote_server_entry::status_text() const
{
  // The checks run in order: disabled, then error, then no socket. A disabled entry therefore
  // shows as disabled even while it has a connection.
  if (flags & TESK_ENTRY_DISABLED)
    return "(~H~Rdisabled~O)";
  if (flags & TESK_ENTRY_ERROR)
    return "~H~R(error state)~O";
  if (!socket)
    return "(unconnected)";
  if (socket->manager.is_authenticated())
    return socket->state_name();
  return "(authorizing)";
}

const char *tesk_remote_server_entry::get_peer_address() const { return socket ? socket->peer_address_text : nullptr; }
int tesk_remote_server_entry::get_next_seqno() const { return socket ? socket->manager.next_seqno : 0; }
int tesk_remote_server_entry::get_last_seqno() const { return socket ? socket->manager.last_incoming_seqno : 0; }
tesk_socket_packet_transaction *tesk_remote_server_entry::get_pending_transactions() const
{
  return socket ? socket->manager.pending : nullptr;
}

tesk_remote_server_entry *tesk_remote_server_entry::find_entry_by_name(const char *text)
{
  if (!text)
    return nullptr;
  // A match on the name wins first. Only when no name matches is text read as a 1-based position:
  // for "2", n goes from 2 to 1 on the first entry and to 0 on the second, which is returned.
  for (tesk_remote_server_entry *e = entry_list; e; e = e->next)
    if (list_has_word(e->name, text))
      return e;
  int n = 0;
  if (!get_int_arg(text, &n) || n < 1)
    return nullptr;
  for (tesk_remote_server_entry *e = entry_list; e; e = e->next)
    if (--n == 0)
      return e;
  return nullptr;
}

tesk_remote_server_entry *tesk_remote_server_entry::find_entry_by_id(const char *text)
{
  if (!text)
    return nullptr;
  for (tesk_remote_server_entry *e = entry_list; e; e = e->next)
    if (same_word(e->id, text))
      return e;
  return nullptr;
}

void tesk_remote_server_entry::remote_server_watchdog()
{
  for (tesk_remote_server_entry *e = entry_list; e;) {
    // The following entry is taken before e is handled, so the walk goes on from it whatever is
    // called for e.
    tesk_remote_server_entry *after = e->next;
    // A TLS handshake that never completes counts as a login in progress:
    // nothing else would ever end it.
    if (e->socket && (!e->socket->manager.is_authenticated() ||
                      e->socket->state == tesk_server_socket_writeable::state_ssl_connecting)) {
      // This is the login timeout. The counter runs from 1 to 14 on successive passes, and the
      // pass that finds 14 closes the connection, on the 15th pass after the counter was zeroed.
      if (e->tick_counter + 1 > 14) {
        e->tick_counter = 0;
        e->socket->close_delayed("authentication timeout");
      } else {
        e->tick_counter++;
      }
    } else if (!e->is_connected()) {
      // Only enabled outgoing entries that ask to reconnect dial again. With the default
      // reconnect_interval of 300, that happens on the 300th pass after the counter was zeroed.
      if (!(e->flags & TESK_ENTRY_DISABLED) && (e->flags & TESK_ENTRY_OUTGOING) && (e->flags & TESK_ENTRY_RECONNECT)) {
        e->tick_counter++;
        if (e->tick_counter >= e->reconnect_interval) {
          e->tick_counter = 0;
          if (e->start_connection() < 0) {
            TESK_LOG(64, socket_category, "Error in remote server entry '%s', configuration error.  Unable to connect.",
                     e->name);
            // A start that fails at once is treated as a configuration error. The entry is
            // disabled and marked, so the watchdog does not retry it while the disabled flag stays
            // set.
            e->flags |= TESK_ENTRY_DISABLED | TESK_ENTRY_ERROR;
          }
        }
      }
    }
    e = after;
  }
}
