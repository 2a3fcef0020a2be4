// The game session's 10000-byte outgoing buffer: one packet per flush, the
// exact fill, overflow of raw data and text, and lines that do not fit
// beside what is queued (sent first, never cut and merged with the next).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet_buffer.h"
#include "process_values.h"
#include "remote_server.h"
#include "session_test_support.h"

using session_test::count_of;
using session_test::debug_log_of;

namespace {

const char *text_full = "Error in remote_server::write_text() - not enough space in outgoing buffer?\n";
const char *raw_full = "Error in remote_server::write_raw_data() - not enough space in outgoing buffer?\n";

// A session whose packets are kept instead of sent.
struct capturing_session : remote_server {
  std::vector<std::pair<int, std::string>> packets;
  void queue_packet(tesk_socket_packet_buffer *packet) override
  {
    packets.emplace_back(packet->get_type(),
                         std::string((const char *)packet->payload(), (size_t)packet->payload_length()));
    packet->free_storage();
    packet->release();
  }
  std::string queued() const { return std::string(outgoing, (size_t)used); }
};

TEST(OutgoingBuffer, LinesOfOneTickTravelInOnePacket)
{
  capturing_session s;
  s.write_line("look");
  s.write_line("");
  s.write_line("say hi");
  EXPECT_EQ(s.queued(), "look\n\nsay hi\n");
  s.flush_output();
  ASSERT_EQ(s.packets.size(), 1u);
  EXPECT_EQ(s.packets[0].first, 0x1100);
  EXPECT_EQ(s.packets[0].second, "look\n\nsay hi\n");
  EXPECT_EQ(s.used, 0);
  s.flush_output();  // nothing queued: nothing sent
  EXPECT_EQ(s.packets.size(), 1u);
}

TEST(OutgoingBuffer, WriteTextAndRawDataIgnoreEmptyInput)
{
  capturing_session s;
  s.write_text(nullptr);
  s.write_text("");
  s.write_raw_data(nullptr, 5);
  s.write_raw_data("abc", 0);
  s.write_raw_data("abc", -3);
  EXPECT_EQ(s.used, 0);
  s.write_raw_data("a\0b", 3);
  EXPECT_EQ(s.queued(), std::string("a\0b", 3));
}

TEST(OutgoingBuffer, ExactFillIsCopiedWhole)
{
  capturing_session s;
  std::string line(9999, 'x');
  // 9999 bytes and "\n" fill it exactly; the write that reaches the limit is reported.
  std::string log = debug_log_of([&] { s.write_line(line.c_str()); });
  EXPECT_EQ(log, text_full);
  EXPECT_EQ(s.used, 10000);
  s.flush_output();
  ASSERT_EQ(s.packets.size(), 1u);
  EXPECT_EQ(s.packets[0].second, line + "\n");
}

TEST(OutgoingBuffer, TextBeyondTheLimitIsDropped)
{
  capturing_session s;
  std::string a(6000, 'a'), b(6000, 'b');
  std::string log = debug_log_of([&] {
    s.write_text(a.c_str());
    s.write_text(b.c_str());
  });
  EXPECT_EQ(log, text_full);
  EXPECT_EQ(s.used, 10000);
  EXPECT_EQ(s.queued(), a + std::string(4000, 'b'));
  log = debug_log_of([&] { s.write_raw_data("zz", 2); });  // full: nothing more
  EXPECT_EQ(log, raw_full);
  EXPECT_EQ(s.used, 10000);
  s.flush_output();
  ASSERT_EQ(s.packets.size(), 1u);
  EXPECT_EQ(s.packets[0].second.size(), 10000u);
}

TEST(OutgoingBuffer, RawDataIsCutToTheFreeSpace)
{
  capturing_session s;
  std::string a(9990, 'a');
  s.write_raw_data(a.data(), (int)a.size());
  std::string b(20, 'b');
  s.write_raw_data(b.data(), (int)b.size());
  EXPECT_EQ(s.used, 10000);
  EXPECT_EQ(s.queued(), a + std::string(10, 'b'));
}

TEST(OutgoingBuffer, LineThatDoesNotFitSendsTheQueuedLinesFirst)
{
  capturing_session s;
  std::string first(6000, 'f'), second(5000, 's');
  std::string log = debug_log_of([&] {
    s.write_line(first.c_str());
    s.write_line(second.c_str());
  });
  EXPECT_EQ(log, "");  // nothing was cut
  // The first line left in a packet of its own; the second waits whole.
  ASSERT_EQ(s.packets.size(), 1u);
  EXPECT_EQ(s.packets[0].second, first + "\n");
  EXPECT_EQ(s.queued(), second + "\n");
  s.write_line("north");
  s.flush_output();
  ASSERT_EQ(s.packets.size(), 2u);
  EXPECT_EQ(s.packets[1].second, second + "\nnorth\n");
}

TEST(OutgoingBuffer, LineThatJustFitsStaysInTheSamePacket)
{
  capturing_session s;
  s.write_line("abc");  // 4 bytes
  std::string rest(9995, 'r');  // 9995 + "\n" = the free 9996 bytes
  s.write_line(rest.c_str());
  EXPECT_TRUE(s.packets.empty());
  EXPECT_EQ(s.used, 10000);
  s.write_line("x");  // no room at all now: the full buffer goes first
  ASSERT_EQ(s.packets.size(), 1u);
  EXPECT_EQ(s.packets[0].second, "abc\n" + rest + "\n");
  EXPECT_EQ(s.queued(), "x\n");
}

TEST(OutgoingBuffer, LineLongerThanTheBufferStillEndsTheLine)
{
  capturing_session s;
  s.write_line("before");
  std::string huge(12000, 'h');
  std::string log = debug_log_of([&] { s.write_line(huge.c_str()); });
  EXPECT_EQ(count_of(log, text_full), 1);
  s.write_line("after");
  s.flush_output();
  ASSERT_EQ(s.packets.size(), 3u);
  EXPECT_EQ(s.packets[0].second, "before\n");
  EXPECT_EQ(s.packets[1].second, std::string(9999, 'h') + "\n");
  EXPECT_EQ(s.packets[2].second, "after\n");
}

TEST(OutgoingBuffer, NullLineIsAnEmptyLine)
{
  capturing_session s;
  s.write_line(nullptr);
  EXPECT_EQ(s.queued(), "\n");
}

TEST(OutgoingBuffer, NotConnectedDropsThePacket)
{
  remote_server s;  // the real queue: no connection, so the packet is released unsent
  s.write_line("quit");
  s.flush_output();
  EXPECT_EQ(s.used, 0);
}

}  // namespace
