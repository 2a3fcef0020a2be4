// One block of outgoing wire bytes: filled from a framer's data queue and
// handed to write attempts on the socket until it has all been written.
// Blocks come from a pool and are recycled; main-loop thread only.
#pragma once

#include "net_socket.h"

#include <cstdint>
#include <openssl/ssl.h>

class tesk_socket_data_queue;

class tesk_socket_buffer {
 public:
  enum { storage_size = 16000, max_fill = 15996 };

  tesk_socket_buffer *next; // pool link, or link of a chain of held buffers
  int16_t length;           // bytes filled
  int16_t written;          // bytes already written
  unsigned char data[storage_size];

  // Takes a buffer from the pool; the taker clears next, length and written.
  static tesk_socket_buffer *allocate();
  // Moves up to max_fill - length bytes from the queue; the count.
  int fill_from_queue(tesk_socket_data_queue &queue);
  // One write attempt through the TLS object or the plain socket: 0 all
  // written, 1 try again when writeable, -1 failed.
  int try_write(SSL *ssl, tesk_network_socket &socket);
  void release();
  static void release_chain(tesk_socket_buffer *head);
};
