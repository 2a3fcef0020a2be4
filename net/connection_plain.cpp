// The plain connection: reads and writes straight on the descriptor.
#include "connection.h"

#include <cstdio>

namespace {

// The SSL argument is ignored. A non-negative return is a byte count with no error code, and zero
// also counts as data here. A negative return is kept as its own error code: it reads as
// would-block when the network layer calls it retryable, and as an error otherwise.
tesk_io_result plain_classify(SSL *, int returned)
{
  tesk_io_result r = {TESK_IO_ERROR, 0, returned, returned, 0};
  if (returned >= 0) {
    r.code = 0;
    r.kind = TESK_IO_DATA;
    r.count = returned;
  } else if (tesk_network_is_retryable(returned)) {
    r.kind = TESK_IO_WOULD_BLOCK;
  }
  return r;
}

tesk_io_result plain_read(SSL *, tesk_network_socket &socket, void *buffer, int size)
{
  int returned = socket.read(buffer, size);
  tesk_io_result r = plain_classify(nullptr, returned);
  // A zero-byte read means the peer closed the stream. plain_classify alone would report it as
  // data, so the read marks it closed here.
  if (returned == 0)
    r.kind = TESK_IO_CLOSED;
  return r;
}

tesk_io_result plain_write(SSL *, tesk_network_socket &socket, const void *data, int length)
{
  return plain_classify(nullptr, socket.write(data, length));
}

// Bytes are never held above the descriptor, so nothing is pending.
int plain_pending(SSL *) { return 0; }

// There is no close notification to send, so shutdown succeeds at once with zero bytes.
tesk_io_result plain_shutdown(SSL *) { return {TESK_IO_DATA, 0, 0, 0, 0}; }

void plain_reset(SSL *) {}

void plain_end_reason(const tesk_io_result &r, char *text, int size)
{
  // A closed read has no error code to name, so it gets a fixed text.
  if (r.kind == TESK_IO_CLOSED)
    snprintf(text, (size_t)size, "read fail");
  else
    snprintf(text, (size_t)size, "%s (ret %d)", tesk_network_error_name(r.code), r.code);
}

} // namespace

const tesk_connection_type tesk_plain_connection = {
    "plain", 0, 0, plain_read, plain_write, plain_pending, plain_shutdown, plain_reset, plain_classify, plain_end_reason,
};
