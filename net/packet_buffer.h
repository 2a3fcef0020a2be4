// One packet: a 16-bit little-endian packet type followed by the payload,
// written and read sequentially. Packets live in a pool; a packet grows from
// its 1024 inline bytes to heap blocks of 4096, 16384 and 65536 bytes, so it
// holds the type and at most 65534 payload bytes.
#pragma once

class tesk_socket_packet_buffer {
 public:
  enum { inline_size = 1024, max_capacity = 65536 };

  tesk_socket_packet_buffer *next; // pool free-list link only
  unsigned char inline_storage[inline_size];
  unsigned char *data;  // inline_storage or a heap block
  int capacity;         // 1024, 4096, 16384 or 65536
  int read_position;    // next byte to read; starts at 2
  int length;           // bytes stored, the type bytes included

  // An empty packet of type 0.
  tesk_socket_packet_buffer() { init(0); }
  // A packet from received wire bytes (type and payload). Fewer than two
  // bytes is logged; the packet then has length 2 with missing type bytes 0.
  tesk_socket_packet_buffer(const void *bytes, int n);
  tesk_socket_packet_buffer(const tesk_socket_packet_buffer &other);
  tesk_socket_packet_buffer &operator=(const tesk_socket_packet_buffer &) = delete;
  ~tesk_socket_packet_buffer() { free_storage(); }

  // Takes an uninitialised object from the pool; init or construct it
  // in place (placement new) before use.
  static tesk_socket_packet_buffer *allocate();
  // Convenience: a pooled packet after init(type).
  static tesk_socket_packet_buffer *allocate_init(int type);
  // Convenience: a pooled packet built from received bytes.
  static tesk_socket_packet_buffer *allocate_raw(const void *bytes, int n);

  // Empty packet of the given type: inline storage, length 2, read position 2.
  void init(int type);
  int get_type() const;
  void set_type(int type);

  int put_byte(unsigned char byte);
  int put_data(const void *bytes, int n);
  int put_string(const char *text);

  // Next byte, 0 when nothing is left.
  int get_byte();
  // Up to n bytes; the count.
  int get_data(void *dest, int n);
  // One line into dest (NUL-terminated); bytes written including the NUL,
  // 0 when nothing is left or size is 0. A line longer than size-1 is cut and
  // the byte after the cut is skipped.
  int get_line(char *dest, int size);
  // Overwrites one byte at a payload offset; 1 or 0 (logged).
  int write_at_location(unsigned char byte, int payload_offset);

  // Payload view: bytes after the type.
  const unsigned char *payload() const { return data + 2; }
  int payload_length() const { return length > 2 ? length - 2 : 0; }

  // Frees a heap block and points the packet back at its inline storage.
  void free_storage();
  // Returns the object to the pool (call free_storage first).
  void release();
  // free_storage and release for one packet (its next is left alone); null
  // is ignored.
  static void release_one(tesk_socket_packet_buffer *packet);
  // free_storage and release for every packet of a chain linked by next.
  static void release_chain(tesk_socket_packet_buffer *head);

 private:
  int grow();
};
