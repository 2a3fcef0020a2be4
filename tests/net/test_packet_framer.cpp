// Framing: framer -> wire bytes -> unframer round trips (plain, compressed,
// batched, split at every byte), exact frame layouts, malformed frames, and
// the socket buffers the framer fills.
#include "data_queue.h"
#include "frame_inflate_worker.h"
#include "packet_framer.h"
#include "socket_buffer.h"
#include "test_hooks.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/time.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

typedef std::vector<unsigned char> bytes;

bytes packet(int type, const std::string &payload)
{
  bytes p;
  p.push_back((unsigned char)(type & 0xFF));
  p.push_back((unsigned char)(type >> 8));
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

// Deterministic bytes that zlib cannot shrink.
bytes noise(int n, unsigned seed)
{
  bytes v((size_t)n);
  unsigned x = seed * 2654435761u + 12345;
  for (int i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    v[(size_t)i] = (unsigned char)(x >> 16);
  }
  return v;
}

bytes game_text(int n)
{
  static const char *lines[] = {"\x1b[1;32mThe forest path winds north.\x1b[0m\n",
                                "\x1b[33mA wolf howls in the distance.\x1b[0m\n",
                                "You see: a rusty dagger, a loaf of bread.\n"};
  bytes v;
  for (int i = 0; (int)v.size() < n; i++) {
    const char *l = lines[i % 3];
    v.insert(v.end(), l, l + strlen(l));
  }
  v.resize((size_t)n);
  return v;
}

bytes deflated(const bytes &in)
{
  uLongf size = compressBound(in.size());
  bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, in.data(), in.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  out.resize(size);
  return out;
}

bytes drain(tesk_socket_packet_framer &f)
{
  bytes out;
  unsigned char chunk[1000];
  for (;;) {
    int n = f.read_outgoing(chunk, sizeof(chunk));
    if (n <= 0)
      break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

bytes frame(int type_bits, const bytes &body, int crypto = 0)
{
  int L = (int)body.size() + 1;
  bytes f = {(unsigned char)(L & 0xFF), (unsigned char)(L >> 8), (unsigned char)crypto, (unsigned char)type_bits};
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

bytes batch_body(const std::vector<bytes> &packets)
{
  bytes b;
  for (const bytes &p : packets) {
    b.push_back((unsigned char)(p.size() & 0xFF));
    b.push_back((unsigned char)(p.size() >> 8));
    b.insert(b.end(), p.begin(), p.end());
  }
  return b;
}

// Every packet the unframer hands out now (get_frame results of 0 included,
// as the empty packets of dropped frames).
std::vector<bytes> take_all(tesk_socket_packet_unframer &u)
{
  std::vector<bytes> out;
  static unsigned char dest[TESK_FRAME_SCRATCH_SIZE];
  while (u.has_frame()) {
    int n = u.get_frame(dest, sizeof(dest));
    out.push_back(bytes(dest, dest + n));
  }
  return out;
}

void feed(tesk_socket_packet_unframer &u, const bytes &b, size_t from, size_t to)
{
  if (to > from) {
    ASSERT_EQ(u.incoming.put_data(b.data() + from, (int)(to - from)), (int)(to - from));
  }
}

std::unique_ptr<tesk_socket_packet_framer> new_framer()
{
  return std::unique_ptr<tesk_socket_packet_framer>(new tesk_socket_packet_framer());
}
std::unique_ptr<tesk_socket_packet_unframer> new_unframer()
{
  return std::unique_ptr<tesk_socket_packet_unframer>(new tesk_socket_packet_unframer());
}

} // namespace

TEST(Framer, SmallPacketIsNeverCompressed)
{
  auto f = new_framer();
  EXPECT_EQ(f->mode, 0x11);
  bytes p = packet(0x1100, std::string(9, 'a')); // 11 bytes, very compressible
  f->store_frame(p.data(), (int)p.size());
  EXPECT_TRUE(f->has_outgoing_data());
  EXPECT_EQ(drain(*f), frame(0x00, p));
  EXPECT_FALSE(f->has_outgoing_data());
}

TEST(Framer, CompressesWhenNoLarger)
{
  // 12 bytes that zlib cannot shrink go out plain.
  auto f = new_framer();
  bytes p = noise(12, 1);
  f->store_frame(p.data(), 12);
  EXPECT_EQ(drain(*f), frame(0x00, p));

  // A compressible packet goes out as a zlib stream.
  bytes text = packet(0x1100, std::string(200, 'x'));
  f->store_frame(text.data(), (int)text.size());
  EXPECT_EQ(drain(*f), frame(0x01, deflated(text)));

  // A packet whose compressed form has exactly its own size is compressed.
  bool found = false;
  for (int n = 12; n < 64 && !found; n++) {
    for (int repeat = 1; repeat < n && !found; repeat++) {
      bytes candidate = noise(n, (unsigned)(n * 100 + repeat));
      for (int i = n - repeat; i < n; i++)
        candidate[(size_t)i] = 'r';
      bytes z = deflated(candidate);
      if ((int)z.size() != n)
        continue;
      found = true;
      f->store_frame(candidate.data(), n);
      EXPECT_EQ(drain(*f), frame(0x01, z));
    }
  }
  EXPECT_TRUE(found);
}

TEST(Framer, EachFrameCompressesAsIfAlone)
{
  // Frames in a row, large and small, text and noise, on one framer and on a
  // second one in between: each body is what a fresh zlib stream makes of it,
  // nothing carried over from the frame before.
  auto f = new_framer(), g = new_framer();
  const bytes cases[] = {packet(0x1100, std::string((const char *)game_text(60000).data(), 60000)),
                         packet(0x1100, std::string(40, 'q')), noise(30000, 7),
                         packet(0x1100, std::string((const char *)game_text(5000).data(), 5000)),
                         packet(0x1100, std::string(300, 'z'))};
  int i = 0;
  for (const bytes &p : cases) {
    tesk_socket_packet_framer &which = i++ % 2 ? *g : *f;
    which.store_frame(p.data(), (int)p.size());
    bytes z = deflated(p);
    EXPECT_EQ(drain(which), z.size() <= p.size() ? frame(0x01, z) : frame(0x00, p)) << "case " << i;
  }
}

TEST(Framer, TwoPacketsLeaveAsOneBatch)
{
  auto f = new_framer();
  bytes a = noise(6, 2), b = noise(7, 3);
  f->store_frame(a.data(), 6);
  f->store_frame(b.data(), 7);
  EXPECT_EQ(f->batch_frame_count, 2);
  EXPECT_EQ(drain(*f), frame(0x10, batch_body({a, b})));

  bytes t1 = packet(0x1100, "look\n"), t2 = packet(0x1100, std::string(100, 'z'));
  f->store_frame(t1.data(), (int)t1.size());
  f->store_frame(t2.data(), (int)t2.size());
  EXPECT_EQ(drain(*f), frame(0x11, deflated(batch_body({t1, t2}))));
}

TEST(Framer, SizeLimits)
{
  auto f = new_framer();
  bytes small = noise(10, 4);
  bytes big = noise(65000, 5);
  f->store_frame(small.data(), 10);
  f->store_frame(big.data(), 65000); // flushes the batch first
  bytes wire = drain(*f);
  bytes first = frame(0x00, small);
  ASSERT_GT(wire.size(), first.size());
  EXPECT_EQ(bytes(wire.begin(), wire.begin() + (long)first.size()), first);
  auto u = new_unframer();
  feed(*u, wire, 0, wire.size());
  std::vector<bytes> got = take_all(*u);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], small);
  EXPECT_EQ(got[1], big);

  test_log_clear();
  bytes too_big(65001, 1);
  f->store_frame(too_big.data(), 65001);
  EXPECT_EQ(f->error_flag, 1);
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_framer::store_frame_unchecked(), cannot build frame with "
                           "input data size of 65001.",
                           2, 2));
  f->error_flag = 0;
  f->store_frame(nullptr, 0);
  EXPECT_EQ(f->error_flag, 1);
  EXPECT_FALSE(f->has_outgoing_data());
}

TEST(Framer, FailedBatchFlushSetsErrorFlag)
{
  auto f = new_framer();
  f->outgoing.init(1); // room for one 4072-byte buffer only
  bytes a = noise(3000, 6), b = noise(3000, 7);
  f->store_frame(a.data(), 3000);
  f->store_frame(b.data(), 3000);
  EXPECT_EQ(f->error_flag, 0);
  test_log_clear();
  EXPECT_EQ(f->flush_batch(), 0);
  EXPECT_EQ(f->error_flag, 1);
  EXPECT_EQ(f->batch_length, 0);
  EXPECT_TRUE(test_log_has(
      "Warning in tesk_socket_packet_framer::pack_outgoing_frame(), out of space in outgoing data queue.", 2, 2));
}

TEST(Framer, ModeWithoutBatchingOrCompression)
{
  auto f = new_framer();
  bytes a = packet(1, std::string(50, 'q'));
  f->store_frame(a.data(), (int)a.size());
  f->set_mode(0); // flushes the collected packet
  EXPECT_EQ(f->batch_length, 0);
  f->store_frame(a.data(), (int)a.size());
  EXPECT_EQ(f->batch_length, 0); // framed at once
  bytes wire = drain(*f);
  bytes expected = frame(0x01, deflated(a));
  bytes plain = frame(0x00, a);
  expected.insert(expected.end(), plain.begin(), plain.end());
  EXPECT_EQ(wire, expected);
}

TEST(Framer, RoundTripSplitAtEveryByte)
{
  // A stream of plain, compressed, batched and compressed-batch frames.
  std::vector<bytes> packets;
  bytes wire;
  {
    auto f = new_framer();
    auto flush_into_wire = [&]() {
      bytes w = drain(*f);
      wire.insert(wire.end(), w.begin(), w.end());
    };
    packets.push_back(packet(0x1100, "hi\n"));
    f->store_frame(packets.back().data(), (int)packets.back().size());
    flush_into_wire();
    packets.push_back(packet(0x1100, std::string((const char *)game_text(300).data(), 300)));
    f->store_frame(packets.back().data(), (int)packets.back().size());
    flush_into_wire();
    for (int i = 0; i < 3; i++) {
      packets.push_back(noise(5 + i, (unsigned)(20 + i)));
      f->store_frame(packets.back().data(), (int)packets.back().size());
    }
    flush_into_wire();
    for (int i = 0; i < 4; i++) {
      bytes t = game_text(40 + 10 * i);
      packets.push_back(packet(0x1100, std::string(t.begin(), t.end())));
      f->store_frame(packets.back().data(), (int)packets.back().size());
    }
    flush_into_wire();
  }
  ASSERT_GT(wire.size(), 50u);

  for (size_t split = 0; split <= wire.size(); split++) {
    auto u = new_unframer();
    feed(*u, wire, 0, split);
    std::vector<bytes> got = take_all(*u);
    feed(*u, wire, split, wire.size());
    std::vector<bytes> rest = take_all(*u);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got, packets) << "split at " << split;
  }

  // One byte at a time.
  auto u = new_unframer();
  std::vector<bytes> got;
  for (size_t i = 0; i < wire.size(); i++) {
    feed(*u, wire, i, i + 1);
    std::vector<bytes> now = take_all(*u);
    got.insert(got.end(), now.begin(), now.end());
  }
  EXPECT_EQ(got, packets);
}

TEST(Unframer, HeaderAloneWaitsForBody)
{
  auto u = new_unframer();
  bytes p = packet(0x1100, "abc");
  bytes f = frame(0x00, p);
  feed(*u, f, 0, 3);
  EXPECT_FALSE(u->has_frame());
  EXPECT_EQ(u->data_size, 6);
  feed(*u, f, 3, f.size() - 1);
  EXPECT_FALSE(u->has_frame());
  feed(*u, f, f.size() - 1, f.size());
  EXPECT_TRUE(u->has_frame());
  unsigned char dest[TESK_FRAME_SCRATCH_SIZE];
  EXPECT_EQ(u->get_frame(dest, sizeof(dest)), 5);
  EXPECT_EQ(bytes(dest, dest + 5), p);
  EXPECT_FALSE(u->has_frame());
  EXPECT_EQ(u->get_frame(dest, sizeof(dest)), 0);
}

// Each malformed frame is dropped with its message, and the good frame
// after it still arrives.
TEST(Unframer, MalformedFramesAreDroppedAndStreamStaysInStep)
{
  bytes good = packet(0x1100, "still here");
  bytes good_frame = frame(0x00, good);
  bytes zlib_garbage = deflated(packet(1, std::string(100, 'g')));
  zlib_garbage[10] ^= 0x55;
  zlib_garbage[11] ^= 0xAA;
  bytes huge_header = {0xFF, 0xFF, 0x00, 0x00};
  huge_header.resize(3 + 65535, 0x41);
  bytes truncated_batch = frame(0x10, bytes{3, 0, 'a', 'b', 'c', 9, 0, 'x'});

  struct row {
    const char *name;
    bytes bad;
    const char *message;
    size_t empty_packets; // get_frame results of 0 for the bad frame
  } rows[] = {
    {"crypto", frame(0x00, good, 1),
     "Error in tesk_socket_packet_unframer::try_pull_frame(), crypto type 1 not supported.", 1},
    {"type", frame(0x02, good),
     "Error in tesk_socket_packet_unframer::try_pull_frame(), compression type 2 not supported.", 1},
    {"zero length", bytes{0, 0, 0}, "Error in tesk_socket_packet_unframer::has_frame(), frame length of 0 dropped.", 0},
    {"oversize", huge_header,
     "Error in tesk_socket_packet_unframer::try_pull_frame(), frame size 65535 is too large, dropped.", 1},
    {"corrupt zlib", frame(0x01, zlib_garbage),
     "Error in tesk_socket_packet_unframer::zlib_decompress(), zlib inflate failed.", 1},
    {"zlib trailing bytes", frame(0x01, [] {
       bytes z = deflated(packet(1, std::string(50, 'k')));
       z.push_back(7);
       return z;
     }()),
     "Error in tesk_socket_packet_unframer::zlib_decompress(), zlib inflate left behind available bytes.", 1},
    {"inflates past the frame", frame(0x01, deflated(bytes(TESK_FRAME_SCRATCH_SIZE + 1, 'x'))),
     "Error in tesk_socket_packet_unframer::zlib_decompress(), zlib inflate failed.", 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    test_log_clear();
    auto u = new_unframer();
    bytes stream = r.bad;
    stream.insert(stream.end(), good_frame.begin(), good_frame.end());
    feed(*u, stream, 0, stream.size());
    std::vector<bytes> got = take_all(*u);
    ASSERT_EQ(got.size(), r.empty_packets + 1);
    for (size_t i = 0; i < r.empty_packets; i++)
      EXPECT_TRUE(got[i].empty());
    EXPECT_EQ(got.back(), good);
    EXPECT_TRUE(test_log_has(r.message, 2, 2));
    EXPECT_EQ(u->incoming.get_stored_bytes(), 0);
  }

  // A batch whose last sub-frame runs past the frame: the first packet
  // arrives, the rest is dropped.
  test_log_clear();
  auto u = new_unframer();
  bytes stream = truncated_batch;
  stream.insert(stream.end(), good_frame.begin(), good_frame.end());
  feed(*u, stream, 0, stream.size());
  std::vector<bytes> got = take_all(*u);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (bytes{'a', 'b', 'c'}));
  EXPECT_TRUE(got[1].empty());
  EXPECT_EQ(got[2], good);
  EXPECT_TRUE(test_log_has(
      "Error in tesk_socket_packet_unframer::get_frame(), internal frame size is 9, remaining data size 1.", 2, 2));
}

TEST(Unframer, SmallDestination)
{
  auto u = new_unframer();
  bytes p = packet(2, "0123456789");
  bytes f = frame(0x00, p);
  feed(*u, f, 0, f.size());
  test_log_clear();
  unsigned char dest[64];
  EXPECT_EQ(u->get_frame(dest, 5), 5);
  EXPECT_EQ(bytes(dest, dest + 5), bytes(p.begin(), p.begin() + 5));
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_unframer::get_frame(), destination size 5 is too small for "
                           "frame of size 12.",
                           2, 2));
  feed(*u, f, 0, f.size());
  EXPECT_EQ(u->get_frame(dest, 64), 12);
  EXPECT_TRUE(test_log_has("Warning in tesk_socket_packet_unframer::get_frame(), destination size 64 is smaller than "
                           "65000, possible data loss in the future.",
                           4, 2));
  bytes b = frame(0x10, batch_body({p}));
  feed(*u, b, 0, b.size());
  EXPECT_EQ(u->get_frame(dest, 3), 3);
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_unframer::get_frame(), multi destination size 3 is too small "
                           "for frame of size 12.",
                           2, 2));
  EXPECT_FALSE(u->has_frame());
}

// The packets of a compressed batch, read in place: the same bytes the
// copying reader gets, then nothing.
TEST(Unframer, NextPacketReadsInPlace)
{
  auto f = new_framer();
  std::vector<bytes> packets;
  for (int i = 0; i < 3; i++) {
    bytes t = game_text(300 + 100 * i);
    packets.push_back(packet(0x1100 + i, std::string(t.begin(), t.end())));
    f->store_frame(packets.back().data(), (int)packets.back().size());
  }
  bytes wire = drain(*f);
  ASSERT_EQ(wire[3], TESK_FRAME_BATCH | TESK_FRAME_COMPRESSED);
  auto u = new_unframer();
  feed(*u, wire, 0, wire.size());
  for (const bytes &p : packets) {
    const unsigned char *at = nullptr;
    int n = u->next_packet(&at, TESK_FRAME_SCRATCH_SIZE);
    ASSERT_TRUE(at != nullptr);
    EXPECT_EQ(bytes(at, at + n), p);
  }
  const unsigned char *at = wire.data();
  EXPECT_EQ(u->next_packet(&at, TESK_FRAME_SCRATCH_SIZE), 0);
  EXPECT_EQ(at, nullptr);
}

TEST(Unframer, LargestFramesFit)
{
  // Compressed batch that inflates to the most a frame may hold.
  auto f = new_framer();
  std::vector<bytes> packets;
  for (int i = 0; i < 5; i++) {
    bytes t = game_text(12990);
    packets.push_back(packet(0x1100, std::string(t.begin(), t.end())));
    f->store_frame(packets.back().data(), (int)packets.back().size());
  }
  bytes wire = drain(*f);
  auto u = new_unframer();
  feed(*u, wire, 0, wire.size());
  EXPECT_EQ(take_all(*u), packets);

  // A plain frame of the largest accepted length: its packet is one byte
  // longer than the packet manager's destination, which gets the rest cut.
  bytes body = noise(TESK_FRAME_BUFFER_SIZE - 1, 9);
  bytes big = frame(0x00, body);
  feed(*u, big, 0, big.size());
  test_log_clear();
  std::vector<bytes> got = take_all(*u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], bytes(body.begin(), body.begin() + TESK_FRAME_SCRATCH_SIZE));
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_unframer::get_frame(), destination size 65530 is too small "
                           "for frame of size 65531.",
                           2, 2));
}

// ---- inflating on the worker thread

namespace {

std::unique_ptr<tesk_socket_packet_unframer> new_worker_unframer()
{
  auto u = new_unframer();
  u->use_worker = 1;
  return u;
}

// What a reader sees, in order: each packet taken (its size and a checksum of
// its bytes) and each log line that came before it.
struct reading {
  std::vector<std::string> events;
  size_t logged = 0;
  void note_log()
  {
    for (; logged < test_log_entries().size(); logged++)
      events.push_back("log " + test_log_entries()[logged].text);
  }
  void take(tesk_socket_packet_unframer &u)
  {
    static unsigned char dest[TESK_FRAME_SCRATCH_SIZE];
    note_log();
    while (u.has_frame()) {
      int n = u.get_frame(dest, sizeof(dest));
      note_log();
      unsigned sum = 0;
      for (int i = 0; i < n; i++)
        sum = sum * 31 + dest[i];
      events.push_back("packet " + std::to_string(n) + " " + std::to_string(sum));
    }
    note_log();
  }
};

// Good frames of every kind with each malformed kind between them.
bytes mixed_stream()
{
  bytes wire;
  auto add = [&](const bytes &b) { wire.insert(wire.end(), b.begin(), b.end()); };
  auto batch = [&](int count, int size, int seed) {
    auto f = new_framer();
    for (int i = 0; i < count; i++) {
      bytes t = i % 3 == 2 ? noise(size, (unsigned)(seed + i)) : game_text(size + i);
      bytes p = packet(0x1100 + i, std::string(t.begin(), t.end()));
      f->store_frame(p.data(), (int)p.size());
    }
    add(drain(*f));
  };
  bytes zlib_garbage = deflated(packet(1, std::string(100, 'g')));
  zlib_garbage[10] ^= 0x55;
  zlib_garbage[11] ^= 0xAA;
  bytes trailing = deflated(packet(1, std::string(50, 'k')));
  trailing.push_back(7);
  bytes huge_header = {0xFF, 0xFF, 0x00, 0x00};
  huge_header.resize(3 + 65535, 0x41);
  const bytes bad[] = {
      frame(0x00, packet(0x1100, "crypto"), 1),
      frame(0x02, packet(0x1100, "type")),
      bytes{0, 0, 0},
      huge_header,
      frame(0x01, zlib_garbage),
      frame(0x01, trailing),
      frame(0x01, deflated(bytes(TESK_FRAME_SCRATCH_SIZE + 1, 'x'))),
      frame(0x10, bytes{3, 0, 'a', 'b', 'c', 9, 0, 'x'}),
      frame(0x01, bytes{}),
  };
  // A run of one-packet frames too small to hand over, plain and compressed.
  auto small_frames = [&](int count, int seed) {
    for (int i = 0; i < count; i++) {
      bytes p = packet(0x1100 + i, "small " + std::to_string(seed) + " " + std::to_string(i) + std::string(40, 's'));
      add(i % 2 ? frame(0x01, deflated(p)) : frame(0x00, p));
    }
  };
  int seed = 1;
  for (const bytes &b : bad) {
    batch(40, 700, seed++);
    add(frame(0x00, packet(0x1100, "plain " + std::to_string(seed))));
    small_frames(seed, seed);
    add(b);
    small_frames(seed, seed);
    batch(1, 5000, seed++);
  }
  batch(5, 12990, seed);
  return wire;
}

bool readable(int fd, int milliseconds)
{
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, milliseconds) == 1 && (p.revents & POLLIN);
}

} // namespace

// The worker changes nothing a reader sees: the same packets in the same
// order, and each malformed frame's message logged at the same point, after
// every packet before it was taken and before any after it. The stream comes
// in pieces and is read between them, while frames are still in flight;
// frames too small to hand over (here every malformed one) wait for those.
// Also with every compressed frame handed over, and with none.
TEST(UnframerWorker, SamePacketsAndMessagesInTheSameOrder)
{
  bytes wire = mixed_stream();
  test_log_clear();
  reading inline_reading;
  auto direct = new_unframer();
  feed(*direct, wire, 0, wire.size());
  inline_reading.take(*direct);
  ASSERT_EQ(std::count_if(inline_reading.events.begin(), inline_reading.events.end(),
                          [](const std::string &e) { return e.compare(0, 4, "log ") == 0; }),
            8);

  for (int limit : {(int)TESK_FRAME_INLINE_LIMIT, 0, 65536})
  for (size_t piece : {size_t(1000), size_t(7001), size_t(70000), wire.size()}) {
    SCOPED_TRACE(std::to_string(limit) + " " + std::to_string(piece));
    test_log_clear();
    reading worker_reading;
    auto u = new_worker_unframer();
    u->inline_limit = limit;
    for (size_t at = 0; at < wire.size(); at += piece) {
      feed(*u, wire, at, std::min(wire.size(), at + piece));
      u->pump();
      worker_reading.take(*u);
    }
    u->wait_for_worker = 1;
    worker_reading.take(*u);
    EXPECT_EQ(worker_reading.events, inline_reading.events);
    EXPECT_EQ(u->incoming.get_stored_bytes(), 0);
    EXPECT_FALSE(u->worker_full());
  }
}

// Frames in flight are bounded by count and by bytes: a full worker leaves
// the rest in the queue (the reader stops reading then) and takes them once
// frames were taken back. (Noise deflates to frames of one size.)
TEST(UnframerWorker, FramesInFlightAreCapped)
{
  struct cap_case {
    const char *name;
    int frames, size;
  } cases[] = {
      {"slot count", 40, TESK_FRAME_INLINE_LIMIT},
      {"byte cap", 20, 65000},
  };
  for (const cap_case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bytes> packets;
    bytes wire;
    int wire_size = 0;
    for (int i = 0; i < c.frames; i++) {
      bytes body = noise(c.size, (unsigned)i);
      packets.push_back(body);
      bytes f = frame(0x01, deflated(body));
      wire.insert(wire.end(), f.begin(), f.end());
      wire_size = (int)f.size();
    }
    int taken = std::min((int)tesk_frame_inflate_worker::slot_count, tesk_frame_inflate_worker::byte_cap / wire_size);
    ASSERT_LT(taken, c.frames);
    auto u = new_worker_unframer();
    feed(*u, wire, 0, wire.size());
    EXPECT_TRUE(u->pump());
    EXPECT_TRUE(u->worker_full());
    // (the first frame held back has its header read already)
    EXPECT_EQ(u->incoming.get_stored_bytes(), (c.frames - taken) * wire_size - 3);
    u->wait_for_worker = 1;
    EXPECT_EQ(take_all(*u), packets);
    EXPECT_FALSE(u->worker_full());
    EXPECT_EQ(u->incoming.get_stored_bytes(), 0);
  }
}

// A finished frame makes the worker's descriptor readable; it is offered for
// watching only while the worker holds frames.
TEST(UnframerWorker, FinishedFramesWakeTheLoop)
{
  bytes p = noise(3000, 4);
  bytes wire = frame(0x01, deflated(p));
  auto u = new_worker_unframer();
  EXPECT_EQ(u->worker_wake_descriptor(), -1);
  feed(*u, wire, 0, wire.size());
  EXPECT_FALSE(u->pump());
  int fd = u->worker_wake_descriptor();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(readable(fd, 10000));
  EXPECT_EQ(take_all(*u), std::vector<bytes>{p});
  EXPECT_EQ(u->worker_wake_descriptor(), -1);
  u->clear_worker_wake();
  EXPECT_FALSE(readable(fd, 0));
}

// A connection that ends with frames in flight (or before any arrived) takes
// its worker down with it: the thread is joined, nothing is left behind.
TEST(UnframerWorker, EndsWithFramesInFlight)
{
  auto f = new_framer();
  for (int i = 0; i < 40; i++) {
    bytes t = game_text(20000);
    bytes p = packet(0x1100, std::string(t.begin(), t.end()));
    f->store_frame(p.data(), (int)p.size());
  }
  bytes wire = drain(*f);
  for (int round = 0; round < 20; round++) {
    auto u = new_worker_unframer();
    u->inline_limit = 0; // game text deflates to little: hand every frame over
    feed(*u, wire, 0, wire.size());
    u->pump();
    if (round % 2)
      take_all(*u);
  }
  auto idle = new_worker_unframer();
  EXPECT_FALSE(idle->pump());
}

// A frame a packet, too small to be worth handing over: the reader inflates
// them itself, in order, and the worker is never woken.
TEST(UnframerWorker, SmallFramesStayWithTheReader)
{
  auto f = new_framer();
  f->set_mode(TESK_FRAME_COMPRESSED); // no batching: each packet is a frame
  std::vector<bytes> packets;
  bytes wire;
  int compressed = 0;
  for (int i = 0; i < 5000; i++) {
    bytes t = i % 7 ? game_text(80 + i % 300) : noise(40 + i % 60, (unsigned)i);
    packets.push_back(packet(0x1100 + i % 16, std::string(t.begin(), t.end())));
    f->store_frame(packets.back().data(), (int)packets.back().size());
    bytes one = drain(*f);
    compressed += (one[3] & TESK_FRAME_COMPRESSED) != 0;
    wire.insert(wire.end(), one.begin(), one.end());
  }
  ASSERT_GT(compressed, 2500);
  auto u = new_worker_unframer();
  feed(*u, wire, 0, wire.size());
  EXPECT_FALSE(u->pump());
  EXPECT_EQ(u->worker_wake_descriptor(), -1);
  test_log_clear();
  EXPECT_EQ(take_all(*u), packets);
  EXPECT_FALSE(test_log_contains("unframer"));
  EXPECT_EQ(u->incoming.get_stored_bytes(), 0);
}

// A small frame behind frames in flight waits for them: the reader stops
// reading until they were taken back, and a malformed one is reported after
// every packet before it, here between two frames on the worker.
TEST(UnframerWorker, SmallFrameWaitsForTheFramesBeforeIt)
{
  bytes big1 = noise(5000, 1), big2 = noise(9000, 2), small = packet(0x1100, "after the first");
  bytes wire;
  for (const bytes &b : {frame(0x01, deflated(big1)), frame(0x00, small), frame(0x00, packet(0x1100, "bad"), 1),
                         frame(0x01, deflated(big2)), frame(0x01, deflated(small))})
    wire.insert(wire.end(), b.begin(), b.end());
  auto u = new_worker_unframer();
  feed(*u, wire, 0, wire.size());
  EXPECT_TRUE(u->pump());
  EXPECT_TRUE(u->worker_full());
  EXPECT_GE(u->worker_wake_descriptor(), 0);
  test_log_clear();
  reading seen;
  u->wait_for_worker = 1;
  seen.take(*u);
  auto sum_of = [](const bytes &b) {
    unsigned sum = 0;
    for (unsigned char c : b)
      sum = sum * 31 + c;
    return "packet " + std::to_string(b.size()) + " " + std::to_string(sum);
  };
  std::vector<std::string> expected = {
      sum_of(big1), sum_of(small),
      "log Error in tesk_socket_packet_unframer::try_pull_frame(), crypto type 1 not supported.", "packet 0 0",
      sum_of(big2), sum_of(small)};
  EXPECT_EQ(seen.events, expected);
  EXPECT_FALSE(u->worker_full());
  EXPECT_EQ(u->worker_wake_descriptor(), -1);
}

// Clearing waits for the frames in flight and forgets them and every byte
// received; the same worker then takes a new stream from its start.
TEST(UnframerWorker, ClearForgetsFramesInFlightAndKeepsTheWorker)
{
  bytes first = noise(6000, 3), second = noise(7000, 5);
  bytes wire = frame(0x01, deflated(first));
  bytes plain = frame(0x00, packet(0x1100, "plain"));
  wire.insert(wire.end(), plain.begin(), plain.end());
  wire.insert(wire.end(), plain.begin(), plain.begin() + 3); // a header only
  auto u = new_worker_unframer();
  feed(*u, wire, 0, wire.size());
  EXPECT_TRUE(u->pump());
  int fd = u->worker_wake_descriptor();
  ASSERT_GE(fd, 0);
  u->clear();
  EXPECT_EQ(u->worker_wake_descriptor(), -1);
  EXPECT_FALSE(u->worker_full());
  EXPECT_EQ(u->incoming.get_stored_bytes(), 0);
  EXPECT_FALSE(u->has_frame());
  bytes again = frame(0x01, deflated(second));
  feed(*u, again, 0, again.size());
  EXPECT_FALSE(u->pump());
  EXPECT_EQ(u->worker_wake_descriptor(), fd);
  u->wait_for_worker = 1;
  EXPECT_EQ(take_all(*u), std::vector<bytes>{second});
}

TEST(SocketBuffer, FillFromFramerAndWritePartly)
{
  auto f = new_framer();
  bytes p = noise(20000, 11);
  f->store_frame(p.data(), 20000);
  tesk_socket_buffer *b = tesk_socket_buffer::allocate();
  b->next = nullptr;
  b->length = 0;
  b->written = 0;
  EXPECT_EQ(f->fill_socket_buffer(*b), tesk_socket_buffer::max_fill);
  EXPECT_EQ(b->length, tesk_socket_buffer::max_fill);
  EXPECT_EQ(f->fill_socket_buffer(*b), 0); // full

  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int small = 4096;
  setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
  fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
  tesk_network_socket writer;
  writer.fd = pair[0];

  bytes received;
  int result = b->try_write(nullptr, writer);
  ASSERT_EQ(result, 1);
  EXPECT_GT(b->written, 0);
  EXPECT_LT(b->written, b->length);
  for (int rounds = 0; result == 1 && rounds < 1000; rounds++) {
    unsigned char chunk[65536];
    ssize_t n = read(pair[1], chunk, sizeof(chunk));
    if (n > 0)
      received.insert(received.end(), chunk, chunk + n);
    result = b->try_write(nullptr, writer);
  }
  EXPECT_EQ(result, 0);
  for (;;) {
    unsigned char chunk[65536];
    fcntl(pair[1], F_SETFL, O_NONBLOCK);
    ssize_t n = read(pair[1], chunk, sizeof(chunk));
    if (n <= 0)
      break;
    received.insert(received.end(), chunk, chunk + n);
  }
  EXPECT_EQ(received, bytes(b->data, b->data + b->length));

  // Nothing pending.
  b->written = b->length;
  test_log_clear();
  EXPECT_EQ(b->try_write(nullptr, writer), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_socket_buffer::try_write(), data size was zero?  xlen was 15996.", 2, 51));

  // The peer went away.
  b->written = 0;
  close(pair[1]);
  EXPECT_EQ(b->try_write(nullptr, writer), -1);
  writer.close();
  b->release();
}

namespace {
void ignore_alarm(int) {}
} // namespace

// Writes interrupted by a signal are retried at once, five attempts in all.
TEST(SocketBuffer, FiveInterruptedWritesFail)
{
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Fill the blocking writer's buffer so that the next write waits.
  fcntl(pair[0], F_SETFL, O_NONBLOCK);
  unsigned char junk[4096] = {0};
  while (write(pair[0], junk, sizeof(junk)) > 0) {
  }
  fcntl(pair[0], F_SETFL, 0);

  struct sigaction action = {}, saved = {};
  action.sa_handler = ignore_alarm; // no SA_RESTART: the write fails with EINTR
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &action, &saved), 0);
  struct itimerval timer = {}, stopped = {};
  timer.it_value.tv_usec = 10000;
  timer.it_interval.tv_usec = 10000;
  ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);

  tesk_socket_buffer *b = tesk_socket_buffer::allocate();
  b->next = nullptr;
  b->length = 100;
  b->written = 0;
  tesk_network_socket writer;
  writer.fd = pair[0];
  test_log_clear();
  EXPECT_EQ(b->try_write(nullptr, writer), -1);
  EXPECT_EQ(b->written, 0);
  EXPECT_TRUE(test_log_entries().empty());

  setitimer(ITIMER_REAL, &stopped, nullptr);
  sigaction(SIGALRM, &saved, nullptr);
  b->release();
  writer.close();
  close(pair[1]);
}
