// Byte FIFO made of a chain of fixed 4072-byte buffers, so that appending and
// removing never move stored bytes. Buffers come from one process-wide free
// list (guarded by a mutex, since queues are used on more than one thread)
// and are never given back to the heap. A single queue belongs to one thread.
#pragma once

struct tesk_fixed_string;

struct private_socket_queue_buffer {
  enum { size = 4072 };
  int write_position; // bytes stored (0..4072)
  int read_position;  // bytes already taken
  private_socket_queue_buffer *next;
  unsigned char data[size];
};

class tesk_socket_data_queue {
 public:
  enum { buffer_size = private_socket_queue_buffer::size };

  private_socket_queue_buffer *head;         // oldest bytes
  private_socket_queue_buffer *write_buffer; // being filled; null when the last one is full
  int buffer_limit;                          // greatest buffer count; -1 unlimited
  int buffer_count;
  int overflow_flag;                         // the limit refused a buffer

  tesk_socket_data_queue() { init(); }
  // Returns every buffer to the free list.
  ~tesk_socket_data_queue() { release_buffers(); }
  tesk_socket_data_queue(const tesk_socket_data_queue &) = delete;
  tesk_socket_data_queue &operator=(const tesk_socket_data_queue &) = delete;

  // Sets up an empty queue (in place, owning nothing) with a buffer limit.
  void init(int limit = -1);

  int put_byte(unsigned char byte);
  // Bytes stored until one failed.
  int put_data(const void *bytes, int n);
  int put_string(const char *text);
  int try_create_new_buffer();
  // Removes up to n bytes in order; the count.
  int read_block(void *dest, int n);
  // The byte at offset (from the oldest) without removing it; -1 past the end.
  int peek_byte(int offset) const;
  bool is_empty() const;
  int get_stored_bytes() const;
  // True when at least n bytes are stored; walks only as far as it must.
  bool holds(int n) const;
  // -1 for an unlimited queue, else the bytes that still fit.
  int get_remaining_space() const;
  // Removes one line (up to "\n", which is removed but not stored); the bytes
  // taken without the newline.
  int get_line(tesk_fixed_string &dest);
  // Copies every unread byte as text without removing it; 1 or 0.
  int copy_text_without_remove(tesk_fixed_string &dest) const;
  void clear();
  void release_buffers();

 private:
  void release_head();
};

// Buffers on the process-wide free list (for tests and statistics).
int tesk_socket_data_queue_free_count();
