// Data queues: chains of 4072-byte buffers, their boundaries, the shared
// free list, lines, text copies and buffer limits.
#include "data_queue.h"
#include "fixed_string.h"
#include "test_hooks.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every size below is written in terms of B, so the boundary cases follow the buffer size if it
// changes.
const int B = tesk_socket_data_queue::buffer_size;

// Byte i is (i * 31 + seed) & 0xFF, so neighbouring bytes differ and a lost, doubled or reordered
// byte shows in a vector comparison. For example, seed 0 gives 0, 31, 62, 93, and byte 9 is 279 &
// 0xFF = 23.
std::vector<unsigned char> pattern(int n, int seed = 0)
{
  std::vector<unsigned char> v((size_t)n);
  for (int i = 0; i < n; i++)
    v[(size_t)i] = (unsigned char)((i * 31 + seed) & 0xFF);
  return v;
}

} // namespace

// Exactly B bytes fill one buffer and leave write_buffer null instead of keeping a full buffer
// open. A second buffer is taken only when byte B+1 arrives. Reading B bytes empties the head
// buffer, which goes to the shared free list while the one-byte second buffer stays.
TEST(DataQueue, FullBufferThenSecondThenRelease)
{
  tesk_socket_data_queue q;
  std::vector<unsigned char> bytes = pattern(B + 1);
  ASSERT_EQ(q.put_data(bytes.data(), B), B);
  EXPECT_EQ(q.buffer_count, 1);
  EXPECT_EQ(q.write_buffer, nullptr);
  EXPECT_EQ(q.head->write_position, B);
  ASSERT_EQ(q.put_byte(bytes[B]), 1);
  EXPECT_EQ(q.buffer_count, 2);
  EXPECT_EQ(q.get_stored_bytes(), B + 1);

  // Kept so the next queue can be checked to receive this very buffer back from the free list.
  private_socket_queue_buffer *first = q.head;
  int free_before = tesk_socket_data_queue_free_count();
  std::vector<unsigned char> out(B + 1);
  EXPECT_EQ(q.read_block(out.data(), B), B);
  EXPECT_EQ(q.buffer_count, 1);
  EXPECT_EQ(tesk_socket_data_queue_free_count(), free_before + 1);
  EXPECT_EQ(q.get_stored_bytes(), 1);

  // The freed buffer is the next one handed out, reset.
  tesk_socket_data_queue other;
  ASSERT_EQ(other.put_byte('z'), 1);
  EXPECT_EQ(other.head, first);
  EXPECT_EQ(other.head->write_position, 1);
  EXPECT_EQ(other.head->read_position, 0);
  EXPECT_EQ(other.head->next, nullptr);

  // Only the one byte in the remaining buffer is left, so asking for 10 returns 1 and out now
  // holds all B+1 bytes in order.
  EXPECT_EQ(q.read_block(out.data() + B, 10), 1);
  EXPECT_EQ(out, bytes);
}

TEST(DataQueue, ChainAcrossBoundariesInOddChunks)
{
  // The totals sit on both sides of one buffer boundary, plus one that spans four buffers. The
  // read sizes are smaller than, equal to and larger than a buffer.
  for (int total : {1, B - 1, B, B + 1, 3 * B + 100}) {
    for (int chunk : {1, 999, B, 5 * B}) {
      SCOPED_TRACE(std::to_string(total) + "/" + std::to_string(chunk));
      tesk_socket_data_queue q;
      std::vector<unsigned char> in = pattern(total, chunk);
      // Write in pieces of 777 to cross buffer ends at odd places.
      for (int at = 0; at < total; at += 777) {
        // The last piece is the remainder. For total B+1 = 4073, five pieces of 777 make 3885 and
        // the sixth is 188.
        int n = total - at < 777 ? total - at : 777;
        ASSERT_EQ(q.put_data(in.data() + at, n), n);
      }
      EXPECT_EQ(q.get_stored_bytes(), total);
      // Buffers are filled to the last byte before a new one is taken, so this is a rounded-up
      // division. B needs 1 buffer, B+1 needs 2, and 3*B+100 needs 4.
      EXPECT_EQ(q.buffer_count, (total + B - 1) / B);
      std::vector<unsigned char> out;
      std::vector<unsigned char> piece((size_t)chunk);
      // A return of 0 is the only sign that the queue has been drained.
      for (;;) {
        int got = q.read_block(piece.data(), chunk);
        if (got == 0)
          break;
        out.insert(out.end(), piece.begin(), piece.begin() + got);
      }
      EXPECT_EQ(out, in);
      EXPECT_TRUE(q.is_empty());
      // At most one buffer stays attached after draining, because the last emptied buffer is kept
      // rather than freed.
      EXPECT_LE(q.buffer_count, 1);
    }
  }
}

// An emptied last buffer stays in the queue and takes new data from where reading stopped. Null
// pointers to read_block, put_data and put_string give 0 and copy nothing.
TEST(DataQueue, ReadEmptiedLastBufferStaysAndKeepsOrder)
{
  tesk_socket_data_queue q;
  EXPECT_TRUE(q.is_empty());
  char out[16];
  EXPECT_EQ(q.read_block(out, 16), 0);
  q.put_string("abc");
  EXPECT_EQ(q.read_block(out, 16), 3);
  EXPECT_EQ(q.buffer_count, 1);
  EXPECT_TRUE(q.is_empty());
  EXPECT_EQ(q.read_block(out, 16), 0);
  EXPECT_EQ(q.get_stored_bytes(), 0);
  q.put_string("defg");
  EXPECT_EQ(q.read_block(out, 2), 2);
  EXPECT_EQ(q.read_block(out + 2, 16), 2);
  EXPECT_EQ(std::string(out, 4), "defg");
  EXPECT_EQ(q.read_block(nullptr, 3), 0);
  EXPECT_EQ(q.put_data(nullptr, 3), 0);
  EXPECT_EQ(q.put_string(nullptr), 0);
}

TEST(DataQueue, GetLine)
{
  tesk_socket_data_queue q;
  tesk_fixed_string line;
  EXPECT_EQ(q.get_line(line), 0);

  // A line that straddles a buffer boundary.
  std::string first(B - 3, 'a');
  q.put_string(first.c_str());
  q.put_string("bcdef\nsecond\n\npartial");
  // The result is the line length without its line feed: B-3 'a's plus "bcdef" is B+2. Consuming
  // it releases the head buffer, leaving one.
  EXPECT_EQ(q.get_line(line), B + 2);
  EXPECT_EQ(std::string(line.text()), first + "bcdef");
  EXPECT_EQ(q.buffer_count, 1);
  EXPECT_EQ(q.get_line(line), 6);
  EXPECT_STREQ(line.text(), "second");
  EXPECT_EQ(q.get_line(line), 0); // empty line
  EXPECT_STREQ(line.text(), "");
  EXPECT_EQ(q.get_line(line), 7); // unterminated: returned and removed
  EXPECT_STREQ(line.text(), "partial");
  EXPECT_TRUE(q.is_empty());
  EXPECT_EQ(q.get_line(line), 0);

  // A line longer than a fixed string stops at 5999 with a warning.
  test_log_clear();
  std::string longline(7000, 'x');
  q.put_string(longline.c_str());
  q.put_string("\nnext\n");
  // The line stops at the 5999-character capacity of the fixed string. The next call returns the
  // remaining 1001 x's as a line of their own, so an overlong line is split, not dropped.
  EXPECT_EQ(q.get_line(line), 5999);
  EXPECT_EQ(line.length(), 5999);
  EXPECT_TRUE(test_log_has("Warning in tesk_socket_data_queue::get_line(), dest buffer full.", 4, 2));
  EXPECT_EQ(q.get_line(line), 7000 - 5999);
  EXPECT_EQ(q.get_line(line), 4);
  EXPECT_STREQ(line.text(), "next");
}

// The copy spans buffers and leaves the stored bytes in place. An empty queue clears the
// destination and returns 1. A zero byte gives 0 with a warning, and so does text that fills the
// 5999-character destination, even at exactly 5999 characters.
TEST(DataQueue, CopyTextWithoutRemove)
{
  tesk_socket_data_queue q;
  tesk_fixed_string text("stale");
  EXPECT_EQ(q.copy_text_without_remove(text), 1);
  EXPECT_STREQ(text.text(), "");

  std::string body(B + 10, 'k');
  q.put_string(body.c_str());
  EXPECT_EQ(q.copy_text_without_remove(text), 1);
  EXPECT_EQ(std::string(text.text()), body);
  EXPECT_EQ(q.get_stored_bytes(), B + 10); // nothing removed

  test_log_clear();
  q.put_byte(0);
  EXPECT_EQ(q.copy_text_without_remove(text), 0);
  EXPECT_TRUE(test_log_has("Warning in tesk_socket_data_queue::copy_text_without_remove(), bailing on data zero.", 4, 2));

  tesk_socket_data_queue big;
  std::string huge(5999, 'h');
  big.put_string(huge.c_str());
  test_log_clear();
  EXPECT_EQ(big.copy_text_without_remove(text), 0);
  EXPECT_EQ(text.length(), 5999);
  EXPECT_TRUE(test_log_has("Warning in tesk_socket_data_queue::copy_text_without_remove(), dest buffer full.", 4, 2));

  // A single buffer that has been read out.
  tesk_socket_data_queue read_out;
  read_out.put_string("ab");
  char two[2];
  read_out.read_block(two, 2);
  // Unlike a queue with no buffer, which returned 1, a single buffer read to its end gives 0.
  EXPECT_EQ(read_out.copy_text_without_remove(text), 0);
}

// Peeking and counting read across buffer boundaries and past bytes already
// taken, and remove nothing.
TEST(DataQueue, PeekAndHoldWithoutRemove)
{
  tesk_socket_data_queue q;
  EXPECT_EQ(q.peek_byte(0), -1);
  std::vector<unsigned char> bytes = pattern(2 * B + 5, 3);
  q.put_data(bytes.data(), (int)bytes.size());
  // Taking B-2 bytes leaves 2 unread in the head buffer. Offset 2 is then the first byte of the
  // second buffer, and stored-1 (that is, B+6) is the last byte of the third.
  unsigned char taken[B - 2];
  ASSERT_EQ(q.read_block(taken, B - 2), B - 2);
  int stored = q.get_stored_bytes();
  for (int offset : {0, 1, 2, B, stored - 1})
    EXPECT_EQ(q.peek_byte(offset), bytes[(size_t)(B - 2 + offset)]) << offset;
  EXPECT_EQ(q.peek_byte(stored), -1);
  EXPECT_EQ(q.peek_byte(-1), -1);
  EXPECT_EQ(q.get_stored_bytes(), stored);
  // holds(n) is true when at least n unread bytes are stored, so holds(0) is true even on an empty
  // queue.
  for (int n : {0, 1, B, stored})
    EXPECT_TRUE(q.holds(n)) << n;
  EXPECT_FALSE(q.holds(stored + 1));
  EXPECT_TRUE(tesk_socket_data_queue().holds(0));
  EXPECT_FALSE(tesk_socket_data_queue().holds(1));
}

// A remaining space of -1 means no limit, and init(2) caps the queue at two buffers. put_data
// stores the 2*B bytes that fit, sets overflow_flag and drops the other 5. Reading one buffer out
// clears the flag and makes room for one more buffer.
TEST(DataQueue, LimitOverflowAndRemainingSpace)
{
  tesk_socket_data_queue q;
  EXPECT_EQ(q.get_remaining_space(), -1);
  q.init(2);
  EXPECT_EQ(q.get_remaining_space(), 2 * B);
  std::vector<unsigned char> bytes = pattern(2 * B + 5);
  EXPECT_EQ(q.put_data(bytes.data(), (int)bytes.size()), 2 * B);
  EXPECT_EQ(q.overflow_flag, 1);
  EXPECT_EQ(q.get_remaining_space(), 0);
  EXPECT_EQ(q.put_byte(1), 0);

  std::vector<unsigned char> out((size_t)B);
  EXPECT_EQ(q.read_block(out.data(), B), B); // frees a buffer: the flag clears
  EXPECT_EQ(q.overflow_flag, 0);
  EXPECT_EQ(q.get_remaining_space(), B);
  EXPECT_EQ(q.put_byte(1), 1);
  // The buffer read out was released, so the new byte takes a fresh buffer and the count is back
  // to 2.
  EXPECT_EQ(q.buffer_count, 2);
}

TEST(DataQueue, ClearAndReleaseReturnEveryBuffer)
{
  tesk_socket_data_queue q;
  std::vector<unsigned char> bytes = pattern(3 * B);
  q.put_data(bytes.data(), (int)bytes.size());
  int before = tesk_socket_data_queue_free_count();
  // All three buffers go back to the free list. The later put takes one out again, and
  // release_buffers returns it, which brings the count back to before+3.
  q.clear();
  EXPECT_EQ(tesk_socket_data_queue_free_count(), before + 3);
  EXPECT_EQ(q.head, nullptr);
  EXPECT_EQ(q.buffer_count, 0);
  EXPECT_TRUE(q.is_empty());
  q.put_string("again");
  EXPECT_EQ(q.get_stored_bytes(), 5);
  q.release_buffers();
  q.release_buffers(); // harmless
  EXPECT_EQ(tesk_socket_data_queue_free_count(), before + 3);
}

// Queues on two threads share the free list.
TEST(DataQueue, FreeListSharedAcrossThreads)
{
  // Each round takes four buffers (3*B+round bytes, with round below B) from the shared free list
  // and returns them. A buffer handed to both threads at once would corrupt the bytes. The lambda
  // returns a flag that the main thread checks after the join.
  auto work = [](int seed) {
    for (int round = 0; round < 200; round++) {
      tesk_socket_data_queue q;
      std::vector<unsigned char> in = pattern(3 * B + round, seed + round);
      q.put_data(in.data(), (int)in.size());
      std::vector<unsigned char> out(in.size());
      int got = q.read_block(out.data(), (int)out.size());
      if (got != (int)in.size() || out != in)
        return false;
    }
    return true;
  };
  bool a = false, b = false;
  std::thread t1([&] { a = work(1); });
  std::thread t2([&] { b = work(2); });
  t1.join();
  t2.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
}
