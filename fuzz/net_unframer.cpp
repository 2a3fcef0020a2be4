// Fuzz target: received wire bytes through the unframer, fed in chunks (and
// again through one that inflates on its worker thread, with a size from
// which frames are handed over, which must hand out the same packets and
// messages in the same order), and arbitrary packets through the framer and
// back (which must match exactly). The worker lives across inputs, as it
// lives across a connection's frames.
#include "packet_framer.h"
#include "test_hooks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

tesk_socket_packet_framer *framer()
{
  static tesk_socket_packet_framer *f = new tesk_socket_packet_framer();
  return f;
}

tesk_socket_packet_unframer *unframer()
{
  static tesk_socket_packet_unframer *u = new tesk_socket_packet_unframer();
  return u;
}

tesk_socket_packet_unframer *worker_unframer()
{
  static tesk_socket_packet_unframer *u = [] {
    tesk_socket_packet_unframer *made = new tesk_socket_packet_unframer();
    made->use_worker = 1;
    return made;
  }();
  return u;
}

unsigned char dest[TESK_FRAME_SCRATCH_SIZE];

// What a reader saw: each packet (size and bytes) and the log lines before it.
struct reading {
  std::vector<std::string> events;
  size_t logged = 0;
  void note_log()
  {
    for (; logged < test_log_entries().size(); logged++)
      events.push_back(test_log_entries()[logged].text);
  }
  void take(tesk_socket_packet_unframer *u, int dest_size)
  {
    int guard = 0;
    note_log();
    while (u->has_frame() && guard++ < 100000) {
      int n = u->get_frame(dest, dest_size);
      note_log();
      events.push_back(std::to_string(n) + ":" + std::string((const char *)dest, n > 0 ? (size_t)n : 0));
    }
    note_log();
  }
};

// Hostile wire bytes: every frame is checked, nothing may be read or written
// out of bounds.
void unframe_wire(const uint8_t *data, size_t size, int chunk, int dest_size, reading &seen)
{
  tesk_socket_packet_unframer *u = unframer();
  u->clear();
  for (size_t at = 0; at < size; at += (size_t)chunk) {
    size_t n = size - at < (size_t)chunk ? size - at : (size_t)chunk;
    u->incoming.put_data(data + at, (int)n);
    seen.take(u, dest_size);
  }
}

void unframe_wire_with_worker(const uint8_t *data, size_t size, int chunk, int dest_size, int inline_limit,
                              reading &seen)
{
  tesk_socket_packet_unframer *u = worker_unframer();
  u->clear();
  u->wait_for_worker = 0;
  u->inline_limit = inline_limit;
  for (size_t at = 0; at < size; at += (size_t)chunk) {
    size_t n = size - at < (size_t)chunk ? size - at : (size_t)chunk;
    u->incoming.put_data(data + at, (int)n);
    u->pump();
    seen.take(u, dest_size);
  }
  u->wait_for_worker = 1;
  seen.take(u, dest_size);
}

// The input split into packets, framed, and taken apart again.
void round_trip(const uint8_t *data, size_t size, int mode)
{
  tesk_socket_packet_framer *f = framer();
  f->outgoing.clear();
  f->batch_length = 0;
  f->batch_frame_count = 0;
  f->error_flag = 0;
  f->mode = mode;
  std::vector<std::vector<uint8_t>> packets;
  size_t at = 0;
  while (at + 1 < size) {
    size_t n = (size_t)data[at] + 1;
    at++;
    if (n > size - at)
      n = size - at;
    packets.emplace_back(data + at, data + at + n);
    f->store_frame(data + at, (int)n);
    at += n;
  }
  std::vector<uint8_t> wire;
  unsigned char chunk[4096];
  for (;;) {
    int n = f->read_outgoing(chunk, sizeof(chunk));
    if (n <= 0)
      break;
    wire.insert(wire.end(), chunk, chunk + n);
  }
  tesk_socket_packet_unframer *u = unframer();
  u->clear();
  u->incoming.put_data(wire.data(), (int)wire.size());
  size_t i = 0;
  while (u->has_frame()) {
    int n = u->get_frame(dest, sizeof(dest));
    if (i >= packets.size() || (size_t)n != packets[i].size() || memcmp(dest, packets[i].data(), (size_t)n) != 0)
      abort();
    i++;
  }
  if (i != packets.size() || f->error_flag)
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size < 1)
    return 0;
  int selector = data[0];
  data++;
  size--;
  if (selector & 0x80) {
    static const int modes[4] = {0x00, 0x01, 0x10, 0x11};
    round_trip(data, size, modes[selector & 3]);
  } else {
    static const int chunks[4] = {1, 7, 512, 70000};
    static const int dests[4] = {TESK_FRAME_SCRATCH_SIZE, 1, 64, 0};
    static const int limits[4] = {TESK_FRAME_INLINE_LIMIT, 0, 16, 65536};
    int chunk = chunks[selector & 3], dest_size = dests[(selector >> 2) & 3], limit = limits[(selector >> 4) & 3];
    reading direct, pipelined;
    unframe_wire(data, size, chunk, dest_size, direct);
    test_log_clear();
    unframe_wire_with_worker(data, size, chunk, dest_size, limit, pipelined);
    if (pipelined.events != direct.events)
      abort();
  }
  return 0;
}
