// Fuzz target: the hand-off of game-text and web-token packets from the
// packet layer to the session. Packets built from the input go through the
// session's packet entry, and the text it hands on is parsed by the
// text-stream parser, as in the client.
#include "client_debug_log.h"
#include "debug_level.h"
#include "packet_buffer.h"
#include "remote_server.h"
#include "rx_checking_sink.h"
#include "text_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct parsing_owner : tesk_session_owner {
  tesk_rx_storage rx;
  rx_checking_sink sink;
  void session_rx_text(const char *bytes, int length) override
  {
    if (!bytes || length <= 0 || length > tesk_socket_packet_buffer::max_capacity - 2)
      abort();
    tesk_rx_parse(rx, bytes, length, sink);
  }
  void session_connection_status(int, const char *) override {}
  void session_disconnect(const char *) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static remote_server *server = [] {
    tesk_client_set_debug_logfile_name("/dev/null");
    return new remote_server;
  }();
  static parsing_owner owner;
  server->owner = &owner;
  owner.rx = tesk_rx_storage();
  tesk_debug_level = 2;
  // Packets: a selector byte, a 16-bit length, then that many bytes.
  size_t at = 0;
  while (at + 3 <= size) {
    int selector = data[at];
    size_t length = (size_t)(data[at + 1] | (data[at + 2] << 8));
    at += 3;
    if (length > size - at)
      length = size - at;
    int type = selector % 3 == 0 ? TESK_PACKET_GAME_TEXT : selector % 3 == 1 ? TESK_PACKET_WEB_LOGIN_TOKEN : selector;
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate();
    packet->init(type);
    packet->put_data(data + at, (int)length);
    server->process_received_packet(packet);
    tesk_socket_packet_buffer::release_one(packet);
    at += length;
  }
  return 0;
}
