// Packets: type bytes, growth from inline storage to heap blocks, the reader
// and writer, lines, the raw constructor and the pool.
#include "packet_buffer.h"
#include "test_hooks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A pooled packet holding the given payload, for the reader tests.
struct pooled_packet {
  tesk_socket_packet_buffer *p;
  // The type goes in as the first two bytes and the payload after it, so reads start at the
  // payload's first byte.
  explicit pooled_packet(const std::string &payload, int type = 0x1100)
  {
    p = tesk_socket_packet_buffer::allocate_init(type);
    EXPECT_EQ(p->put_data(payload.data(), (int)payload.size()), 1);
  }
  ~pooled_packet()
  {
    // Heap storage is given back before the object returns to the pool; free_storage points data
    // back at inline_storage.
    p->free_storage();
    p->release();
  }
  tesk_socket_packet_buffer *operator->() { return p; }
};

} // namespace

TEST(PacketBuffer, InitWritesTypeLittleEndian)
{
  tesk_socket_packet_buffer *p = tesk_socket_packet_buffer::allocate();
  // 0x1100 is stored low byte first, 0x00 then 0x11; length and read_position both start at 2 so
  // reads skip the type, inside 1024 bytes of inline storage.
  p->init(0x1100);
  EXPECT_EQ(p->length, 2);
  EXPECT_EQ(p->read_position, 2);
  EXPECT_EQ(p->capacity, 1024);
  EXPECT_EQ(p->data, p->inline_storage);
  EXPECT_EQ(p->data[0], 0x00);
  EXPECT_EQ(p->data[1], 0x11);
  EXPECT_EQ(p->get_type(), 0x1100);
  // set_type rewrites the two bytes in place: 0xABCD puts 0xCD at data[0].
  p->set_type(0xABCD);
  EXPECT_EQ(p->get_type(), 0xABCD);
  EXPECT_EQ(p->data[0], 0xCD);
  p->free_storage();
  p->release();
}

TEST(PacketBuffer, GrowsFromInlineToHeapAndStopsAtLimit)
{
  tesk_socket_packet_buffer *p = tesk_socket_packet_buffer::allocate_init(7);
  // 2 type bytes plus 1022 payload bytes fill the 1024-byte inline storage exactly, without moving
  // to the heap.
  for (int i = 0; i < 1022; i++)
    ASSERT_EQ(p->put_byte((unsigned char)i), 1);
  EXPECT_EQ(p->data, p->inline_storage);
  EXPECT_EQ(p->length, 1024);
  // The 1025th byte moves the data to a 4096-byte heap block, and the loop below checks that every
  // earlier byte was copied.
  ASSERT_EQ(p->put_byte((unsigned char)1022), 1);
  EXPECT_NE(p->data, p->inline_storage);
  EXPECT_EQ(p->capacity, 4096);
  for (int i = 0; i < 1023; i++)
    ASSERT_EQ(p->data[2 + i], (unsigned char)i) << i;
  EXPECT_EQ(p->get_type(), 7);

  // 1023 payload bytes plus 64511 more make 65534, so with the type the length reaches 65536, the
  // most a packet may hold.
  std::vector<unsigned char> more(65534 - 1023, 0x5A);
  ASSERT_EQ(p->put_data(more.data(), (int)more.size()), 1);
  EXPECT_EQ(p->length, 65536);
  EXPECT_EQ(p->capacity, 65536);
  // At the limit each writer returns 0 and the length does not change.
  EXPECT_EQ(p->put_byte(1), 0);
  EXPECT_EQ(p->put_data("ab", 2), 0);
  EXPECT_EQ(p->put_string("x"), 0);
  EXPECT_EQ(p->length, 65536);
  for (int i = 0; i < 1023; i++)
    ASSERT_EQ(p->data[2 + i], (unsigned char)i) << i;
  EXPECT_EQ(p->data[65535], 0x5A);
  p->free_storage();
  EXPECT_EQ(p->data, p->inline_storage);
  p->release();
}

TEST(PacketBuffer, PutDataKeepsBytesBeforeRefusal)
{
  tesk_socket_packet_buffer p;
  std::vector<unsigned char> big(65540, 1);
  // The 65540 bytes do not fit; put_data returns 0 but keeps the bytes that fit, leaving length at
  // 65536.
  EXPECT_EQ(p.put_data(big.data(), (int)big.size()), 0);
  EXPECT_EQ(p.length, 65536);
  // Null data and a null string are refused with 0.
  EXPECT_EQ(p.put_data(nullptr, 3), 0);
  EXPECT_EQ(p.put_string(nullptr), 0);
}

TEST(PacketBuffer, ReaderTable)
{
  pooled_packet p(std::string("ab\0cd", 5));
  EXPECT_EQ(p->get_byte(), 'a');
  char buffer[8] = {0};
  // A size of zero or below reads nothing and returns 0; a size of 8 returns only the 4 bytes
  // left, the embedded zero included.
  EXPECT_EQ(p->get_data(buffer, 0), 0);
  EXPECT_EQ(p->get_data(buffer, -3), 0);
  EXPECT_EQ(p->get_data(buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string("b\0cd", 4));
  EXPECT_EQ(p->get_data(buffer, 8), 0);
  // At the end get_byte returns 0, the same value a zero byte in the payload gives.
  EXPECT_EQ(p->get_byte(), 0); // past the end
}

// get_line returns 0 when nothing is read, otherwise the length of the copied text plus one for
// its terminator; size 0 reads nothing, as the following step still gets xyz.
TEST(PacketBuffer, GetLineTable)
{
  struct step {
    int size;
    int result;
    const char *text;
  };
  struct row {
    const char *payload;
    std::vector<step> steps;
  } rows[] = {
    {"abc\ndef", {{10, 4, "abc"}, {10, 4, "def"}, {10, 0, nullptr}}},
    // Overlong line: cut at size-1, the byte after the cut is lost.
    {"abcd\n", {{3, 3, "ab"}, {3, 2, "d"}, {3, 0, nullptr}}},
    {"\n\nx", {{5, 1, ""}, {5, 1, ""}, {5, 2, "x"}, {5, 0, nullptr}}},
    // Size 1 gives an empty line and loses one byte.
    {"ab", {{1, 1, ""}, {1, 1, ""}, {1, 0, nullptr}}},
    {"xyz", {{0, 0, nullptr}, {4, 4, "xyz"}}},
    {"", {{4, 0, nullptr}}},
  };
  for (const row &r : rows) {
    pooled_packet p(r.payload);
    int i = 0;
    for (const step &s : r.steps) {
      SCOPED_TRACE(std::string(r.payload) + " step " + std::to_string(i++));
      char dest[16];
      // The '#' fill makes the string check fail unless get_line writes the terminator itself.
      memset(dest, '#', sizeof(dest));
      int got = p->get_line(dest, s.size);
      EXPECT_EQ(got, s.result);
      if (s.text) {
        EXPECT_STREQ(dest, s.text);
      }
    }
  }
}

TEST(PacketBuffer, RawConstructor)
{
  const unsigned char wire[] = {0x00, 0x11, 'h', 'i'};
  tesk_socket_packet_buffer *p = tesk_socket_packet_buffer::allocate_raw(wire, 4);
  EXPECT_EQ(p->get_type(), 0x1100);
  EXPECT_EQ(p->length, 4);
  EXPECT_EQ(p->read_position, 2);
  EXPECT_EQ(p->get_byte(), 'h');
  p->free_storage();
  p->release();

  // Fewer than two bytes: logged, length 2, the missing type bytes are 0.
  struct row {
    int n;
    int type;
  } rows[] = {{0, 0}, {1, 0x00AB}, {-4, 0}};
  for (const row &r : rows) {
    test_log_clear();
    const unsigned char one[] = {0xAB};
    tesk_socket_packet_buffer *q = tesk_socket_packet_buffer::allocate();
    // The constructor must set the length and the missing type bytes itself, since nothing before
    // it clears them.
    memset((void *)q, 0xEE, sizeof(*q)); // stale bytes from an earlier use
    q = new (q) tesk_socket_packet_buffer(r.n > 0 ? one : nullptr, r.n);
    EXPECT_EQ(q->length, 2);
    EXPECT_EQ(q->get_type(), r.type) << r.n;
    EXPECT_EQ(q->get_byte(), 0);
    EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_buffer raw constructor, data len of " +
                                 std::to_string(r.n) + " is too short.",
                             64, 2));
    q->free_storage();
    q->release();
  }
}

TEST(PacketBuffer, RawConstructorOfLargePacket)
{
  std::vector<unsigned char> wire(5000);
  // Each byte is i*7 cut to 8 bits, so a byte copied to the wrong place shows in the memcmp.
  for (size_t i = 0; i < wire.size(); i++)
    wire[i] = (unsigned char)(i * 7);
  tesk_socket_packet_buffer p(wire.data(), (int)wire.size());
  EXPECT_EQ(p.length, 5000);
  // 5000 bytes do not fit a 4096-byte block, and the raw constructor picks 16384.
  EXPECT_EQ(p.capacity, 16384);
  EXPECT_EQ(memcmp(p.data, wire.data(), wire.size()), 0);
}

TEST(PacketBuffer, CopyConstructor)
{
  tesk_socket_packet_buffer small;
  small.init(3);
  small.put_string("abc");
  small.get_byte();
  tesk_socket_packet_buffer copy(small);
  // The copy of a small packet uses its own inline storage and keeps read position 3, left after
  // 'a' was read.
  EXPECT_EQ(copy.data, copy.inline_storage);
  EXPECT_EQ(copy.length, 5);
  EXPECT_EQ(copy.read_position, 3);
  EXPECT_EQ(copy.get_byte(), 'b');

  tesk_socket_packet_buffer big;
  std::vector<unsigned char> payload(3000, 9);
  big.put_data(payload.data(), 3000);
  tesk_socket_packet_buffer big_copy(big);
  // A heap-backed packet's copy gets its own block of the same capacity instead of sharing the
  // source's.
  EXPECT_NE(big_copy.data, big.data);
  EXPECT_NE(big_copy.data, big_copy.inline_storage);
  EXPECT_EQ(big_copy.capacity, big.capacity);
  EXPECT_EQ(big_copy.length, 3002);
  EXPECT_EQ(memcmp(big_copy.data, big.data, 3002), 0);
}

TEST(PacketBuffer, WriteAtLocation)
{
  pooled_packet p("abcd");
  // Locations count from after the type bytes, so location 1 writes data[3].
  EXPECT_EQ(p->write_at_location('X', 1), 1);
  EXPECT_EQ(p->data[3], 'X');
  test_log_clear();
  EXPECT_EQ(p->write_at_location('X', -1), 0);
  // Location 1022 is index 1024, one past the 1024-byte inline storage, so it is refused with a
  // log line, while 1021, past the payload but inside the storage, is accepted.
  EXPECT_EQ(p->write_at_location('X', 1022), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_buffer::write_at_location(), location out of range.", 64, 2));
  EXPECT_EQ(p->write_at_location('Y', 1021), 1); // inside the storage
}

TEST(PacketBuffer, PoolRecyclesObjects)
{
  tesk_socket_packet_buffer *a = tesk_socket_packet_buffer::allocate_init(1);
  a->release();
  tesk_socket_packet_buffer *b = tesk_socket_packet_buffer::allocate();
  // A released packet is the next one allocate hands out.
  EXPECT_EQ(a, b);
  b->init(2);

  // A chain with heap storage is freed and released in one call.
  tesk_socket_packet_buffer *c = tesk_socket_packet_buffer::allocate_init(3);
  std::vector<unsigned char> payload(2000, 1);
  c->put_data(payload.data(), 2000);
  b->next = c;
  // release_chain follows next from b, freeing c's heap storage and releasing each; c goes back
  // last, so allocate returns it first.
  tesk_socket_packet_buffer::release_chain(b);
  tesk_socket_packet_buffer *d = tesk_socket_packet_buffer::allocate();
  EXPECT_EQ(d, c); // released last, taken first
  d->init(0);
  d->release();
}
