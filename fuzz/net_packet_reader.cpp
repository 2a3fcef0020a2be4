// Fuzz target: a packet built from received bytes, read back with every
// reader operation under sizes taken from the input.
#include "packet_buffer.h"
#include "test_hooks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size < 2)
    return 0;
  int line_size = data[0] % 40;
  int op_seed = data[1];
  data += 2;
  size -= 2;
  int n = size > 70000 ? 70000 : (int)size;

  tesk_socket_packet_buffer *p = tesk_socket_packet_buffer::allocate_raw(data, n);
  if (p->length < 2 || p->length > 65536 || p->length > p->capacity)
    abort();
  tesk_socket_packet_buffer copy(*p);
  if (copy.length != p->length || memcmp(copy.data, p->data, (size_t)p->length) != 0)
    abort();

  char line[64];
  unsigned char block[64];
  int guard = 0;
  while (p->read_position < p->length && guard++ < 200000) {
    int before = p->read_position;
    switch ((op_seed + guard) % 4) {
    case 0:
      p->get_line(line, line_size);
      if (line_size > 0 && strlen(line) >= (size_t)line_size)
        abort();
      break;
    case 1:
      p->get_byte();
      break;
    case 2:
      p->get_data(block, (op_seed % 64) + 1);
      break;
    default:
      p->get_line(line, sizeof(line));
      break;
    }
    if (p->read_position > p->length)
      abort();
    if (p->read_position == before && line_size == 0 && (op_seed + guard) % 4 == 0)
      continue;
  }
  p->write_at_location(0x7F, op_seed * 300);
  p->put_string("tail");
  p->free_storage();
  p->release();
  return 0;
}
