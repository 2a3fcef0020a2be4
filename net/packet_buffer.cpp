// Packets: the pool they come from, growth of their storage, and the
// sequential writer and reader of their payload.
#include "packet_buffer.h"

#include "bulk_pool.h"
#include "library_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One pool serves every packet. Each object takes the full struct size, including its 1024 inline
// bytes.
tesk_bulk_pool packet_pool("tesk socket packet buffer", (int)sizeof(tesk_socket_packet_buffer), 0);

} // namespace

tesk_socket_packet_buffer *tesk_socket_packet_buffer::allocate()
{
  return packet_pool.take_as<tesk_socket_packet_buffer>();
}

tesk_socket_packet_buffer *tesk_socket_packet_buffer::allocate_init(int type)
{
  tesk_socket_packet_buffer *packet = allocate();
  // init sets every field, so an object from allocate needs no constructor call.
  packet->init(type);
  return packet;
}

tesk_socket_packet_buffer *tesk_socket_packet_buffer::allocate_raw(const void *bytes, int n)
{
  // Placement new runs the raw-bytes constructor on pool memory. The pool's memory is never passed
  // to operator new.
  return new (allocate()) tesk_socket_packet_buffer(bytes, n);
}

void tesk_socket_packet_buffer::init(int type)
{
  next = nullptr;
  data = inline_storage;
  capacity = inline_size;
  // The type is stored little-endian in two bytes; bits above 16 are dropped. For example, 0x0102
  // gives data[0] 0x02 and data[1] 0x01.
  data[0] = (unsigned char)(type & 0xFF);
  data[1] = (unsigned char)((type >> 8) & 0xFF);
  length = 2;
  // Reading starts after the type bytes, so get_byte and get_data return payload only.
  read_position = 2;
}

tesk_socket_packet_buffer::tesk_socket_packet_buffer(const void *bytes, int n)
{
  next = nullptr;
  data = inline_storage;
  capacity = inline_size;
  length = 0;
  // put_data appends the received bytes from offset 0, so the first two become the type.
  // read_position already skips them.
  read_position = 2;
  if (bytes && n > 0)
    put_data(bytes, n);
  // For example, n 1 keeps data[0] as received, sets data[1] to 0 and gives length 2.
  if (length < 2) {
    TESK_LOG(64, 2, "Error in tesk_socket_packet_buffer raw constructor, data len of %d is too short.", n);
    // Type bytes that were not received read as 0.
    for (int i = length; i < 2; i++)
      data[i] = 0;
    length = 2;
  }
}

tesk_socket_packet_buffer::tesk_socket_packet_buffer(const tesk_socket_packet_buffer &other)
{
  next = nullptr;
  data = inline_storage;
  capacity = inline_size;
  length = other.length;
  read_position = other.read_position;
  // A heap-backed source gets its own block of the same capacity. If malloc fails, the copy stays
  // inline and length is cut to 1024 below.
  if (other.data != other.inline_storage) {
    unsigned char *block = static_cast<unsigned char *>(malloc((size_t)other.capacity));
    if (block) {
      data = block;
      capacity = other.capacity;
    }
  }
  if (length > capacity)
    length = capacity;
  if (length < 0)
    length = 0;
  memcpy(data, other.data, (size_t)length);
}

int tesk_socket_packet_buffer::get_type() const
{
  // Reads the two type bytes back in little-endian order, as init and set_type stored them.
  return data[0] | (data[1] << 8);
}

void tesk_socket_packet_buffer::set_type(int type)
{
  data[0] = (unsigned char)(type & 0xFF);
  data[1] = (unsigned char)((type >> 8) & 0xFF);
}

int tesk_socket_packet_buffer::grow()
{
  // A packet already at 65536 bytes cannot grow, so further puts return 0.
  if (capacity > 65535)
    return 0;
  // The steps are 1024 to 4096 to 16384. The next step is 65536, above 65532, so it is set to
  // max_capacity, which is the same value.
  int new_capacity = capacity * 4;
  if (new_capacity > 65532)
    new_capacity = max_capacity;
  unsigned char *block = static_cast<unsigned char *>(malloc((size_t)new_capacity));
  if (!block)
    return 0;
  // Copies only the stored bytes. The inline array is never freed; only an older heap block is.
  memcpy(block, data, (size_t)length);
  if (data != inline_storage)
    free(data);
  data = block;
  capacity = new_capacity;
  return 1;
}

int tesk_socket_packet_buffer::put_byte(unsigned char byte)
{
  // When growing fails, the byte is not stored and length is unchanged.
  if (length >= capacity && !grow())
    return 0;
  data[length++] = byte;
  return 1;
}

int tesk_socket_packet_buffer::put_data(const void *bytes, int n)
{
  if (!bytes || n < 0)
    return 0;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  // Copies as much as fits, then grows, and repeats. If growth fails midway, the bytes already
  // copied stay counted in length and 0 is returned.
  while (n > 0) {
    if (length >= capacity && !grow())
      return 0;
    int room = capacity - length;
    int chunk = n < room ? n : room;
    memcpy(data + length, p, (size_t)chunk);
    length += chunk;
    p += chunk;
    n -= chunk;
  }
  return 1;
}

int tesk_socket_packet_buffer::put_string(const char *text)
{
  if (!text)
    return 0;
  // The text is added without its NUL terminator.
  return put_data(text, (int)strlen(text));
}

int tesk_socket_packet_buffer::get_byte()
{
  // At the end this returns 0, which a caller cannot tell apart from a stored zero byte.
  if (read_position >= length)
    return 0;
  return data[read_position++];
}

int tesk_socket_packet_buffer::get_data(void *dest, int n)
{
  // The count may be smaller than n when fewer bytes are left.
  if (!dest || n <= 0 || read_position >= length)
    return 0;
  int available = length - read_position;
  int count = n < available ? n : available;
  memcpy(dest, data + read_position, (size_t)count);
  read_position += count;
  return count;
}

int tesk_socket_packet_buffer::get_line(char *dest, int size)
{
  if (!dest || size <= 0 || read_position >= length)
    return 0;
  int result;
  // For example, on "ab\ncd" with size 10 this gives "ab", returns 3 and leaves the position at
  // 'c'. On "abc\n" with size 2 it gives "a", returns 2 and skips 'b'.
  if (size == 1 || data[read_position] == '\n') {
    dest[0] = 0;
    result = 1;
  } else {
    int copied = 0;
    while (copied < size - 1 && read_position < length && data[read_position] != '\n')
      dest[copied++] = (char)data[read_position++];
    dest[copied] = 0;
    result = copied + 1;
  }
  // Skip the newline, or, on a line cut at size-1, the byte after the cut.
  if (read_position < length)
    read_position++;
  return result;
}

int tesk_socket_packet_buffer::write_at_location(unsigned char byte, int payload_offset)
{
  // The offset is counted from the payload, so offset 0 is data[2]. The bound is capacity, not
  // length, so a byte past length can be set without changing length.
  if (payload_offset < 0 || payload_offset >= capacity - 2) {
    library_log("Error in tesk_socket_packet_buffer::write_at_location(), location out of range.", 64, 2);
    return 0;
  }
  data[payload_offset + 2] = byte;
  return 1;
}

void tesk_socket_packet_buffer::free_storage()
{
  // Pointing data back at the inline array means a second call, or the destructor, frees nothing
  // twice.
  if (data != inline_storage)
    free(data);
  data = inline_storage;
}

void tesk_socket_packet_buffer::release()
{
  // Gives the object back as it is. A heap block that was not freed first stays allocated.
  packet_pool.give(this);
}

void tesk_socket_packet_buffer::release_one(tesk_socket_packet_buffer *packet)
{
  if (!packet)
    return;
  // Storage is freed before the object goes back to the pool, where it may be handed out again at
  // once.
  packet->free_storage();
  packet->release();
}

void tesk_socket_packet_buffer::release_chain(tesk_socket_packet_buffer *head)
{
  while (head) {
    // next is read before release_one, since the pool uses next as its free-list link.
    tesk_socket_packet_buffer *following = head->next;
    release_one(head);
    head = following;
  }
}
