// Socket primitives over real loopback sockets, and the dotted-quad rules.
#include "net_socket.h"
#include "test_hooks.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

TEST(DottedQuad, Table)
{
  // The rows fix the rules: four decimal parts from 0 to 255, leading zeros allowed, at most 12
  // digits in all, and no signs, spaces or empty parts.
  struct row {
    const char *text;
    int ok;
  } rows[] = {
    {"127.0.0.1", 1},
    {"0.0.0.0", 1},
    {"255.255.255.255", 1},
    {"1.2.3.4", 1},
    {"010.001.002.003", 1},     // parts are decimal, leading zeros allowed
    {"000.000.000.000", 1},     // 12 digits
    {"000.000.000.0000", 0},    // 13 digits
    {"256.1.1.1", 0},
    {"1.2.3.256", 0},
    {"1.2.3", 0},
    {"1.2.3.4.5", 0},
    {"1..2.3", 0},
    {"1.2.3.", 0},
    {".1.2.3", 0},
    {"", 0},
    {"a.b.c.d", 0},
    {"1.2.3.4a", 0},
    {"1.2.3.4 ", 0},
    {" 1.2.3.4", 0},
    {"+1.2.3.4", 0},
    {"-1.2.3.4", 0},
    {"1.-2.3.4", 0},
    {"99999999999999999999.1.1.1", 0}, // no overflow while reading digits
    {"0000000001.0.0.0", 0},           // 13 digits
    {"000000001.0.0.0", 1},            // 12 digits
    {"localhost", 0},
  };
  for (const row &r : rows) {
    EXPECT_EQ(tesk_is_dotted_quad(r.text), r.ok) << r.text;
  }
  EXPECT_EQ(tesk_is_dotted_quad(nullptr), 0);
}

TEST(DottedQuad, ParseAgreesWithCheckAndIsDecimal)
{
  struct in_addr a;
  // "009" is not valid octal, so getting 9 proves the parts are read as decimal.
  ASSERT_EQ(tesk_parse_dotted_quad("010.001.002.009", &a), 1);
  // s_addr is in network order, so its bytes in memory follow the text: 10, 1, 2, 9.
  unsigned char *b = reinterpret_cast<unsigned char *>(&a.s_addr);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 2);
  EXPECT_EQ(b[3], 9);
  EXPECT_EQ(tesk_parse_dotted_quad("1.2.3", &a), 0);
  EXPECT_EQ(tesk_parse_dotted_quad("300.1.1.1", &a), 0);

  struct sockaddr_in sa = {};
  sa.sin_port = htons(1234);
  // A dotted quad is resolved without the resolver; family and address are set and the port is
  // kept.
  ASSERT_EQ(tesk_resolve_ipv4_address("127.0.0.1", &sa), 1);
  EXPECT_EQ(sa.sin_family, AF_INET);
  EXPECT_EQ(ntohl(sa.sin_addr.s_addr), 0x7F000001u);
  EXPECT_EQ(ntohs(sa.sin_port), 1234); // port left alone
}

TEST(DottedQuad, ResolvesLocalhostThroughResolver)
{
  struct sockaddr_in sa = {};
  ASSERT_EQ(tesk_resolve_ipv4_address("localhost", &sa), 1);
  EXPECT_EQ(sa.sin_family, AF_INET);
  EXPECT_EQ(ntohl(sa.sin_addr.s_addr) >> 24, 127u);
  // The .invalid top-level name is reserved and never resolves, so 0 is returned.
  EXPECT_EQ(tesk_resolve_ipv4_address("no-such-host.invalid", &sa), 0);
  EXPECT_EQ(tesk_resolve_ipv4_address(nullptr, &sa), 0);
}

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
struct listener {
  tesk_network_socket socket;
  struct sockaddr_in address = {};

  listener()
  {
    // Port 0 asks the system for a free port; getsockname then writes the chosen port back into
    // address so clients can connect to it.
    EXPECT_EQ(socket.create(AF_INET, SOCK_STREAM, 0), 1);
    EXPECT_EQ(socket.set_reuseaddr(), 1);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    EXPECT_EQ(socket.bind((struct sockaddr *)&address, sizeof(address)), 1);
    socklen_t len = sizeof(address);
    getsockname(socket.fd, (struct sockaddr *)&address, &len);
    EXPECT_EQ(socket.listen(), 1);
  }
  ~listener() { socket.close(); }
};

} // namespace

TEST(NetworkSocket, ConnectAcceptReadWriteClose)
{
  listener server;
  tesk_network_socket client;
  ASSERT_EQ(client.create(AF_INET, SOCK_STREAM, 0), 1);
  ASSERT_EQ(client.set_nonblocking(), 1);
  EXPECT_TRUE(fcntl(client.fd, F_GETFL) & O_NONBLOCK);
  // A non-blocking connect may finish at once (0) or still be in progress.
  int result = client.connect((struct sockaddr *)&server.address, sizeof(server.address));
  EXPECT_TRUE(result == 0 || result == TESK_NETERR_IN_PROGRESS) << result;

  tesk_network_socket accepted;
  struct sockaddr_in peer;
  socklen_t len = sizeof(peer);
  ASSERT_EQ(server.socket.accept(accepted, (struct sockaddr *)&peer, &len), 1);
  ASSERT_GE(accepted.fd, 0);
  EXPECT_EQ(accepted.set_nodelay(), 1);

  // Wait until the client is writeable (connect completed).
  fd_set w;
  FD_ZERO(&w);
  FD_SET(client.fd, &w);
  struct timeval tv = {5, 0};
  // Returns 1 ready descriptor once the connect has completed and the client is writeable.
  EXPECT_EQ(tesk_network_socket::select(client.fd + 1, nullptr, &w, nullptr, &tv), 1);
  // Connecting again: success once the connect has completed, then "already is connected".
  result = client.connect((struct sockaddr *)&server.address, sizeof(server.address));
  EXPECT_TRUE(result == 0 || result == TESK_NETERR_ALREADY_CONNECTED) << result;
  EXPECT_EQ(client.connect((struct sockaddr *)&server.address, sizeof(server.address)), TESK_NETERR_ALREADY_CONNECTED);

  EXPECT_EQ(client.write("hello", 5), 5);
  char buffer[16] = {0};
  EXPECT_EQ(accepted.read(buffer, sizeof(buffer)), 5);
  EXPECT_STREQ(buffer, "hello");

  // Nothing to read on a non-blocking socket: would block.
  EXPECT_EQ(client.read(buffer, sizeof(buffer)), TESK_NETERR_WOULD_BLOCK);
  EXPECT_EQ(client.set_blocking(), 1);
  EXPECT_FALSE(fcntl(client.fd, F_GETFL) & O_NONBLOCK);

  // The peer closes: read gives 0.
  accepted.close();
  EXPECT_EQ(accepted.fd, -1);
  // A read of 0 means the peer has closed.
  EXPECT_EQ(client.read(buffer, sizeof(buffer)), 0);
  client.shutdown();
  client.close();
  client.close(); // harmless
  EXPECT_EQ(client.fd, -1);
}

TEST(NetworkSocket, FailuresAreCodes)
{
  // Connection refused: connect to a port that nothing listens on.
  tesk_network_socket probe;
  ASSERT_EQ(probe.create(AF_INET, SOCK_STREAM, 0), 1);
  struct sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 and closing the socket yields a loopback port that nothing listens on.
  ASSERT_EQ(probe.bind((struct sockaddr *)&a, sizeof(a)), 1);
  socklen_t len = sizeof(a);
  getsockname(probe.fd, (struct sockaddr *)&a, &len);
  probe.close(); // the port is now free and unlistened

  tesk_network_socket client;
  ASSERT_EQ(client.create(AF_INET, SOCK_STREAM, 0), 1);
  EXPECT_EQ(client.connect((struct sockaddr *)&a, sizeof(a)), TESK_NETERR_CONNECTION_REFUSED);
  client.close();

  // Operations on a closed descriptor.
  tesk_network_socket closed;
  closed.init();
  char b[4];
  // A socket set up by init has fd -1; reads and writes return a negative code, while the setup
  // calls return 0.
  EXPECT_EQ(closed.read(b, 4), TESK_NETERR_BAD_ARGUMENT);
  EXPECT_EQ(closed.write(b, 4), TESK_NETERR_BAD_ARGUMENT);
  EXPECT_EQ(closed.listen(), 0);
  EXPECT_EQ(closed.set_nodelay(), 0);
  EXPECT_EQ(closed.set_reuseaddr(), 0);
  EXPECT_EQ(closed.bind((struct sockaddr *)&a, sizeof(a)), 0);
  // An unknown address family fails and leaves fd at -1.
  EXPECT_EQ(closed.create(12345, SOCK_STREAM, 0), 0);
  EXPECT_EQ(closed.fd, -1);

  test_log_clear();
  EXPECT_EQ(closed.set_blocking(), 0);
  EXPECT_EQ(closed.set_nonblocking(), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_network_socket::set_blocking(), setting blocking mode failed.", 2, 2));
  EXPECT_TRUE(test_log_has("Error in tesk_network_socket::set_nonblocking(), setting nonblocking mode failed.", 2, 2));
}

TEST(NetworkSocket, WriteToClosedPeerIsBrokenPipeNotSignal)
{
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  tesk_network_socket a, b;
  a.fd = pair[0];
  b.fd = pair[1];
  // Closing one end makes a write on the other return an error code; the process keeps running
  // after the write.
  b.close();
  int result = a.write("x", 1);
  EXPECT_TRUE(result == TESK_NETERR_BROKEN_PIPE || result == TESK_NETERR_CONNECTION_RESET) << result;
  a.close();
}

// Descriptors that select cannot watch are refused when created or accepted.
TEST(NetworkSocket, RefusesDescriptorsBeyondSelectRange)
{
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The limit is saved so it can be restored; the soft limit is raised to FD_SETSIZE + 16 so
  // descriptors at and above FD_SETSIZE can be opened, and the test is skipped when the hard limit
  // is too low.
  struct rlimit saved = limit;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < FD_SETSIZE + 16)
    GTEST_SKIP() << "descriptor limit too low to reach FD_SETSIZE";
  limit.rlim_cur = FD_SETSIZE + 16;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);

  // Created first, so its descriptor stays below FD_SETSIZE where select can watch it.
  listener server; // before the low descriptors run out

  // Take every descriptor below FD_SETSIZE.
  std::vector<int> fillers;
  // Opens /dev/null until a descriptor reaches FD_SETSIZE; that one is closed at once, so every
  // lower descriptor is now taken.
  for (;;) {
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    if (fd >= FD_SETSIZE) {
      close(fd);
      break;
    }
    fillers.push_back(fd);
  }

  tesk_network_socket s;
  // The only free descriptors are at or above FD_SETSIZE, so create returns 0, keeps fd at -1 and
  // records the out-of-descriptors code.
  EXPECT_EQ(s.create(AF_INET, SOCK_STREAM, 0), 0);
  EXPECT_EQ(s.fd, -1);
  EXPECT_EQ(tesk_network_last_error(), TESK_NETERR_OUT_OF_DESCRIPTORS);

  // Accept: free one low descriptor for the client, so the accepted one is high.
  close(fillers.back());
  fillers.pop_back();
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  ASSERT_LT(client, FD_SETSIZE);
  ASSERT_EQ(connect(client, (struct sockaddr *)&server.address, sizeof(server.address)), 0);
  tesk_network_socket accepted;
  EXPECT_EQ(server.socket.accept(accepted, nullptr, nullptr), TESK_NETERR_OUT_OF_DESCRIPTORS);
  EXPECT_EQ(accepted.fd, -1);
  close(client);

  // Releases the fillers and restores the saved limit so later tests start from the usual state.
  for (int fd : fillers)
    close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
}
