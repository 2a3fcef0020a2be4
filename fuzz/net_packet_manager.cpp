// Fuzz target: received bytes routed by packet managers in every state: a
// server waiting for the login hello, a client waiting for the challenge, and
// an authenticated manager taking transactions and replies. The input is fed
// once as raw wire bytes and once cut into packets that are framed properly
// (a length byte, then the packet), so that the routing sees whole packets.
#include "fixed_string.h"
#include "packet_buffer.h"
#include "packet_manager.h"
#include "password_hash.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace {

struct endpoint {
  tesk_socket_packet_manager manager;
  endpoint()
  {
    manager.owner = this;
    manager.packet_callback = [](void *, tesk_socket_packet_buffer *p) { p->get_type(); };
    manager.transaction_callback = [](void *, tesk_socket_packet_transaction *t) {
      char line[64];
      t->get_line(line, sizeof line);
      return (int)(t->seqno & 1);
    };
    manager.incoming_username_callback = [](void *o, const char *user) {
      static_cast<endpoint *>(o)->manager.send_nonce_response_hpass(user, "00:20:fuzzsalt:0123456789abcdef0123456789abcdef");
    };
    auto ignore = [](void *, const char *) {};
    manager.client_auth_failure_callback = ignore;
    manager.client_auth_success_callback = ignore;
    manager.server_auth_failure_callback = ignore;
    manager.server_auth_success_callback = ignore;
  }
  void feed(const uint8_t *data, size_t size, bool framed)
  {
    if (framed) {
      tesk_socket_packet_framer framer;
      size_t at = 0;
      while (at < size) {
        size_t n = data[at++];
        if (n > size - at)
          n = size - at;
        if (n > 0)
          framer.store_frame(data + at, (int)n);
        at += n;
      }
      unsigned char wire[4096];
      int got;
      while ((got = framer.read_outgoing(wire, sizeof wire)) > 0)
        manager.unframer.incoming.put_data(wire, got);
    } else {
      manager.unframer.incoming.put_data(data, (int)size);
    }
    manager.process_incoming_packets();
    for (int i = 0; i < 16; i++)
      manager.tick();
    unsigned char sink[4096];
    while (manager.framer.read_outgoing(sink, sizeof sink) > 0) {
    }
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size > 200000)
    return 0;
  for (bool framed : {false, true}) {
    endpoint server;
    server.manager.start_server_auth();
    server.feed(data, size, framed);

    endpoint client;
    client.manager.start_client_auth("_orvex", "morvale", 1);
    client.feed(data, size, framed);

    endpoint plain_client;
    plain_client.manager.start_client_auth("_orvex", "morvale", 0);
    plain_client.feed(data, size, framed);

    endpoint open;
    open.manager.queue_transaction(new tesk_socket_packet_transaction(3));
    open.feed(data, size, framed);
  }
  return 0;
}
