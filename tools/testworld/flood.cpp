// Making a flood's wire frames ahead of sending, on worker threads, each with
// the library's own framer.
#include "flood.h"

#include "packet_buffer.h"
#include "packet_framer.h"
#include "scenario.h"
#include "world.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <zlib.h>

namespace {

const int max_threads = 8;
const long lines_per_thread = 1024; // fewer lines than this are not worth a thread

struct range_result {
  std::string wire;
  long long bytes = 0;
  long long text_bytes = 0;
  bool ok = true;
};

long long shown_bytes(const std::string &line)
{
  long long n = 0;
  bool escape = false;
  for (char c : line) {
    if (c == 0x1b)
      escape = true;
    else if (escape)
      escape = c != 'm';
    else if (c != '\r')
      n++;
  }
  return n;
}

// Moves the framer's finished frames to the end of wire.
bool take_frames(tesk_socket_packet_framer &framer, std::string *wire)
{
  int n = framer.outgoing.get_stored_bytes();
  size_t at = wire->size();
  wire->resize(at + (size_t)n);
  return framer.outgoing.read_block(&(*wire)[at], n) == n;
}

// Lines first .. first + count - 1 through one framer, batched as the
// connection's framer batches them: a frame leaves when the next packet would
// not fit, and the last one at the end of the range. Single: a frame a line.
void frame_range(long first, long count, bool single, int channels, range_result *r)
{
  std::unique_ptr<tesk_socket_packet_framer> framer(new tesk_socket_packet_framer);
  for (long i = first; i < first + count; i++) {
    std::string shown = scenario_flood_line(i);
    std::string line = scenario_flood_channel_line(shown, i, channels);
    tesk_socket_packet_buffer packet;
    packet.init(world_game_text);
    packet.put_data(line.data(), (int)line.size());
    int batched = framer->batch_frame_count;
    framer->store_frame(packet.data, packet.length);
    if (single)
      framer->flush_batch();
    if (framer->error_flag) {
      r->ok = false;
      return;
    }
    // The framer's queue is bounded: empty it whenever a frame left the batch.
    if (framer->batch_frame_count != batched + 1 && !take_frames(*framer, &r->wire)) {
      r->ok = false;
      return;
    }
    r->bytes += (long long)line.size();
    r->text_bytes += shown_bytes(shown);
  }
  framer->flush_batch();
  r->ok = !framer->error_flag && take_frames(*framer, &r->wire);
}

} // namespace

int flood_thread_count(long count)
{
  long threads = (long)std::thread::hardware_concurrency();
  threads = std::min(threads, (long)max_threads);
  threads = std::min(threads, (count + lines_per_thread - 1) / lines_per_thread);
  return threads < 1 ? 1 : (int)threads;
}

bool flood_prepare(long first, long count, int threads, bool single, flood_frames *out, int channels)
{
  if (threads < 1)
    threads = 1;
  std::vector<range_result> results((size_t)threads);
  std::vector<std::thread> workers;
  long start = first;
  for (int t = 0; t < threads; t++) {
    long n = count / threads + (t < count % threads ? 1 : 0);
    try {
      workers.emplace_back(frame_range, start, n, single, channels, &results[(size_t)t]);
    } catch (const std::system_error &) {
      frame_range(start, n, single, channels, &results[(size_t)t]); // no thread to be had: this one does it
    }
    start += n;
  }
  for (auto &w : workers)
    w.join();
  out->pieces.clear();
  out->lines = count;
  out->bytes = 0;
  out->text_bytes = 0;
  bool ok = true;
  for (auto &r : results) {
    ok = ok && r.ok;
    out->bytes += r.bytes;
    out->text_bytes += r.text_bytes;
    out->pieces.push_back(std::move(r.wire));
  }
  if (!ok)
    out->pieces.clear();
  return ok;
}

namespace {

// The wire frame of one game-text packet of text (at most 65,528 bytes),
// zlib-compressed unless plain; false when zlib failed. Made by hand, since
// the framer takes no packet this long.
bool frame_game_text(const std::string &text, bool plain, std::string *frame)
{
  std::string packet = {(char)(world_game_text & 0xFF), (char)((world_game_text >> 8) & 0xFF)};
  packet += text;
  std::string body(1, (char)(plain ? 0 : TESK_FRAME_COMPRESSED));
  if (plain) {
    body += packet;
  } else {
    uLongf size = compressBound((uLong)packet.size());
    std::string deflated(size, '\0');
    if (compress2((Bytef *)&deflated[0], &size, (const Bytef *)packet.data(), (uLong)packet.size(),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
      return false;
    body.append(deflated, 0, size);
  }
  *frame = {(char)(body.size() & 0xFF), (char)((body.size() >> 8) & 0xFF), 0};
  *frame += body;
  return true;
}

} // namespace

bool flood_prepare_newlines(long count, bool plain, flood_frames *out)
{
  std::string frame;
  if (!frame_game_text(std::string((size_t)flood_newlines_per_frame, '\n'), plain, &frame))
    return false;
  std::string wire;
  wire.reserve(frame.size() * (size_t)count);
  for (long i = 0; i < count; i++)
    wire += frame;
  out->pieces.clear();
  out->pieces.push_back(std::move(wire));
  out->lines = count;
  out->bytes = (long long)count * flood_newlines_per_frame;
  out->text_bytes = out->bytes;
  return true;
}

bool flood_prepare_longline(long first, long count, const std::string &popup, int channels, flood_frames *out)
{
  int targets = (popup.empty() ? 0 : 1) + (channels > 0 ? channels : 0);
  out->pieces.clear();
  out->lines = count;
  out->bytes = 0;
  out->text_bytes = 0;
  std::string wire;
  for (long i = first; i < first + count; i++) {
    // The flood line of the frame's number, its line end gone, again and
    // again: a few hundred bytes on the wire.
    std::string line = scenario_flood_line(i), text;
    line.resize(line.size() - 2);
    while (text.size() + line.size() <= (size_t)flood_longline_text)
      text += line;
    out->bytes += (long long)text.size();
    out->text_bytes += shown_bytes(text);
    long target = targets > 0 ? i % targets : -1;
    if (target >= 0 && !popup.empty() && target == 0)
      text = ";sappend;" + popup + ";eappend;" + text + ";tunappend;";
    else if (target >= 0)
      text = scenario_flood_channel_line(text, target - (popup.empty() ? 0 : 1), channels);
    std::string frame;
    if (!frame_game_text(text, false, &frame))
      return false;
    wire += frame;
  }
  out->pieces.push_back(std::move(wire));
  return true;
}

size_t flood_frame_size(const unsigned char *bytes, size_t n)
{
  if (n < 3)
    return 0;
  size_t size = 3 + (size_t)(bytes[0] | (bytes[1] << 8));
  return size <= n ? size : 0;
}
