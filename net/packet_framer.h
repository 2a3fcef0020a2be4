// Wire frames of a packet connection. A frame is a 16-bit little-endian
// length L, a crypto byte (always 0), a type byte and L-1 body bytes. Type
// bit 0x01 marks a zlib body, bit 0x10 a batch of sub-frames (2-byte length
// and one packet each). The framer batches the packets stored between two
// writes into one frame, compressed when that makes it no larger; the
// unframer checks, inflates and splits received frames into packets.
#pragma once

#include "data_queue.h"

#include <memory>
#include <vector>

class tesk_socket_buffer;
class tesk_frame_inflate_worker;

enum {
  TESK_FRAME_COMPRESSED = 0x01,
  TESK_FRAME_BATCH = 0x10,
  TESK_FRAME_MAX_PACKET = 65000,   // greatest packet the framer accepts
  TESK_FRAME_BUFFER_SIZE = 65532,  // batch and received-frame buffers
  TESK_FRAME_SCRATCH_SIZE = 65530, // compression and inflation scratch
  TESK_FRAME_OUTGOING_BUFFERS = 1024, // outgoing queue bound, in 4072-byte buffers (about 4 MB)
  TESK_FRAME_INLINE_LIMIT = 1024,  // compressed frames shorter than this are inflated by their reader
};

// Outcomes of inflating one frame body.
enum {
  TESK_INFLATE_OK = 0,
  TESK_INFLATE_EMPTY = 1,       // no body: dropped without a message
  TESK_INFLATE_NO_STATE = 2,    // zlib could not be set up
  TESK_INFLATE_FAILED = 3,      // not one whole zlib stream that fits the output
  TESK_INFLATE_LEFT_BYTES = 4,  // bytes after the end of the stream
};

// Inflates a frame body (n bytes) into out (TESK_FRAME_SCRATCH_SIZE bytes);
// *produced is the inflated size. Any thread: each has its own zlib state.
int tesk_inflate_frame_body(const unsigned char *in, int n, unsigned char *out, int *produced);

class tesk_socket_packet_framer {
 public:
  tesk_socket_data_queue outgoing;  // framed bytes waiting for the socket (bounded: a peer
                                    // that does not read cannot make it grow without end)
  int mode;                         // 0x01 compression allowed, 0x10 batching on
  unsigned char batch[TESK_FRAME_BUFFER_SIZE];
  int batch_length;
  int batch_frame_count;
  int error_flag;                   // storing a frame failed

  tesk_socket_packet_framer();
  tesk_socket_packet_framer(const tesk_socket_packet_framer &) = delete;
  tesk_socket_packet_framer &operator=(const tesk_socket_packet_framer &) = delete;

  // Accepts one packet (type and payload); a failure sets the error flag.
  void store_frame(const void *bytes, int n);
  int store_frame_unchecked(const void *bytes, int n);
  int store_frame_internal(const void *bytes, int n);
  // Turns the batch into one wire frame; a failure sets the error flag.
  int flush_batch();
  int pack_outgoing_frame(const void *bytes, int n, int type_bits);
  // Writes the type byte and body into output (65530 bytes); the size or 0.
  int try_compress_frame(unsigned char *output, const void *bytes, int n, int type_bits);
  bool has_outgoing_data() const;
  int fill_socket_buffer(tesk_socket_buffer &buffer);
  int read_outgoing(void *dest, int n);
  void set_mode(int new_mode);

 private:
  unsigned char scratch[TESK_FRAME_SCRATCH_SIZE];
};

class tesk_socket_packet_unframer {
 public:
  tesk_socket_data_queue incoming;  // received wire bytes
  unsigned char frame_buffer[TESK_FRAME_BUFFER_SIZE];
  int single_frame_pending;
  int multi_frame_pending;
  unsigned char *read_pointer;      // next unread byte of the frame (in frame_buffer, in
                                    // scratch once inflated, or in a frame taken back
                                    // from the worker), or null
  int data_size;
  int crypto_type;
  // Compressed frames are inflated on a worker thread from the first frame
  // on (see frame_inflate_worker.h); set before any byte arrives. Off by
  // default.
  int use_worker;
  // With the worker: compressed frames of fewer bytes than this, and frames
  // with nothing to inflate, are read here; handing them over would cost more
  // than they take. They wait for the frames in flight before them.
  int inline_limit;
  // has_frame waits for frames the worker still holds (the end of a
  // connection: every whole frame received is handed on).
  int wait_for_worker;

  tesk_socket_packet_unframer();
  ~tesk_socket_packet_unframer();
  tesk_socket_packet_unframer(const tesk_socket_packet_unframer &) = delete;
  tesk_socket_packet_unframer &operator=(const tesk_socket_packet_unframer &) = delete;

  bool has_frame();
  void read_header();
  int try_pull_frame();
  void zlib_decompress();
  // The next packet in place: *bytes points at it until the next call of
  // next_packet or has_frame (or at nothing); its size, cut to size bytes
  // (logged), 0 when none.
  int next_packet(const unsigned char **bytes, int size);
  // Copies the next packet into dest; its size, 0 when none.
  int get_frame(void *dest, int size);

  // With the worker: hands the whole compressed frames waiting in incoming to
  // it, in order, while it has room and up to the first frame read here. True
  // when a frame waits for room or for the frames in flight before it (the
  // reader should stop reading until frames were taken back); false without
  // a worker.
  bool pump();
  // Drops every byte and frame received; the worker's frames in flight are
  // waited for and dropped, the worker stays.
  void clear();
  // True when the last pump left a frame waiting.
  bool worker_full() const { return worker_blocked; }
  // The worker's eventfd while it holds frames (the loop watches it then),
  // else -1.
  int worker_wake_descriptor();
  // Empties the worker's wake-up count; call before taking frames back.
  void clear_worker_wake();

 private:
  void forget_frame();
  int accept_frame(unsigned char *body, const int *inflate_result, int inflated_size);
  int pull_from_worker();
  unsigned char scratch[TESK_FRAME_SCRATCH_SIZE];
  std::unique_ptr<tesk_frame_inflate_worker> worker;
  bool worker_blocked;
  int dispatch_size;  // length of the frame whose header pump has read, or -1
  int dispatch_crypto;
  bool dispatch_inline;  // that frame is whole and is read here, after the ones in flight
  int in_flight;         // frames handed to the worker and not taken back
  std::vector<unsigned char> held_body, held_out;  // the frame taken back last
};
