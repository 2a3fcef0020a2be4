// Socket world passes with test sockets over socketpairs and loopback TCP:
// reading, commands, ticks, writing, close times, the destruct chain and
// the reference-count rule.
#include "data_queue.h"
#include "pending_connect.h"
#include "server_main.h"
#include "socket_buffer.h"
#include "socket_world.h"
#include "test_hooks.h"
#include "tls_test_context.h"
#include "writeable_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <chrono>
#include <poll.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Returns one list that every test shares. Destructors append their names to it in the order they
// run, and SetUp clears it, so was_destroyed sees only the deletions of the current test.
std::vector<std::string> &destroyed()
{
  static std::vector<std::string> names;
  return names;
}

// A connected writeable socket over one end of a socket pair; the test
// holds the other end as the peer.
class test_socket : public tesk_server_socket_writeable {
 public:
  // Recorded into destroyed() by the destructor and returned by get_name.
  std::string name;
  // The test's end of the connection. The destructor closes it when it is not negative, so a test
  // that closes it by hand must set it to -1 first.
  int peer = -1;
  // Each counter is raised by one override, so a test can tell which passes reached this socket
  // and how often.
  int reads = 0, commands = 0, ticks = 0, closes = 0, failures = 0;
  // received collects what read_data got, in order. last_reason holds the reason given to the
  // latest close or failure, or an empty string when the reason was null.
  std::string received, last_reason;
  // Bytes waiting for the peer, taken out by get_outgoing_frame when the write pass asks for a
  // frame.
  tesk_socket_data_queue out;
  test_socket *closes_on_read = nullptr; // closes this socket from read_data

  // With fd below zero the constructor makes its own socket pair and keeps the second end as the
  // peer. Otherwise the caller passes the descriptors, as the loopback tests do, and peer stays -1
  // if none is given.
  explicit test_socket(const std::string &n, int fd = -1, int peer_fd = -1)
      : tesk_server_socket_writeable(4000, 0), name(n), peer(peer_fd)
  {
    if (fd < 0) {
      int pair[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
      fd = pair[0];
      peer = pair[1];
    }
    descriptor.fd = fd;
    // Both ends are non-blocking, so reading an empty end returns at once and peer_receive gives
    // an empty string instead of stalling the test.
    descriptor.set_nonblocking();
    fcntl(peer, F_SETFL, fcntl(peer, F_GETFL) | O_NONBLOCK);
    // The socket starts out connected, so every pass treats it as a live connection without any
    // connect step.
    state = state_connected;
    // This address text shows up in the trace line that TraceAndErrorLines checks, followed by the
    // number passed to the base constructor.
    snprintf(peer_address_text, sizeof(peer_address_text), "127.0.0.1");
  }
  // The name is recorded first, so a test can check whether, and in which pass, the world deleted
  // the object.
  ~test_socket() override
  {
    destroyed().push_back(name);
    if (peer >= 0)
      ::close(peer);
  }

  const char *get_name() override { return name.c_str(); }
  const char *get_type_name() override { return "test socket"; }
  void process_input() override { commands++; }
  void tick_one_second() override { ticks++; }
  // Counts the close and passes on to do_delayed_close. DelayedCloseKeepsWritingButNotReading
  // expects close_delayed to come here and set a close time 9 to 10 seconds ahead.
  void report_connection_closed(const char *reason) override
  {
    closes++;
    last_reason = reason ? reason : "";
    do_delayed_close();
  }
  // Ends in do_transport_failed_close. The tests then expect a close time that has already been
  // reached, so the next read pass deletes the socket.
  void report_transport_failed(const char *reason) override
  {
    failures++;
    last_reason = reason ? reason : "";
    do_transport_failed_close();
  }
  // A connect that could not start is handled like a transport failure.
  // PendingConnectTimesOutInCommandPass expects its reason here.
  void start_connection_failed(const char *reason) override
  {
    failures++;
    last_reason = reason ? reason : "";
    do_transport_failed_close();
  }
  const char *get_pending_error() override { return nullptr; }
  // Returns null when nothing is queued, which tells the write pass there is nothing to send.
  // Otherwise a fresh buffer is reset and filled from out, and the first test expects out to be
  // empty after the write pass.
  tesk_socket_buffer *get_outgoing_frame() override
  {
    if (out.is_empty())
      return nullptr;
    tesk_socket_buffer *b = tesk_socket_buffer::allocate();
    b->next = nullptr;
    b->length = 0;
    b->written = 0;
    b->fill_from_queue(out);
    return b;
  }
  // The TLS test lowers this to 10 so that one read takes only part of what is available, and
  // later passes must fetch the rest.
  int read_size = 4096; // bytes taken per read
  // Counts every call, even one that returns zero or fails. Only a positive byte count is appended
  // to received.
  void read_data() override
  {
    reads++;
    char buffer[4096];
    int n = read_fd_raw(buffer, read_size);
    if (n > 0)
      received.append(buffer, (size_t)n);
    // Setting another socket's close time to now in the middle of a read pass lets
    // SocketClosedEarlierInReadPassIsNotRead check that the same pass skips that socket.
    if (closes_on_read)
      closes_on_read->close_time = tesk_socket_now();
  }

  // Writes the whole text in one call and fails the test if fewer bytes go out.
  void peer_send(const std::string &text) { ASSERT_EQ(::write(peer, text.data(), text.size()), (ssize_t)text.size()); }
  // Makes one non-blocking read of at most 64 KiB. The result is empty when nothing has arrived
  // yet.
  std::string peer_receive()
  {
    char buffer[65536];
    ssize_t n = ::read(peer, buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, (size_t)n) : std::string();
  }
};

// A plain world socket of the second kind (flag 0x01).
class listening_socket : public tesk_server_socket {
 public:
  // Counts read_fd calls. The read pass serves this kind through read_fd, not read_data.
  int reads = 0;
  // The listening flag puts this socket in the listening iterators and in as_listening, and keeps
  // it out of the writeable ones, as IteratorsAndKinds checks.
  listening_socket() { flags |= TESK_SOCKET_FLAG_LISTENING; }
  ~listening_socket() override { destroyed().push_back("listening"); }
  const char *get_name() override { return "listener"; }
  const char *get_type_name() override { return "listening socket"; }
  void read_fd() override { reads++; }
};

// Waits (at most 15 s, room for a loaded machine) until events are there on fd.
bool wait_for_fd(int fd, short events)
{
  // poll may report error or hangup bits that were not asked for. Requiring one of the asked bits
  // makes such a return count as false.
  struct pollfd p = {fd, events, 0};
  return poll(&p, 1, 15000) == 1 && (p.revents & events) != 0;
}

// Walks the world list from first_socket through the next links. A socket that was never added, or
// was unlinked to be destroyed, is not found.
bool in_world(tesk_server_socket *s)
{
  for (tesk_server_socket *w = tesk_server_socket::first_socket(); w; w = w->next)
    if (w == s)
      return true;
  return false;
}

bool was_destroyed(const std::string &name)
{
  for (const std::string &n : destroyed())
    if (n == name)
      return true;
  return false;
}

class SocketWorld : public ::testing::Test {
 protected:
  void SetUp() override
  {
    destroyed().clear();
    test_log_clear();
  }
  void TearDown() override
  {
    // The reference count is forced to zero before destruct, so a socket a test still holds is
    // deleted rather than left queued. The loop ends once the world is empty.
    while (tesk_server_socket *s = tesk_server_socket::first_socket()) {
      s->reference_count = 0;
      tesk_server_socket::destruct(s);
    }
    // Sockets that are queued for destruction and already out of the world are only reached by
    // running the chain.
    tesk_server_socket::run_destruct_chain();
    // Trace output is turned off again so that a test which enabled it does not write into later
    // tests' logs.
    tesk_socket_debug_on = 0;
    // A socket deleted outside the world logs this text. The test that does it on purpose clears
    // the log afterwards.
    EXPECT_FALSE(test_log_contains("CRITICAL ERROR"));
  }
};

} // namespace

// With no sockets, no pass has anything to select on. The test expects no log entries and a select
// over zero descriptors to return 0.
TEST_F(SocketWorld, EmptyWorldPassesDoNothing)
{
  tesk_server_socket::read_sockets();
  tesk_server_socket::run_commands();
  tesk_server_socket::tick_sockets();
  tesk_server_socket::write_sockets();
  EXPECT_EQ(tesk_server_socket::first_socket(), nullptr);
  EXPECT_TRUE(test_log_entries().empty());
  EXPECT_EQ(tesk_server_select(0, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(SocketWorld, ReadCommandTickAndWritePasses)
{
  // add_to_world puts a socket at the front and add_to_worldend at the back, so the order is a,
  // then b.
  test_socket *a = new test_socket("a");
  test_socket *b = new test_socket("b");
  tesk_server_socket::add_to_world(a);
  tesk_server_socket::add_to_worldend(b);
  EXPECT_EQ(tesk_server_socket::first_socket(), a);
  EXPECT_EQ(a->next, b);

  a->peer_send("hello");
  tesk_server_socket::read_sockets();
  EXPECT_EQ(a->reads, 1);
  EXPECT_EQ(a->received, "hello");
  // Only a's peer sent bytes, so only a is reported readable.
  EXPECT_EQ(b->reads, 0); // nothing to read

  // Commands and ticks reach every writeable socket, whether or not it read anything.
  tesk_server_socket::run_commands();
  EXPECT_EQ(a->commands, 1);
  EXPECT_EQ(b->commands, 1);
  tesk_server_socket::tick_sockets();
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(b->ticks, 1);

  b->out.put_string("to the peer");
  tesk_server_socket::write_sockets();
  EXPECT_EQ(b->peer_receive(), "to the peer");
  EXPECT_TRUE(b->out.is_empty());
}

TEST_F(SocketWorld, CloseNowDuringWritePassDestroysInNextReadPass)
{
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a);
  // Queued bytes make the write pass try to write, so it meets the closed peer.
  a->out.put_string("lost");
  ::close(a->peer); // the write fails: transport failure, close time now
  // Set to -1 so the destructor does not close this number a second time.
  a->peer = -1;
  tesk_server_socket::write_sockets();
  EXPECT_EQ(a->failures, 1);
  EXPECT_EQ(a->last_reason, "write failed");
  EXPECT_NE(a->close_time, 0);
  // The write pass only marks the socket. Unlinking and deletion wait for the next read pass.
  EXPECT_TRUE(in_world(a)); // not by the write pass
  EXPECT_FALSE(was_destroyed("a"));

  tesk_server_socket::read_sockets();
  EXPECT_TRUE(was_destroyed("a"));
  EXPECT_EQ(tesk_server_socket::first_socket(), nullptr);
}

TEST_F(SocketWorld, DelayedCloseKeepsWritingButNotReading)
{
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a);
  // The bounds allow for the clock to tick between the call and the check. A close time of T+10
  // set at second T still passes if the check runs at T+1.
  a->close_delayed("bye");
  EXPECT_EQ(a->closes, 1);
  EXPECT_GE(a->close_time, tesk_socket_now() + 9);
  EXPECT_LE(a->close_time, tesk_socket_now() + 10);

  a->peer_send("ignored");
  a->out.put_string("draining");
  // A socket whose close is delayed is no longer read, so the peer's bytes stay unread and reads
  // stays 0.
  tesk_server_socket::read_sockets();
  EXPECT_EQ(a->reads, 0);
  EXPECT_TRUE(in_world(a));
  // Writing goes on during a delayed close, so the queued text still reaches the peer.
  tesk_server_socket::write_sockets();
  EXPECT_EQ(a->peer_receive(), "draining");
  tesk_server_socket::read_sockets();
  EXPECT_EQ(a->reads, 0);
  EXPECT_TRUE(in_world(a));

  // Nothing left to write: the close time becomes now, and the next read
  // pass destroys the socket.
  tesk_server_socket::write_sockets();
  EXPECT_LE(a->close_time, tesk_socket_now());
  tesk_server_socket::read_sockets();
  EXPECT_TRUE(was_destroyed("a"));
}

TEST_F(SocketWorld, SocketClosedEarlierInReadPassIsNotRead)
{
  // b is added first and a second, so a is at the front and is read first.
  test_socket *b = new test_socket("b");
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(b);
  tesk_server_socket::add_to_world(a); // a is read first
  a->closes_on_read = b;
  a->peer_send("x");
  b->peer_send("y");
  tesk_server_socket::read_sockets();
  EXPECT_EQ(a->reads, 1);
  // b had bytes waiting, but a's read set b's close time to now earlier in the same pass, so b was
  // skipped. Its deletion waits for the next read pass.
  EXPECT_EQ(b->reads, 0);
  EXPECT_TRUE(in_world(b));
  a->closes_on_read = nullptr;
  tesk_server_socket::read_sockets();
  EXPECT_TRUE(was_destroyed("b"));
  EXPECT_FALSE(was_destroyed("a"));
}

TEST_F(SocketWorld, ReferenceCountPostponesDestructionToWritePass)
{
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a);
  // With a reference held, the read pass unlinks and queues the socket but does not delete it.
  a->reference_count = 1;
  a->close_time = tesk_socket_now();
  tesk_server_socket::read_sockets();
  EXPECT_FALSE(in_world(a));
  EXPECT_TRUE(tesk_server_socket::is_queued_for_destruction(a));
  EXPECT_FALSE(was_destroyed("a"));

  // The write pass runs the destruct chain, yet a queued socket stays alive while its count is
  // above zero.
  tesk_server_socket::write_sockets();
  EXPECT_TRUE(tesk_server_socket::is_queued_for_destruction(a));
  EXPECT_FALSE(was_destroyed("a"));

  // Dropping the count to zero does not delete at once. The deletion comes in the next write pass.
  tesk_server_socket::decrement_reference_count(a);
  EXPECT_FALSE(was_destroyed("a"));
  tesk_server_socket::write_sockets();
  EXPECT_TRUE(was_destroyed("a"));
  EXPECT_FALSE(test_log_contains("Error"));
}

TEST_F(SocketWorld, NegativeReferenceCountIsReported)
{
  test_socket *a = new test_socket("a");
  // The count is set before the socket is added, so the destruct below only queues it.
  a->reference_count = 1;
  tesk_server_socket::add_to_world(a);
  tesk_server_socket::destruct(a);
  EXPECT_TRUE(tesk_server_socket::is_queued_for_destruction(a));
  // Zeroing the count by hand makes the decrement reach -1. Both the decrement and the chain log
  // this, and the chain still deletes the socket.
  a->reference_count = 0;
  tesk_server_socket::decrement_reference_count(a);
  EXPECT_TRUE(test_log_has("Error in tesk_server_socket::decrement_reference_count(), got ref count of -1.", 2, 51));
  tesk_server_socket::run_destruct_chain();
  EXPECT_TRUE(test_log_has("Error in tesk_server_socket::run_destruct_chain(), got ref count of -1.", 2, 51));
  EXPECT_TRUE(was_destroyed("a"));
}

TEST_F(SocketWorld, DestructOfUnknownSocketIsRefused)
{
  test_socket *a = new test_socket("a");
  // A socket that is not in the world is refused with a logged error and left alive. Once added,
  // the same call deletes it.
  tesk_server_socket::destruct(a);
  EXPECT_TRUE(test_log_has("Error in tesk_server_socket::destruct(), temp==NULL?", 2, 51));
  EXPECT_FALSE(was_destroyed("a"));
  tesk_server_socket::add_to_world(a);
  tesk_server_socket::destruct(a);
  EXPECT_TRUE(was_destroyed("a"));
}

// Deleting a world socket behind the world's back is reported, and the
// socket no longer stays linked in the world as a dangling pointer.
TEST_F(SocketWorld, DeleteOutsideWorldIsReportedAndUnlinked)
{
  test_socket *a = new test_socket("a");
  test_socket *b = new test_socket("b");
  tesk_server_socket::add_to_world(a);
  tesk_server_socket::add_to_world(b);
  // Deleting the object directly skips destruct. The test expects this to be reported and a to be
  // unlinked, leaving b as the only socket and the passes still working.
  delete a;
  EXPECT_TRUE(test_log_has("CRITICAL ERROR - SOCKET DESTRUCT OUT OF LOCK.", 2, 51));
  // Clearing the log keeps TearDown's check for this text from failing.
  test_log_clear();
  EXPECT_EQ(tesk_server_socket::first_socket(), b);
  EXPECT_EQ(b->next, nullptr);
  b->peer_send("z");
  tesk_server_socket::read_sockets();
  tesk_server_socket::write_sockets();
  EXPECT_EQ(b->received, "z");
}

TEST_F(SocketWorld, ExceptionBitsSkipReadAndFailWrite)
{
  // Loopback TCP: urgent data from the peer raises the exception condition.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 so bind picks a free one, and getsockname reads it back for the connect.
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, (struct sockaddr *)&address, sizeof(address)), 0);
  socklen_t len = sizeof(address);
  getsockname(listener, (struct sockaddr *)&address, &len);
  ASSERT_EQ(listen(listener, 1), 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, (struct sockaddr *)&address, sizeof(address)), 0);
  int server = accept(listener, nullptr, nullptr);
  ASSERT_GE(server, 0);
  close(listener);

  // The accepted end joins the world and the client end becomes the peer, which the destructor
  // closes.
  test_socket *a = new test_socket("a", server, client);
  tesk_server_socket::add_to_world(a);
  // The out-of-band byte raises the exception condition on server. Waiting for POLLPRI makes sure
  // it has arrived before the passes select.
  ASSERT_EQ(send(client, "!", 1, MSG_OOB), 1);
  ASSERT_TRUE(wait_for_fd(server, POLLPRI));
  tesk_server_socket::read_sockets();
  // With the exception bit set, the read pass does not read the socket.
  EXPECT_EQ(a->reads, 0);
  tesk_server_socket::write_sockets();
  // The write pass turns the exception into a transport failure with this reason, and the next
  // read pass deletes the socket.
  EXPECT_EQ(a->failures, 1);
  EXPECT_EQ(a->last_reason, "write select exception");
  tesk_server_socket::read_sockets();
  EXPECT_TRUE(was_destroyed("a"));
}

// The command pass checks a connect in progress: one that is still in
// progress (to a listener whose accept queue is full) past its deadline fails.
TEST_F(SocketWorld, PendingConnectTimesOutInCommandPass)
{
  full_backlog_listener listener;
  ASSERT_TRUE(listener.full());
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_EQ(connect(fd, (sockaddr *)&listener.address, sizeof listener.address), -1);
  ASSERT_EQ(errno, EINPROGRESS);
  ASSERT_EQ(tcp_info_of(fd).tcpi_state, TCP_SYN_SENT);
  // Only fd is given, so peer stays -1 and no peer end exists.
  test_socket *a = new test_socket("a", fd);
  a->peer_address = listener.address;
  tesk_server_socket::add_to_world(a);
  // The state is set to connecting after the add. With the deadline one second in the past, the
  // command pass fails the connect instead of calling process_input.
  a->state = tesk_server_socket_writeable::state_connecting;
  a->connect_deadline = (int)tesk_socket_now() - 1;
  tesk_server_socket::run_commands();
  EXPECT_EQ(a->commands, 0);
  EXPECT_EQ(a->failures, 1);
  EXPECT_EQ(a->last_reason, "connection start timed out");
}

// Iterations take the loop time and the sockets close by it, also when the
// iterations are driven without pre-start.
struct timeval loop_clock_now = {1700000000, 0};
// The test moves the loop's time by changing loop_clock_now, which this hook returns.
void loop_clock(struct timeval *now) { *now = loop_clock_now; }

TEST_F(SocketWorld, IterationsWithoutPreStartCloseByTheLoopTime)
{
  // Stops first, so no pre-start from an earlier test is still in force.
  tesk_server_main_stop();  // no pre-start in force
  tesk_server_main_set_clock(loop_clock);
  loop_clock_now.tv_sec = 1700000000;
  tesk_server_main_loop_iteration();
  EXPECT_EQ(tesk_socket_now(), (time_t)1700000000);

  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a);
  // The close time is one second after the loop time. The socket closes only once the loop time
  // reaches it, not by the wall clock.
  a->close_time = 1700000001;  // long past by the wall clock
  tesk_server_main_loop_iteration();
  EXPECT_TRUE(in_world(a));
  loop_clock_now.tv_sec = 1700000001;
  // Moving the loop time forward by one second reaches the close time.
  tesk_server_main_loop_iteration();
  EXPECT_TRUE(was_destroyed("a"));

  // Without the hook and the loop, tesk_socket_now follows the wall clock again. The one second of
  // slack covers a tick between the calls.
  tesk_server_main_set_clock(nullptr);
  tesk_server_main_stop();
  EXPECT_GE(tesk_socket_now(), time(nullptr) - 1) << "the wall clock again once the loop has stopped";
}

TEST_F(SocketWorld, IteratorsAndKinds)
{
  listening_socket *l = new listening_socket();
  test_socket *a = new test_socket("a");
  test_socket *b = new test_socket("b");
  tesk_server_socket::add_to_world(a);
  tesk_server_socket::add_to_world(l);
  // Each add_to_world puts the socket at the front, which gives the order b, l, a.
  tesk_server_socket::add_to_world(b); // b, l, a
  // The writeable iterators step over l.
  EXPECT_EQ(tesk_server_socket::first_writeable_socket(), b);
  EXPECT_EQ(tesk_server_socket::next_writeable_socket(b), a);
  EXPECT_EQ(tesk_server_socket::next_writeable_socket(a), nullptr);
  EXPECT_EQ(tesk_server_socket::first_listening_socket(), l);
  EXPECT_EQ(tesk_server_socket::next_listening_socket(l), nullptr);
  EXPECT_EQ(tesk_server_socket::as_writeable(l), nullptr);
  EXPECT_EQ(tesk_server_socket::as_writeable(a), a);
  EXPECT_EQ(tesk_server_socket::as_listening(a), nullptr);
  EXPECT_EQ(tesk_server_socket::as_listening(l), l);
  // Looks a socket up by its descriptor. An unknown number such as -5 gives null.
  EXPECT_EQ(tesk_server_socket::find_writeable_by_descriptor(a->descriptor.fd), a);
  EXPECT_EQ(tesk_server_socket::find_writeable_by_descriptor(-5), nullptr);

  // The listening kind is read by the read pass but not served by the others.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Gives the listener a descriptor with one readable byte.
  l->descriptor.fd = pair[0];
  ASSERT_EQ(write(pair[1], "k", 1), 1);
  tesk_server_socket::read_sockets();
  EXPECT_EQ(l->reads, 1);
  tesk_server_socket::run_commands();
  // Commands reach only a and b, once each.
  EXPECT_EQ(a->commands + b->commands, 2);
  close(pair[1]);
}

TEST_F(SocketWorld, CloseAllDescriptorsKeepsObjects)
{
  test_socket *a = new test_socket("a");
  test_socket *b = new test_socket("b");
  tesk_server_socket::add_to_world(a);
  tesk_server_socket::add_to_world(b);
  // Empties the world and sets each descriptor to -1 but deletes nothing. destroy_socket then runs
  // each destructor, which brings the count to two.
  tesk_server_socket::close_all_descriptors();
  EXPECT_EQ(tesk_server_socket::first_socket(), nullptr);
  EXPECT_EQ(a->descriptor.fd, -1);
  EXPECT_EQ(b->descriptor.fd, -1);
  EXPECT_TRUE(destroyed().empty());
  tesk_server_socket::destroy_socket(a);
  tesk_server_socket::destroy_socket(b);
  EXPECT_EQ(destroyed().size(), 2u);
}

TEST_F(SocketWorld, DescriptorsBeyondSelectRangeAreNotPolled)
{
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a);
  int real = a->descriptor.fd;
  // A number at or above FD_SETSIZE cannot go into an fd_set, so both passes leave the socket out:
  // nothing is read and the queued byte stays. The real number is put back for TearDown.
  a->descriptor.fd = FD_SETSIZE + 5;
  a->out.put_string("x");
  tesk_server_socket::read_sockets();
  tesk_server_socket::write_sockets();
  EXPECT_EQ(a->reads, 0);
  EXPECT_FALSE(a->out.is_empty());
  a->descriptor.fd = real;
}

TEST_F(SocketWorld, SelectFailureEndsThePass)
{
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a);
  int real = a->descriptor.fd;
  // dup followed by close gives a number that is not open. Select fails on it, each pass logs the
  // failure and then ends.
  int stale = dup(real);
  close(stale); // a descriptor number that is not open
  a->descriptor.fd = stale;
  tesk_server_socket::read_sockets();
  EXPECT_TRUE(test_log_has("Error in select: bad function argument", 2, 51));
  EXPECT_TRUE(test_log_has("Error in read_sockets(), select call failed.", 2, 51));
  tesk_server_socket::write_sockets();
  EXPECT_TRUE(test_log_has("Error in write_sockets(), select call failed.", 2, 51));
  a->descriptor.fd = real;
}

TEST_F(SocketWorld, TraceAndErrorLines)
{
  test_socket *a = new test_socket("a");
  tesk_server_socket::add_to_world(a); // trace off: nothing
  EXPECT_TRUE(test_log_entries().empty());
  tesk_socket_debug_on = 1;
  // The trace line holds the pointer, the name and type, the address text with the constructor's
  // number, and the message.
  socket_debug(a, "hello");
  char expected[200];
  snprintf(expected, sizeof(expected), "SOCKET_DEBUG - (%p) 'a/test socket' [127.0.0.1:4000] hello", (void *)a);
  EXPECT_TRUE(test_log_has(expected, 512, 51));
  // A null socket and a null message still produce a trace line, showing "(null)".
  socket_debug(nullptr, nullptr);
  EXPECT_TRUE(test_log_has("SOCKET_DEBUG - (null)", 512, 51));
  tesk_socket_debug_on = 0;
  // Error lines are written even with tracing off.
  socket_error(nullptr, "bad");
  EXPECT_TRUE(test_log_has("SOCKET_ERROR - bad", 2, 51));
}

// Bytes that TLS has already decrypted are read even though the descriptor
// itself has nothing more to read.
TEST_F(SocketWorld, PendingTlsBytesAreReadWithoutReadableDescriptor)
{
  SSL_CTX *server_ctx = self_signed_server_context();
  SSL_CTX *client_ctx = SSL_CTX_new(TLS_client_method());
  ASSERT_TRUE(server_ctx && client_ctx);

  test_socket *a = new test_socket("a");
  int peer = a->peer;
  SSL *server = SSL_new(server_ctx);
  // The server side of the TLS connection runs on the peer end. The client side sits on the world
  // end, in a->ssl, which is what the world's reads go through.
  SSL_set_fd(server, peer);
  a->ssl = SSL_new(client_ctx);
  SSL_set_fd(a->ssl, a->descriptor.fd);
  int client_done = 0, server_done = 0;
  // Both ends are non-blocking: each step runs until it waits for the other
  // end's bytes, which the next step waits for (at most 15 s in all).
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!(client_done && server_done) && std::chrono::steady_clock::now() < until) {
    if (!client_done)
      client_done = SSL_connect(a->ssl) == 1;
    if (!server_done)
      server_done = SSL_accept(server) == 1;
    struct pollfd ends[2] = {{a->descriptor.fd, POLLIN, 0}, {peer, POLLIN, 0}};
    // The 10 ms poll only paces the loop. Its result is not needed because both handshake calls
    // are simply retried.
    poll(ends, 2, 10);
  }
  ASSERT_TRUE(client_done && server_done);

  // The socket is added only after the handshake, so no pass consumes handshake bytes.
  tesk_server_socket::add_to_world(a);
  std::string message(100, 'm');
  ASSERT_EQ(SSL_write(server, message.data(), (int)message.size()), 100);
  ASSERT_TRUE(wait_for_fd(a->descriptor.fd, POLLIN));
  // The first pass reads 10 bytes. The other 90 are kept already decrypted inside the TLS object,
  // while the descriptor has nothing more to read.
  a->read_size = 10;
  tesk_server_socket::read_sockets();
  EXPECT_EQ(a->reads, 1);
  EXPECT_EQ(a->received.size(), 10u);
  EXPECT_GT(SSL_pending(a->ssl), 0);
  // Each of nine more passes takes 10 bytes, found through the TLS object's pending count: 10 + 9
  // × 10 = 100 bytes in 10 reads.
  for (int pass = 0; pass < 9; pass++)
    tesk_server_socket::read_sockets();
  EXPECT_EQ(a->reads, 10);
  EXPECT_EQ(a->received, message);

  SSL_free(server);
  tesk_server_socket::destruct(a); // frees the client's TLS object
  SSL_CTX_free(server_ctx);
  SSL_CTX_free(client_ctx);
}
