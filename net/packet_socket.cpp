// tesk_server_socket_packet_base: wiring between a writeable socket and its
// packet manager.
#include "packet_socket.h"

#include "connection.h"
#include "tesk_hooks.h"

namespace {

const int socket_category = 51;
const int max_read = 65536;

tesk_server_socket_packet_base *base_of(void *owner) { return static_cast<tesk_server_socket_packet_base *>(owner); }

void on_packet(void *owner, tesk_socket_packet_buffer *packet) { base_of(owner)->process_received_packet_external(packet); }
int on_transaction(void *owner, tesk_socket_packet_transaction *transaction)
{
  return base_of(owner)->process_received_transaction_external(transaction);
}
void on_client_failure(void *owner, const char *text) { base_of(owner)->report_client_auth_failure(text); }
void on_client_success(void *owner, const char *text) { base_of(owner)->report_client_auth_success(text); }
void on_username(void *owner, const char *text) { base_of(owner)->handle_incoming_username(text); }
void on_server_failure(void *owner, const char *text) { base_of(owner)->report_server_auth_failure(text); }
void on_server_success(void *owner, const char *text) { base_of(owner)->report_server_auth_success(text); }

unsigned char read_area[max_read];

} // namespace

tesk_server_socket_packet_base::tesk_server_socket_packet_base(int port_number)
    : tesk_server_socket_writeable(port_number, 1)
{
  manager.owner = this;
  manager.packet_callback = on_packet;
  manager.transaction_callback = on_transaction;
  manager.client_auth_failure_callback = on_client_failure;
  manager.client_auth_success_callback = on_client_success;
  manager.incoming_username_callback = on_username;
  manager.server_auth_failure_callback = on_server_failure;
  manager.server_auth_success_callback = on_server_success;
}

tesk_server_socket_packet_base::~tesk_server_socket_packet_base() {}

void tesk_server_socket_packet_base::process_input()
{
  // Closed on this side: what is still held of the peer's (packets past a
  // pass's budget, frames on the inflating thread) goes to no one.
  if (close_time != 0 && state != state_connected) {
    if (manager.packets_left)
      manager.unframer.clear();
    manager.packets_left = 0;
    return;
  }
  int before = tesk_socket_packet_manager::destroyed_count;
  bool held = manager.unframer.worker_full();
  manager.unframer.clear_worker_wake();
  manager.process_incoming_packets(packet_budget);
  if (before != tesk_socket_packet_manager::destroyed_count)
    return;
  // Packets past the budget wait for the next pass, which the loop runs
  // soon: the reading waits for them too.
  if (manager.packets_left)
    note_input_left();
  // Frames taken back from the inflating thread made room: read on (TLS may
  // hold bytes that no readable descriptor announces).
  if (held && !manager.unframer.worker_full())
    note_input_left();
  if (!manager.framer.error_flag)
    return;
  // Replies that can no longer be queued (the peer does not read): the
  // connection ends now, not at a write that may never come.
  library_log("Error in tesk_server_socket_packet_base::process_input(), outgoing queue full, closing connection.", 2,
              socket_category);
  transport_failed(get_pending_error());
}

void tesk_server_socket_packet_base::tick_one_second()
{
  if (close_time)
    return;
  int before = tesk_socket_packet_manager::destroyed_count;
  manager.tick();
  if (before != tesk_socket_packet_manager::destroyed_count)
    return;
  tick_hook();
}

const char *tesk_server_socket_packet_base::get_pending_error()
{
  if (!manager.framer.error_flag)
    return nullptr;
  manager.framer.error_flag = 0;
  return "unable to store packet, out of space";
}

tesk_socket_buffer *tesk_server_socket_packet_base::get_outgoing_frame() { return manager.get_outgoing_frame(); }

// Keeps reading while the socket has data, up to read_budget bytes in one
// pass: one TLS record per pass would hold a fast server to 16 KB per tick,
// and the budget keeps each pass short. The bytes go to the queue in order,
// and whole frames on to the inflating thread when there is one. Stopping
// with input still waiting is noted, so that the main loop can run another
// pass once the queue has been worked off; a full inflating thread instead
// stops reading until process_input takes frames back from it. Nothing is
// read while packets wait past the last pass's packet budget: a few hundred
// bytes of compressed frames hold megabytes of packets, and the queue must
// not outgrow what the passes work off.
void tesk_server_socket_packet_base::read_data()
{
  if (manager.packets_left) {
    note_input_left();
    return;
  }
  int taken = 0;
  while (state == state_connected && close_time == 0) {
    if (manager.unframer.pump())
      return;
    int room = manager.unframer.incoming.get_remaining_space();
    if (room == 0 || taken >= read_budget) {
      note_input_left();
      return;
    }
    if (room < 0 || room > max_read)
      room = max_read;
    int n = read_fd_raw(read_area, room);
    if (n <= 0)
      return;
    manager.unframer.incoming.put_data(read_area, n);
    taken += n;
    if (manager.unframer.pump())
      return;
    if (n < room && !connection()->buffers_input)
      return; // a plain socket gave less than asked: it is drained
  }
}

int tesk_server_socket_packet_base::wake_descriptor() { return manager.unframer.worker_wake_descriptor(); }

int tesk_server_socket_packet_base::takes_input()
{
  return manager.unframer.worker_full() || manager.packets_left ? 0 : 1;
}

void tesk_server_socket_packet_base::report_client_auth_failure(const char *)
{
  library_log("Error in tesk_server_socket_packet_base::report_client_auth_failure(), handler not set up.", 4,
              socket_category);
  close_delayed("no client auth failure handler");
}

void tesk_server_socket_packet_base::report_client_auth_success(const char *)
{
  library_log("Error in tesk_client_socket_packet_base::report_client_auth_success(), handler not set up.", 4,
              socket_category);
  close_delayed("no client auth success handler");
}

void tesk_server_socket_packet_base::handle_incoming_username(const char *)
{
  library_log("Error in tesk_server_socket_packet_base::handle_incoming_username(), handler not set up.", 4,
              socket_category);
  close_delayed("no username handler");
}

void tesk_server_socket_packet_base::report_server_auth_failure(const char *)
{
  library_log("Error in tesk_server_socket_packet_base::report_server_auth_failure(), handler not set up.", 4,
              socket_category);
  close_delayed("no server auth failure handler");
}

void tesk_server_socket_packet_base::report_server_auth_success(const char *)
{
  library_log("Error in tesk_server_socket_packet_base::report_server_auth_success(), handler not set up.", 4,
              socket_category);
  close_delayed("no server auth success handler");
}

void tesk_server_socket_packet_base::start_client_auth(const char *user, const char *pass, int mode)
{
  manager.start_client_auth(user, pass, mode);
}

void tesk_server_socket_packet_base::start_server_auth() { manager.start_server_auth(); }

void tesk_server_socket_packet_base::send_nonce_response_plain(const char *user, const char *pass)
{
  manager.send_nonce_response_plain(user, pass);
}

void tesk_server_socket_packet_base::send_nonce_response_hpass(const char *user, const char *stored_hash)
{
  manager.send_nonce_response_hpass(user, stored_hash);
}

void tesk_server_socket_packet_base::finish_transaction(tesk_socket_packet_transaction *transaction, int success)
{
  manager.finish_transaction(transaction, success);
}
