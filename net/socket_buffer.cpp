// Outgoing wire blocks: their pool, filling from a data queue, and one write
// attempt through the connection.
#include "socket_buffer.h"

#include "bulk_pool.h"
#include "connection.h"
#include "data_queue.h"
#include "library_log.h"

#include <cstdio>

namespace {

// Each block the pool hands out is sized to a whole tesk_socket_buffer, so a taker may use the
// full data array.
tesk_bulk_pool socket_buffer_pool("tesk_socket_buffer", (int)sizeof(tesk_socket_buffer), 65536);

const int max_write_attempts = 5;

} // namespace

tesk_socket_buffer *tesk_socket_buffer::allocate()
{
  return socket_buffer_pool.take_as<tesk_socket_buffer>();
}

int tesk_socket_buffer::fill_from_queue(tesk_socket_data_queue &queue)
{
  if (queue.is_empty())
    return 0;
  // A negative length or one already at max_fill leaves no room, so nothing is moved; for example,
  // length 15000 leaves room for 996 bytes.
  if (length < 0 || length >= max_fill)
    return 0;
  int moved = queue.read_block(data + length, max_fill - length);
  length = (int16_t)(length + moved);
  return moved;
}

int tesk_socket_buffer::try_write(SSL *ssl, tesk_network_socket &socket)
{
  // Example: length 100 and written 40 give 60 pending bytes; a write of 25 moves written to 65
  // and returns 1.
  int pending = length - written;
  if (pending <= 0 || written < 0 || length > storage_size) {
    TESK_LOG(2, 51, "Error in tesk_socket_buffer::try_write(), data size was zero?  xlen was %d.", (int)length);
    return 0;
  }
  const tesk_connection_type *connection = tesk_connection_of(ssl);
  for (int attempt = 0; attempt < max_write_attempts; attempt++) {
    tesk_io_result r = connection->write(ssl, socket, data + written, pending);
    if (r.kind == TESK_IO_DATA) {
      // A complete write returns 0 without updating written, since the block is finished.
      if (r.count >= pending)
        return 0;
      written = (int16_t)(written + r.count);
      return 1;
    }
    if (r.kind == TESK_IO_WOULD_BLOCK) {
      // Only an interrupted would-block result retries; after max_write_attempts interruptions in
      // a row the loop ends and the block counts as failed.
      if (r.code == TESK_NETERR_INTERRUPTED)
        continue;
      return 1;
    }
    // A failed TLS write counts as nothing written; TLS failures show on
    // the read side.
    if (connection->write_failures_show_on_read)
      return 1;
    int code = r.code;
    // These three errors fail the block without a log line; any other error is logged first.
    if (code == TESK_NETERR_BROKEN_PIPE || code == TESK_NETERR_CONNECTION_RESET || code == TESK_NETERR_TIMEOUT)
      return -1;
    TESK_LOG(128, 51, "Error in tesk_socket_buffer::try_write(), write failed with tesk_network_socket error code %d.",
             code);
    return -1;
  }
  return -1;
}

void tesk_socket_buffer::release()
{
  socket_buffer_pool.give(this);
}

void tesk_socket_buffer::release_chain(tesk_socket_buffer *head)
{
  while (head) {
    // next is read before release, because the pool reuses it as its own link.
    tesk_socket_buffer *following = head->next;
    head->release();
    head = following;
  }
}
