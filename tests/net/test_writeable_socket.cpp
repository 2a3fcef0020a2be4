// The writeable socket on its own: connecting and its failures, reads and
// writes over a plain loopback connection (partial writes resume where they
// stopped), delayed and immediate closes, and the state texts.
#include "writeable_socket.h"

#include "login_test_world.h"
#include "pending_connect.h"
#include "socket_buffer.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <deque>
#include <memory>
#include <netinet/tcp.h>
#include <unistd.h>

namespace {

struct plain_socket : tesk_server_socket_writeable {
  std::deque<tesk_socket_buffer *> outgoing;
  std::string received;
  std::vector<std::string> events;

  explicit plain_socket(int want_ssl = 0) : tesk_server_socket_writeable(0, want_ssl) {}
  ~plain_socket() override
  {
    for (auto *b : outgoing)
      b->release();
  }
  const char *get_name() override { return "plain"; }
  const char *get_type_name() override { return "test"; }
  void process_input() override {}
  void tick_one_second() override {}
  void report_connection_closed(const char *reason) override
  {
    events.push_back(std::string("closed ") + (reason ? reason : "(none)"));
    do_delayed_close();
  }
  void report_transport_failed(const char *reason) override
  {
    events.push_back(std::string("failed ") + (reason ? reason : "(none)"));
    do_transport_failed_close();
  }
  void start_connection_success() override { events.push_back("connected"); }
  void start_connection_failed(const char *reason) override { events.push_back(std::string("start failed ") + reason); }
  const char *get_pending_error() override { return nullptr; }
  tesk_socket_buffer *get_outgoing_frame() override
  {
    if (outgoing.empty())
      return nullptr;
    tesk_socket_buffer *b = outgoing.front();
    outgoing.pop_front();
    return b;
  }
  void read_data() override
  {
    char buf[4096];
    int n = read_fd_raw(buf, sizeof buf);
    if (n > 0)
      received.append(buf, (size_t)n);
  }
  void queue(const std::string &bytes)
  {
    tesk_socket_buffer *b = tesk_socket_buffer::allocate();
    b->next = nullptr;
    b->written = 0;
    b->length = (int16_t)bytes.size();
    memcpy(b->data, bytes.data(), bytes.size());
    outgoing.push_back(b);
  }
};

// A raw listening socket on 127.0.0.1 that the test accepts from by hand.
struct raw_listener {
  int fd = -1, port = 0;
  raw_listener()
  {
    sockaddr_in a;
    fd = loopback_listener(4, &a, 4096);
    port = ntohs(a.sin_port);
  }
  int accept_one() { return accept(fd, nullptr, nullptr); }
  ~raw_listener() { close(fd); }
};

class WriteableSocket : public ::testing::Test {
 protected:
  void SetUp() override
  {
    test_log_clear();
    ASSERT_EQ(init_ssl(), 1);
  }
  void TearDown() override { login_test::close_world(); }
};

TEST_F(WriteableSocket, StateNames)
{
  EXPECT_STREQ(tesk_socket_state_name(0), "(not connected)");
  EXPECT_STREQ(tesk_socket_state_name(1), "(attempting connection)");
  EXPECT_STREQ(tesk_socket_state_name(3), "(ssl connecting)");
  EXPECT_STREQ(tesk_socket_state_name(4), "(ssl accepting)");
  EXPECT_STREQ(tesk_socket_state_name(9), "(connected)");
  EXPECT_STREQ(tesk_socket_state_name(5), "(unknown or bogus state)");
}

TEST_F(WriteableSocket, ReadOnUnconnectedSocketIsLogged)
{
  plain_socket s;
  s.read_fd();
  EXPECT_TRUE(test_log_has("Error in read_fd(), read on unconnected socket?  Socket state 0.", 2, 51));
}

TEST_F(WriteableSocket, StartFailures)
{
  plain_socket bad_port;
  EXPECT_EQ(bad_port.start_connection("127.0.0.1", 0), -1);
  EXPECT_TRUE(test_log_has("Invalid port number passed in to start_connection()", 2, 51));
}

TEST_F(WriteableSocket, TlsFlagsAndCapabilityChanges)
{
  plain_socket s(1);
  EXPECT_NE(s.flags & TESK_SOCKET_FLAG_WRITEABLE, 0);
  s.make_ssl_capable();
  EXPECT_TRUE(test_log_has("Error in tesk_server_socket_writeable::make_ssl_capable(), socket already SSL enabled."));
  EXPECT_EQ(s.ssl, nullptr); // made when the handshake starts
  s.remove_ssl_capable();
  EXPECT_EQ(s.ssl, nullptr);
  EXPECT_EQ(s.ssl_wanted, 0);
}

// A connect that has finished, accepted or refused, is judged by how it ended
// even when the first check comes after the deadline (the loop came back
// late): never "connection start timed out".
TEST_F(WriteableSocket, FinishedConnectCheckedAfterItsDeadlineIsJudgedByItsEnd)
{
  struct row {
    bool listening;
    const char *event;
  };
  const row rows[] = {
      {true, "connected"},
      {false, "start failed connection refused"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.event);
    test_log_clear();
    auto listener = std::make_unique<raw_listener>();
    int port = listener->port;
    if (!r.listening)
      listener.reset();
    plain_socket s;
    ASSERT_GE(s.start_connection("127.0.0.1", port), 0); // 0: refused at once
    ASSERT_EQ(s.state, tesk_server_socket_writeable::state_connecting);
    // The handshake ends (the socket turns writable) before the first check...
    ASSERT_TRUE(wait_for_event(s.descriptor.fd, POLLOUT));
    // ...which comes after the deadline.
    s.connect_deadline = (int)tesk_socket_now() - 1;
    s.check_connection();
    EXPECT_EQ(s.events, std::vector<std::string>{r.event});
  }
}

// A connect still in progress fails on its deadline, and not before it. The
// listener's accept queue is full, so the kernel drops the SYN and the
// connect stays pending.
TEST_F(WriteableSocket, PendingConnectPastItsDeadlineTimesOut)
{
  full_backlog_listener l;
  ASSERT_TRUE(l.full());

  plain_socket s;
  ASSERT_EQ(s.start_connection("127.0.0.1", l.port), 1);
  ASSERT_EQ(s.state, tesk_server_socket_writeable::state_connecting);
  ASSERT_EQ(tcp_info_of(s.descriptor.fd).tcpi_state, TCP_SYN_SENT);
  s.check_connection();
  EXPECT_TRUE(s.events.empty());
  EXPECT_EQ(s.state, tesk_server_socket_writeable::state_connecting);

  s.connect_deadline = (int)tesk_socket_now() - 1;
  s.check_connection();
  EXPECT_EQ(s.events, std::vector<std::string>{"start failed connection start timed out"});
}

TEST_F(WriteableSocket, PartialWritesResumeBeforeNewBuffers)
{
  raw_listener l;
  auto *s = new plain_socket;
  ASSERT_EQ(s->start_connection("127.0.0.1", l.port), 1);
  int peer = l.accept_one();
  ASSERT_GE(peer, 0);
  int small = 4096;
  setsockopt(s->descriptor.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  tesk_server_socket::add_to_world(s);
  ASSERT_TRUE(login_test::drive([&] { return s->state == tesk_server_socket_writeable::state_connected; }));

  std::string expected;
  for (int i = 0; i < 20; i++) {
    std::string block(15000, (char)('a' + i % 26));
    expected += block;
    s->queue(block);
  }
  // The peer does not read yet: some buffer is left partly written.
  for (int i = 0; i < 50; i++)
    tesk_server_socket::write_sockets();
  EXPECT_NE(s->held_buffer, nullptr);

  std::string got;
  char buf[65536];
  // Until everything has arrived, or 15 s (room for a loaded machine) pass.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (got.size() < expected.size() && std::chrono::steady_clock::now() < until) {
    tesk_server_socket::write_sockets();
    ssize_t n = recv(peer, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0)
      got.append(buf, (size_t)n);
    else
      usleep(1000);
  }
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_EQ(got, expected);

  // Reading, then the peer's close is a transport failure.
  ASSERT_EQ(send(peer, "hello", 5, 0), 5);
  ASSERT_TRUE(login_test::drive([&] { return s->received == "hello"; }));
  close(peer);
  ASSERT_TRUE(login_test::drive([&] { return !s->events.empty() && s->events.back() == "failed read fail"; }));
  EXPECT_NE(s->close_time, 0);
}

TEST_F(WriteableSocket, DelayedCloseDrainsThenCloses)
{
  raw_listener l;
  auto *s = new plain_socket;
  ASSERT_EQ(s->start_connection("127.0.0.1", l.port), 1);
  int peer = l.accept_one();
  tesk_server_socket::add_to_world(s);
  ASSERT_TRUE(login_test::drive([&] { return s->state == tesk_server_socket_writeable::state_connected; }));
  s->queue("last words");
  s->close_delayed("bye");
  EXPECT_EQ(s->events.back(), "closed bye");
  EXPECT_EQ(s->state, tesk_server_socket_writeable::state_not_connected);
  EXPECT_GT(s->close_time, tesk_socket_now());
  // The write pass still sends the queued bytes, then the socket closes and
  // the following read pass destroys it.
  ASSERT_TRUE(login_test::drive([&] { return tesk_server_socket::first_socket() == nullptr; }));
  char buf[64];
  ssize_t n = recv(peer, buf, sizeof buf, 0);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(std::string(buf, 10), "last words");
  EXPECT_EQ(recv(peer, buf, sizeof buf, 0), 0);
  close(peer);
}

TEST_F(WriteableSocket, RecursiveCloseNotificationsAreIgnored)
{
  struct recursive : plain_socket {
    void report_connection_closed(const char *reason) override
    {
      events.push_back(std::string("closed ") + reason);
      close_delayed("again");
      transport_failed("again");
      do_delayed_close();
    }
  } s;
  s.close_delayed("first");
  EXPECT_EQ(s.events, std::vector<std::string>{"closed first"});
}

} // namespace
