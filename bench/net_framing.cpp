// Framing throughput: one tick's worth of ANSI-coloured game text packets
// through the framer (batch + zlib) and the unframer, against plain zlib
// deflate and inflate of the same bytes in the same run. Prints the framing
// layer's overhead over zlib.
#include "packet_framer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <ctime>
#include <vector>
#include <zlib.h>

namespace {

typedef std::vector<unsigned char> bytes;

// Packets of one tick: room descriptions, combat and channel lines.
std::vector<bytes> tick_packets()
{
  static const char *lines[] = {
    "\x1b[1;36mThe Crossroads of Vandrel\x1b[0m\n",
    "\x1b[0;37mCobbled roads meet beneath an old oak; a weathered signpost leans east.\x1b[0m\n",
    "\x1b[1;33mExits: north, east, south, west.\x1b[0m\n",
    "\x1b[0;32mA travelling merchant\x1b[0m is here, sorting through a pack of wares.\n",
    "\x1b[1;31mThe goblin scout slashes you!\x1b[0m  [\x1b[1;32m412\x1b[0m/\x1b[32m530\x1b[0m hp]\n",
    "\x1b[1;37mYou hit the goblin scout.\x1b[0m  It is \x1b[33mbadly wounded\x1b[0m.\n",
    "\x1b[0;35m[Gossip] Mirela: anyone selling silver ore near the harbour?\x1b[0m\n",
    "\x1b[0;36m<\x1b[1;32m412hp \x1b[1;34m220m \x1b[1;33m180mv\x1b[0;36m>\x1b[0m ",
  };
  std::vector<bytes> packets;
  for (int p = 0; p < 6; p++) {
    bytes packet = {0x00, 0x11};
    int count = 2 + (p * 3) % 5;
    for (int i = 0; i < count; i++) {
      const char *l = lines[(p * 5 + i) % 8];
      packet.insert(packet.end(), l, l + strlen(l));
    }
    packets.push_back(packet);
  }
  return packets;
}

// The bytes the framer compresses for that tick: the batch body.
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

// One connection's framer and unframer, and a tick's packets.
struct framing_side {
  std::vector<bytes> packets = tick_packets();
  tesk_socket_packet_framer *framer = new tesk_socket_packet_framer();
  tesk_socket_packet_unframer *unframer = new tesk_socket_packet_unframer();
  std::vector<unsigned char> wire = std::vector<unsigned char>(70000);
  std::vector<unsigned char> dest = std::vector<unsigned char>(TESK_FRAME_SCRATCH_SIZE);
  size_t text = 0;

  framing_side()
  {
    for (const bytes &p : packets)
      text += p.size();
  }
  ~framing_side()
  {
    delete framer;
    delete unframer;
  }
  // One tick: store, frame, unframe; the packet bytes that came back.
  size_t run()
  {
    for (const bytes &p : packets)
      framer->store_frame(p.data(), (int)p.size());
    int n = framer->read_outgoing(wire.data(), (int)wire.size());
    unframer->incoming.put_data(wire.data(), n);
    size_t got = 0;
    while (unframer->has_frame())
      got += (size_t)unframer->get_frame(dest.data(), (int)dest.size());
    return got;
  }
};

// Plain zlib over the same bytes the framer compresses.
struct zlib_side {
  bytes body = batch_body(tick_packets());
  std::vector<unsigned char> compressed = std::vector<unsigned char>(compressBound(body.size()));
  std::vector<unsigned char> out = std::vector<unsigned char>(TESK_FRAME_SCRATCH_SIZE);

  size_t run()
  {
    uLongf size = compressed.size();
    compress2(compressed.data(), &size, body.data(), body.size(), Z_DEFAULT_COMPRESSION);
    uLongf out_size = out.size();
    uncompress(out.data(), &out_size, compressed.data(), size);
    return out_size;
  }
};

// A flood as the client receives it: coloured lines of about 95 bytes, one
// packet each, batched and compressed by the framer into frames of about 650
// lines; the wire bytes made once.
struct flood_side {
  enum { lines = 65536 };
  bytes wire;
  tesk_socket_packet_unframer *unframer = new tesk_socket_packet_unframer();

  flood_side()
  {
    static const char *words[] = {"the", "goblin", "swings", "a", "rusty", "sword", "at", "you", "and", "misses",
                                  "north", "of", "here", "lies", "ancient", "forest", "with", "tall", "trees"};
    static const char *colours[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[1m", "\x1b[0m", "\x1b[22m"};
    tesk_socket_packet_framer *framer = new tesk_socket_packet_framer();
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    unsigned char chunk[65536];
    for (int i = 0; i < lines; i++) {
      bytes p = {0x00, 0x11};
      for (int column = 0, word = 0; column < 72; word++) {
        const char *w = word % 3 == 2 ? colours[next(6)] : words[next(19)];
        p.insert(p.end(), w, w + strlen(w));
        p.push_back(' ');
        column += (int)strlen(w) + 1;
      }
      p.push_back('\r');
      p.push_back('\n');
      framer->store_frame(p.data(), (int)p.size());
      if (i == lines - 1)
        framer->flush_batch();
      for (int n; (n = framer->outgoing.read_block(chunk, (int)sizeof chunk)) > 0;)
        wire.insert(wire.end(), chunk, chunk + n); // the frames that left the batch
    }
    delete framer;
  }
  ~flood_side() { delete unframer; }
  // Every packet of the flood, read in place; the count.
  long run()
  {
    long count = 0;
    for (size_t at = 0; at < wire.size();) {
      int n = wire.size() - at < 262144 ? (int)(wire.size() - at) : 262144;
      unframer->incoming.put_data(wire.data() + at, n);
      at += (size_t)n;
      const unsigned char *packet = nullptr;
      while (unframer->has_frame())
        count += unframer->next_packet(&packet, TESK_FRAME_SCRATCH_SIZE) > 0;
    }
    return count;
  }
};

void BM_UnframeFlood(benchmark::State &state)
{
  flood_side side;
  for (auto _ : state) {
    long got = side.run();
    if (got != flood_side::lines)
      state.SkipWithError("flood lost packets");
  }
  state.SetItemsProcessed((int64_t)(state.iterations() * flood_side::lines));
}
BENCHMARK(BM_UnframeFlood)->Unit(benchmark::kMillisecond);

void BM_FrameAndUnframe(benchmark::State &state)
{
  framing_side side;
  for (auto _ : state) {
    size_t got = side.run();
    benchmark::DoNotOptimize(got);
    if (got != side.text)
      state.SkipWithError("round trip lost bytes");
  }
  state.SetBytesProcessed((int64_t)(state.iterations() * side.text));
}
BENCHMARK(BM_FrameAndUnframe);

void BM_PlainZlib(benchmark::State &state)
{
  zlib_side side;
  for (auto _ : state)
    benchmark::DoNotOptimize(side.run());
  state.SetBytesProcessed((int64_t)(state.iterations() * side.body.size()));
}
BENCHMARK(BM_PlainZlib);

double thread_cpu_seconds()
{
  struct timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The two sides in alternating blocks, best block of each: other load on
// the machine disturbs both alike.
double paired_ratio()
{
  framing_side framing;
  zlib_side zlib;
  const int block = 500;
  double best_framing = 1e9, best_zlib = 1e9;
  size_t sink = 0;
  for (int round = 0; round < 20; round++) {
    double t0 = thread_cpu_seconds();
    for (int i = 0; i < block; i++)
      sink += framing.run();
    double t1 = thread_cpu_seconds();
    for (int i = 0; i < block; i++)
      sink += zlib.run();
    double t2 = thread_cpu_seconds();
    if (t1 - t0 < best_framing)
      best_framing = t1 - t0;
    if (t2 - t1 < best_zlib)
      best_zlib = t2 - t1;
  }
  benchmark::DoNotOptimize(sink);
  return best_zlib > 0 ? best_framing / best_zlib : 0;
}

} // namespace

int main(int argc, char **argv)
{
  // zlib takes and frees about 270 KB of state per call on both sides; keep
  // glibc from handing that back to the kernel each time, so that page-fault
  // noise does not swamp what is measured.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  double ratio = paired_ratio();
  printf("framing/zlib CPU time ratio: %.3f (framing overhead %.1f%%, target under 20%%): %s\n", ratio,
         (ratio - 1.0) * 100.0, ratio < 1.2 ? "ok" : "OVER TARGET");
  benchmark::Shutdown();
  return 0;
}
