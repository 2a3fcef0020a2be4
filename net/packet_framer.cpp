// Packet framing: the framer batches and compresses outgoing packets into
// wire frames; the unframer checks received frames, inflates them and hands
// out their packets one by one.
#include "packet_framer.h"

#include "frame_inflate_worker.h"
#include "library_log.h"
#include "socket_buffer.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {

const int max_frame_body = TESK_FRAME_SCRATCH_SIZE - 1; // 65529 bytes after the type byte
// Each wire frame starts with this header: the body length in two little-endian bytes, then a
// crypto type byte.
const int header_size = 3;

// One deflate state per thread, reset for each frame. Setting a state up and
// freeing it again for every frame cost more than compressing the frame; a
// reset state compresses exactly as a new one.
struct frame_deflater {
  z_stream z;
  bool ready = false;
  ~frame_deflater()
  {
    if (ready)
      deflateEnd(&z);
  }
  z_stream *start()
  {
    // If deflateReset fails, the state is ended and built anew. When deflateInit then fails, ready
    // stays false, so the next frame tries again.
    if (ready && deflateReset(&z) == Z_OK)
      return &z;
    if (ready)
      deflateEnd(&z);
    ready = false;
    memset(&z, 0, sizeof(z));
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
      return nullptr;
    ready = true;
    return &z;
  }
};

// thread_local: framers on different threads never share one stream.
thread_local frame_deflater deflater;

// Received frames are inflated whole, each into a buffer of known size. As
// with deflating, one state per thread is reset for each frame: setting one up
// (and its window) for every frame cost more than inflating a small frame.
struct frame_inflater {
  z_stream z;
  bool ready = false;
  ~frame_inflater()
  {
    if (ready)
      inflateEnd(&z);
  }
  z_stream *start()
  {
    if (ready && inflateReset(&z) == Z_OK)
      return &z;
    if (ready)
      inflateEnd(&z);
    ready = false;
    memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK)
      return nullptr;
    ready = true;
    return &z;
  }
};

thread_local frame_inflater inflater;

// Only the three failure codes are logged. TESK_INFLATE_OK and TESK_INFLATE_EMPTY log nothing
// here.
void report_inflate_failure(int result)
{
  switch (result) {
  case TESK_INFLATE_NO_STATE:
    library_log("Error in tesk_socket_packet_unframer::zlib_decompress(), zlib init failed?", 2, 2);
    break;
  case TESK_INFLATE_FAILED:
    library_log("Error in tesk_socket_packet_unframer::zlib_decompress(), zlib inflate failed.", 2, 2);
    break;
  case TESK_INFLATE_LEFT_BYTES:
    library_log("Error in tesk_socket_packet_unframer::zlib_decompress(), zlib inflate left behind available bytes.",
                2, 2);
    break;
  }
}

void report_oversize(int size)
{
  TESK_LOG(2, 2, "Error in tesk_socket_packet_unframer::try_pull_frame(), frame size %d is too large, dropped.", size);
}

void report_empty_header()
{
  library_log("Error in tesk_socket_packet_unframer::has_frame(), frame length of 0 dropped.", 2, 2);
}

} // namespace

int tesk_inflate_frame_body(const unsigned char *in, int n, unsigned char *out, int *produced)
{
  *produced = 0;
  if (!in || n <= 0)
    return TESK_INFLATE_EMPTY;
  // This uses the calling thread's inflater, so the function can run on the worker thread while
  // the reading thread inflates its own frames.
  z_stream *z = inflater.start();
  if (!z)
    return TESK_INFLATE_NO_STATE;
  z->next_in = const_cast<Bytef *>(in);
  z->avail_in = (uInt)n;
  z->next_out = out;
  // out must hold TESK_FRAME_SCRATCH_SIZE bytes. A body that inflates to more does not reach
  // Z_STREAM_END and is reported as TESK_INFLATE_FAILED.
  z->avail_out = (uInt)TESK_FRAME_SCRATCH_SIZE;
  int result = inflate(z, Z_FINISH);
  uInt left = z->avail_in;
  int inflated = (int)z->total_out;
  // The pointers are cleared so the kept stream holds nothing into the caller's buffers after the
  // return.
  z->next_in = z->next_out = nullptr;
  if (result != Z_STREAM_END)
    return TESK_INFLATE_FAILED;
  // The stream ended before all input was read, so trailing bytes follow the compressed data.
  if (left != 0)
    return TESK_INFLATE_LEFT_BYTES;
  *produced = inflated;
  return TESK_INFLATE_OK;
}

// ---------------------------------------------------------------- framer

tesk_socket_packet_framer::tesk_socket_packet_framer()
{
  outgoing.init(TESK_FRAME_OUTGOING_BUFFERS);
  // New framers compress and batch until set_mode changes that.
  mode = TESK_FRAME_COMPRESSED | TESK_FRAME_BATCH;
  batch_length = 0;
  batch_frame_count = 0;
  error_flag = 0;
}

void tesk_socket_packet_framer::store_frame(const void *bytes, int n)
{
  // error_flag is only ever set here, never cleared, so one lost packet stays visible.
  if (!store_frame_unchecked(bytes, n))
    error_flag = 1;
}

int tesk_socket_packet_framer::store_frame_unchecked(const void *bytes, int n)
{
  if (!bytes || n < 1 || n > TESK_FRAME_MAX_PACKET) {
    TESK_LOG(2, 2,
             "Error in tesk_socket_packet_framer::store_frame_unchecked(), cannot build frame with input data size "
             "of %d.",
             n);
    return 0;
  }
  if (mode & TESK_FRAME_BATCH) {
    // If the packet would push the batch past TESK_FRAME_MAX_PACKET, the batch goes out first. The
    // packet then starts a new batch even if that flush failed.
    if (n > TESK_FRAME_MAX_PACKET - batch_length)
      flush_batch();
    return store_frame_internal(bytes, n);
  }
  // Without batching, each packet becomes its own frame with type bits 0.
  return pack_outgoing_frame(bytes, n, 0);
}

int tesk_socket_packet_framer::store_frame_internal(const void *bytes, int n)
{
  if (!bytes || n < 0 || n + batch_length > TESK_FRAME_MAX_PACKET) {
    TESK_LOG(2, 2, "Error in tesk_socket_packet_framer::store_frame_internal(), bad data lengths %d and %d.", n,
             batch_length);
    return 0;
  }
  // Each batched packet is stored as a two-byte little-endian length followed by its bytes. For
  // example, 300 bytes get the prefix 0x2C, 0x01.
  batch[batch_length] = (unsigned char)(n & 0xFF);
  batch[batch_length + 1] = (unsigned char)((n >> 8) & 0xFF);
  memcpy(batch + batch_length + 2, bytes, (size_t)n);
  batch_length += n + 2;
  batch_frame_count++;
  return 1;
}

int tesk_socket_packet_framer::flush_batch()
{
  if (batch_length <= 0)
    return 0;
  int result;
  // A batch of one is sent as a plain frame without its length prefix, so the receiver sees a
  // single packet.
  if (batch_frame_count == 1)
    result = pack_outgoing_frame(batch + 2, batch_length - 2, 0);
  else
    result = pack_outgoing_frame(batch, batch_length, TESK_FRAME_BATCH);
  // The batch is emptied even when packing failed, so the same packets are never sent twice.
  batch_length = 0;
  batch_frame_count = 0;
  // The batched packets are gone: say so, or they would vanish silently.
  if (!result)
    error_flag = 1;
  return result;
}

int tesk_socket_packet_framer::try_compress_frame(unsigned char *output, const void *bytes, int n, int type_bits)
{
  if (!output || !bytes || n < 0 || n > max_frame_body)
    return 0;
  // Bodies of 11 bytes or fewer are never compressed, and neither is anything when the mode has no
  // compression bit.
  if (n > 11 && (mode & TESK_FRAME_COMPRESSED)) {
    z_stream *z = deflater.start();
    if (!z) {
      library_log("Error in tesk_socket_packet_framer::try_compress_frame(), zlib init failed?", 2, 2);
      return 0;
    }
    z->next_in = const_cast<Bytef *>(static_cast<const Bytef *>(bytes));
    z->avail_in = (uInt)n;
    z->next_out = output + 1;
    // Deflating writes after output[0], which is kept for the type byte. output must therefore
    // hold TESK_FRAME_SCRATCH_SIZE bytes.
    z->avail_out = (uInt)max_frame_body;
    int result = deflate(z, Z_FINISH);
    uInt left = z->avail_in;
    int compressed = (int)z->total_out;
    z->next_in = z->next_out = nullptr;
    if (result != Z_STREAM_END) {
      library_log("Error in tesk_socket_packet_framer::try_compress_frame(), zlib deflate failed.", 2, 2);
      return 0;
    }
    if (left != 0) {
      library_log("Error in tesk_socket_packet_framer::try_compress_frame(), zlib deflate left behind available "
                  "bytes.",
                  2, 2);
      return 0;
    }
    // The deflated form is kept only if it is no larger than the input. For example, 100 bytes
    // deflating to 40 give a 41-byte frame, while 20 bytes deflating to 28 fall through to a
    // stored 21-byte frame.
    if (compressed <= n) {
      output[0] = (unsigned char)(type_bits | TESK_FRAME_COMPRESSED);
      return 1 + compressed;
    }
  }
  output[0] = (unsigned char)type_bits;
  memcpy(output + 1, bytes, (size_t)n);
  return n + 1;
}

int tesk_socket_packet_framer::pack_outgoing_frame(const void *bytes, int n, int type_bits)
{
  int size = try_compress_frame(scratch, bytes, n, type_bits);
  if (size == 0)
    return 0;
  // A stored body of max_frame_body bytes gives 1 + n, one byte over the limit, and is refused
  // here.
  if (size > max_frame_body) {
    TESK_LOG(2, 2, "Error in tesk_socket_packet_framer::pack_outgoing_frame(), final frame size %d is too large.",
             size);
    return 0;
  }
  int room = outgoing.get_remaining_space();
  // Header and body must both fit before either is written, so a frame is never left half in the
  // queue. A negative room is not treated as a limit.
  if (room >= 0 && room < size + header_size) {
    library_log("Warning in tesk_socket_packet_framer::pack_outgoing_frame(), out of space in outgoing data queue.", 2,
                2);
    return 0;
  }
  // The crypto byte is always 0. For example, size 41 gives the header bytes 0x29, 0x00, 0x00.
  unsigned char header[header_size] = {(unsigned char)(size & 0xFF), (unsigned char)((size >> 8) & 0xFF), 0};
  if (outgoing.put_data(header, header_size) != header_size)
    return 0;
  return outgoing.put_data(scratch, size) == size ? 1 : 0;
}

bool tesk_socket_packet_framer::has_outgoing_data() const
{
  // Packets still waiting in the batch count as outgoing even though no frame has been built for
  // them.
  return batch_length > 0 || !outgoing.is_empty();
}

int tesk_socket_packet_framer::fill_socket_buffer(tesk_socket_buffer &buffer)
{
  // The batch is flushed only when the queue holds less than the buffer has room for. While the
  // queue alone can fill the buffer, packets keep collecting.
  if (batch_length > 0 && outgoing.get_stored_bytes() < tesk_socket_buffer::max_fill - buffer.length)
    flush_batch();
  return buffer.fill_from_queue(outgoing);
}

int tesk_socket_packet_framer::read_outgoing(void *dest, int n)
{
  if (!dest || n <= 0)
    return 0;
  // Same rule as fill_socket_buffer, measured against the n bytes asked for.
  if (batch_length > 0 && outgoing.get_stored_bytes() < n)
    flush_batch();
  return outgoing.read_block(dest, n);
}

void tesk_socket_packet_framer::set_mode(int new_mode)
{
  // Flushing before the change packs packets already batched under the mode they were stored with.
  flush_batch();
  mode = new_mode;
}

// -------------------------------------------------------------- unframer

tesk_socket_packet_unframer::tesk_socket_packet_unframer()
{
  incoming.init(-1);
  single_frame_pending = 0;
  multi_frame_pending = 0;
  read_pointer = nullptr;
  data_size = 0;
  crypto_type = 0;
  use_worker = 0;
  inline_limit = TESK_FRAME_INLINE_LIMIT;
  wait_for_worker = 0;
  worker_blocked = false;
  // -1 means pump has not read the header of the next frame yet.
  dispatch_size = -1;
  dispatch_crypto = 0;
  dispatch_inline = false;
  in_flight = 0;
}

tesk_socket_packet_unframer::~tesk_socket_packet_unframer() {}

// Leaves incoming and crypto_type alone. Only the state of the frame being unpacked is dropped.
void tesk_socket_packet_unframer::forget_frame()
{
  single_frame_pending = 0;
  multi_frame_pending = 0;
  read_pointer = nullptr;
  data_size = 0;
}

void tesk_socket_packet_unframer::read_header()
{
  unsigned char header[header_size];
  // On a short read data_size stays 0, so has_frame treats the header as not yet read.
  if (incoming.read_block(header, header_size) != header_size) {
    data_size = 0;
    return;
  }
  data_size = header[0] | (header[1] << 8);
  crypto_type = header[2];
}

bool tesk_socket_packet_unframer::has_frame()
{
  // Packets of an already unpacked frame are handed out before any new frame is looked at.
  if (single_frame_pending || multi_frame_pending)
    return true;
  if (use_worker)
    pump();
  if (worker) {
    // The frames in flight come first, in order; then the one pump stopped at.
    for (;;) {
      // Frames sent to the worker are older than the one pump stopped at, so they are waited for
      // first. Whether to block is passed on as wait_for_worker.
      if (in_flight > 0)
        return worker->front(wait_for_worker != 0) != nullptr;
      // pump stopped without a whole frame for this thread to read.
      if (!dispatch_inline)
        return false;
      if (dispatch_size > 0)
        return true;
      // A frame of length 0 has no type byte: its header is dropped where it stood.
      report_empty_header();
      dispatch_inline = false;
      dispatch_size = -1;
      // pump runs again after the dropped header, so the next frame is dispatched.
      pump();
    }
  }
  while (data_size == 0) {
    if (!incoming.holds(header_size))
      return false;
    read_header();
    // A frame of length 0 has no type byte: drop its header and read on.
    if (data_size == 0)
      report_empty_header();
  }
  // The header is already taken and kept in data_size. This only checks whether the whole body has
  // arrived.
  return incoming.holds(data_size);
}

int tesk_socket_packet_unframer::try_pull_frame()
{
  // Worker frames always go first, which keeps frames in stream order.
  if (worker && in_flight > 0)
    return pull_from_worker();
  if (worker) {
    if (!dispatch_inline) {
      forget_frame();
      return 0;
    }
    // Takes over the header pump read and stops pump from holding the frame any longer.
    data_size = dispatch_size;
    crypto_type = dispatch_crypto;
    dispatch_size = -1;
    dispatch_inline = false;
  }
  if (data_size > TESK_FRAME_BUFFER_SIZE) {
    // Too large for the frame buffer: skip its bytes so the stream stays in step.
    report_oversize(data_size);
    int left = data_size;
    while (left > 0) {
      int chunk = left < TESK_FRAME_SCRATCH_SIZE ? left : TESK_FRAME_SCRATCH_SIZE;
      int got = incoming.read_block(scratch, chunk);
      // If the bytes run out early, skipping stops and the frame is dropped anyway.
      if (got <= 0)
        break;
      left -= got;
    }
    forget_frame();
    return 0;
  }
  int got = incoming.read_block(frame_buffer, data_size);
  if (got != data_size) {
    forget_frame();
    return 0;
  }
  return accept_frame(frame_buffer, nullptr, 0);
}

// The checks of a whole frame (data_size body bytes at body, type byte first):
// its crypto and type, then inflating, here or, with inflate_result, as the
// worker already did into held_out.
int tesk_socket_packet_unframer::accept_frame(unsigned char *body, const int *inflate_result, int inflated_size)
{
  read_pointer = body;
  // Only crypto type 0 is accepted; anything else drops the frame.
  if (crypto_type != 0) {
    TESK_LOG(2, 2, "Error in tesk_socket_packet_unframer::try_pull_frame(), crypto type %d not supported.",
             crypto_type);
    forget_frame();
    return 0;
  }
  // The type byte is consumed, so data_size now counts only the body after it.
  int type = *read_pointer++;
  data_size--;
  if (type & TESK_FRAME_COMPRESSED) {
    if (!inflate_result) {
      zlib_decompress();
    } else if (*inflate_result == TESK_INFLATE_OK) {
      // The worker already inflated the body into held_out, so reading continues from there.
      read_pointer = held_out.data();
      data_size = inflated_size;
    } else {
      report_inflate_failure(*inflate_result);
      data_size = 0;
    }
    // A frame that inflates to 0 bytes is dropped like a failed one.
    if (data_size == 0) {
      forget_frame();
      return 0;
    }
  } else if (type & 0xEE) {
    TESK_LOG(2, 2, "Error in tesk_socket_packet_unframer::try_pull_frame(), compression type %d not supported.", type);
    forget_frame();
    return 0;
  }
  // The batch bit decides whether next_packet hands out the frame whole or as length-prefixed
  // sub-packets.
  if (type & TESK_FRAME_BATCH)
    multi_frame_pending = 1;
  else
    single_frame_pending = 1;
  return 1;
}

// Inflates the frame body at read_pointer into scratch, where its packets are
// then read (frame_buffer still holds the compressed body); data_size 0 on
// failure.
void tesk_socket_packet_unframer::zlib_decompress()
{
  int inflated = 0;
  // Inflating into scratch keeps the compressed body in frame_buffer intact while it is read.
  int result = read_pointer ? tesk_inflate_frame_body(read_pointer, data_size, scratch, &inflated) : TESK_INFLATE_EMPTY;
  if (result != TESK_INFLATE_OK) {
    report_inflate_failure(result);
    data_size = 0;
    return;
  }
  read_pointer = scratch;
  data_size = inflated;
}

// ---------------------------------------------------- with the worker thread

bool tesk_socket_packet_unframer::pump()
{
  if (use_worker && !worker) {
    // The worker starts on the first pump that has use_worker set. If it cannot start, use_worker
    // is cleared for good and every frame is read on this thread.
    std::unique_ptr<tesk_frame_inflate_worker> started(new tesk_frame_inflate_worker);
    if (started->start()) {
      worker = std::move(started);
    } else {
      library_log("Error in tesk_socket_packet_unframer::pump(), no inflating thread, frames are inflated here.", 2,
                  2);
      use_worker = 0;
    }
  }
  worker_blocked = false;
  if (!worker)
    return false;
  for (;;) {
    // A frame kept for this thread blocks further dispatch, so later frames cannot overtake it.
    // worker_blocked says the worker's frames must come back first.
    if (dispatch_inline) {
      worker_blocked = in_flight > 0;
      return worker_blocked;
    }
    // The header of each frame is read only once, even if pump returns while waiting for the body.
    if (dispatch_size < 0) {
      unsigned char header[header_size];
      if (!incoming.holds(header_size) || incoming.read_block(header, header_size) != header_size)
        return false;
      dispatch_size = header[0] | (header[1] << 8);
      dispatch_crypto = header[2];
    }
    int size = dispatch_size;
    // Waits until the whole body is buffered before choosing where it goes.
    if (!incoming.holds(size))
      return false;
    // Only compressed frames long enough go to the worker; the rest (plain,
    // short, empty, oversized or of another crypto type) are read here.
    if (dispatch_crypto != 0 || size < 1 || size < inline_limit || size > TESK_FRAME_BUFFER_SIZE ||
        !(incoming.peek_byte(0) & TESK_FRAME_COMPRESSED)) {
      dispatch_inline = true;
      continue;
    }
    // Returns null when the worker has no room for the frame's cost in bytes. pump then reports
    // itself blocked and keeps the header for the next call.
    tesk_frame_inflate_worker::slot *s = worker->back(header_size + size);
    if (!s) {
      worker_blocked = true;
      return true;
    }
    s->size = size;
    s->crypto = dispatch_crypto;
    s->cost = header_size + size;
    // The body buffer grows to full size once and is then reused as buffers are swapped back and
    // forth.
    if (s->body.size() < (size_t)TESK_FRAME_BUFFER_SIZE)
      s->body.resize(TESK_FRAME_BUFFER_SIZE);
    incoming.read_block(s->body.data(), size);
    worker->push();
    in_flight++;
    dispatch_size = -1;
  }
}

void tesk_socket_packet_unframer::clear()
{
  // Waits for each frame in flight and throws it away, so the worker is idle before incoming is
  // emptied.
  for (; worker && in_flight > 0; in_flight--) {
    worker->front(true);
    worker->pop();
  }
  in_flight = 0;
  clear_worker_wake();
  incoming.clear();
  forget_frame();
  worker_blocked = false;
  dispatch_size = -1;
  dispatch_inline = false;
}

// Takes the oldest frame back from the worker (has_frame found it finished)
// and checks it as try_pull_frame checks a frame read here. The frame's
// buffers are swapped with the ones taken back before, so the slot is free at
// once and nothing is copied.
int tesk_socket_packet_unframer::pull_from_worker()
{
  tesk_frame_inflate_worker::slot *s = worker->front(false);
  if (!s) {
    forget_frame();
    return 0;
  }
  // The swaps hand this side the frame's buffers and give the slot the ones taken before, so no
  // bytes are copied.
  held_body.swap(s->body);
  held_out.swap(s->out);
  data_size = s->size;
  crypto_type = s->crypto;
  int result = s->result, inflated = s->inflated, inflated_size = s->out_size;
  worker->pop();
  in_flight--;
  // When the worker did not inflate, a null result makes accept_frame inflate held_body here.
  return accept_frame(held_body.data(), inflated ? &result : nullptr, inflated_size);
}

int tesk_socket_packet_unframer::worker_wake_descriptor()
{
  // -1 when no frame is in flight, so there is nothing to wait for.
  return worker && in_flight > 0 ? worker->wake_descriptor() : -1;
}

void tesk_socket_packet_unframer::clear_worker_wake()
{
  if (worker)
    worker->clear_wake();
}

// *bytes points into the unframer's own buffers and stays valid only until the next call.
int tesk_socket_packet_unframer::next_packet(const unsigned char **bytes, int size)
{
  *bytes = nullptr;
  if (size < 0)
    size = 0;
  if (!has_frame())
    return 0;
  if (!single_frame_pending && !multi_frame_pending && !try_pull_frame())
    return 0;
  if (!read_pointer) {
    TESK_LOG(2, 2, "Error in tesk_socket_packet_unframer::get_frame(), null internal frame, fp %d, mfp %d, ds %d.",
             single_frame_pending, multi_frame_pending, data_size);
    forget_frame();
    return 0;
  }
  if (single_frame_pending) {
    int n = data_size;
    // A destination that is too small still consumes the whole frame. Bytes past size are lost.
    if (size < data_size) {
      TESK_LOG(2, 2,
               "Error in tesk_socket_packet_unframer::get_frame(), destination size %d is too small for frame of "
               "size %d.",
               size, data_size);
      n = size;
    } else if (size < TESK_FRAME_MAX_PACKET) {
      TESK_LOG(4, 2,
               "Warning in tesk_socket_packet_unframer::get_frame(), destination size %d is smaller than %d, possible "
               "data loss in the future.",
               size, TESK_FRAME_MAX_PACKET);
    }
    *bytes = read_pointer;
    forget_frame();
    return n;
  }
  // Multi frame: the next sub-frame.
  int m = 0;
  if (data_size >= 2)
    m = read_pointer[0] | (read_pointer[1] << 8);
  // A sub-packet whose length runs past the rest of the frame drops the whole frame.
  if (data_size < 2 || m > data_size - 2) {
    TESK_LOG(2, 2,
             "Error in tesk_socket_packet_unframer::get_frame(), internal frame size is %d, remaining data size %d.", m,
             data_size - 2);
    forget_frame();
    return 0;
  }
  read_pointer += 2;
  data_size -= 2;
  int n = m;
  if (size < m) {
    TESK_LOG(2, 2,
             "Error in tesk_socket_packet_unframer::get_frame(), multi destination size %d is too small for frame "
             "of size %d.",
             size, m);
    n = size;
  } else if (size < TESK_FRAME_MAX_PACKET) {
    TESK_LOG(4, 2,
             "Warning in tesk_socket_packet_unframer::get_frame(), multi destination size %d is smaller than %d, "
             "possible data loss in the future.",
             size, TESK_FRAME_MAX_PACKET);
  }
  *bytes = read_pointer;
  // Advances past all m bytes even when n was cut, so the next sub-packet stays in step.
  read_pointer += m;
  data_size -= m;
  // The last sub-packet clears the multi-frame state, so the next call reads a new frame.
  if (data_size == 0)
    forget_frame();
  return n;
}

int tesk_socket_packet_unframer::get_frame(void *dest, int size)
{
  // A null dest forces size 0. The packet is still consumed, and 0 is returned without copying.
  if (!dest || size < 0)
    size = 0;
  const unsigned char *bytes = nullptr;
  int n = next_packet(&bytes, size);
  if (n > 0)
    memcpy(dest, bytes, (size_t)n);
  return n;
}
