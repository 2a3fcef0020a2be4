// The two connection types over real loopback TCP: one table of what a read,
// a write and a close notification return (data, would block, peer closed,
// TLS alert, error), run against the plain and the TLS connection alike.
#include "connection.h"
#include "test_hooks.h"
#include "tls_test_context.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int patient_ms = 15000;

bool wait_ready(int fd, short events)
{
  struct pollfd p = {fd, events, 0};
  return poll(&p, 1, patient_ms) > 0;
}

// What the test's peer does before the operation under test.
enum peer_action { peer_nothing, peer_sends, peer_closes, peer_sends_garbage, peer_resets, peer_stops_reading };
enum operation { op_read, op_write, op_shutdown };

// A loopback pair: ours is the non-blocking end the connection type drives,
// the peer's is blocking and driven by the test (TLS server side when TLS).
struct loopback_pair {
  tesk_network_socket ours;
  int peer = -1;
  SSL_CTX *client_ctx = nullptr, *server_ctx = nullptr;
  SSL *ssl = nullptr, *peer_ssl = nullptr;

  explicit loopback_pair(bool tls)
  {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, (struct sockaddr *)&address, sizeof address);
    listen(listener, 1);
    getsockname(listener, (struct sockaddr *)&address, &length);
    ours.init();
    ours.create(AF_INET, SOCK_STREAM, 0);
    ours.connect((struct sockaddr *)&address, sizeof address);
    peer = accept(listener, nullptr, nullptr);
    close(listener);
    ours.set_nonblocking();
    if (tls)
      handshake();
  }

  void handshake()
  {
    server_ctx = self_signed_server_context();
    client_ctx = SSL_CTX_new(TLS_client_method());
    ssl = SSL_new(client_ctx);
    SSL_set_fd(ssl, ours.fd);
    peer_ssl = SSL_new(server_ctx);
    SSL_set_fd(peer_ssl, peer);
    fcntl(peer, F_SETFL, fcntl(peer, F_GETFL) | O_NONBLOCK);
    bool client_done = false, server_done = false;
    while (!(client_done && server_done)) {
      if (!client_done)
        client_done = SSL_connect(ssl) == 1;
      if (!server_done)
        server_done = SSL_accept(peer_ssl) == 1;
      if (!(client_done && server_done)) {
        ASSERT_TRUE(wait_ready(client_done ? peer : ours.fd, POLLIN));
      }
    }
    fcntl(peer, F_SETFL, fcntl(peer, F_GETFL) & ~O_NONBLOCK);
    // One exchange takes the session tickets off our end of the stream.
    send("x");
    ASSERT_EQ(read_once().kind, TESK_IO_DATA);
  }

  ~loopback_pair()
  {
    SSL_free(ssl);
    SSL_free(peer_ssl);
    SSL_CTX_free(client_ctx);
    SSL_CTX_free(server_ctx);
    ours.close();
    if (peer >= 0)
      close(peer);
  }

  const tesk_connection_type *type() const { return tesk_connection_of(ssl); }

  void send(const std::string &text)
  {
    if (peer_ssl)
      SSL_write(peer_ssl, text.data(), (int)text.size());
    else
      ASSERT_EQ(write(peer, text.data(), text.size()), (ssize_t)text.size());
  }

  // Reads until the result is something other than "would block", waiting
  // on the descriptor in between.
  tesk_io_result read_once()
  {
    char buffer[256];
    for (;;) {
      tesk_io_result r = type()->read(ssl, ours, buffer, sizeof buffer);
      if (r.kind != TESK_IO_WOULD_BLOCK || !wait_ready(ours.fd, POLLIN))
        return r;
    }
  }

  void act(peer_action action)
  {
    struct linger hard = {1, 0};
    switch (action) {
    case peer_nothing:
    case peer_stops_reading:
      break;
    case peer_sends:
      send("hello");
      break;
    case peer_closes:
      if (peer_ssl)
        SSL_shutdown(peer_ssl);
      close(peer);
      peer = -1;
      break;
    case peer_sends_garbage:
      ASSERT_EQ(write(peer, "GET / HTTP/1.0\r\n\r\n", 18), 18);
      break;
    case peer_resets:
      setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      close(peer);
      peer = -1;
      // The reset has arrived once our end reports it.
      ASSERT_TRUE(wait_ready(ours.fd, POLLIN));
      break;
    }
  }

  tesk_io_result run(operation op, peer_action action)
  {
    act(action);
    if (op == op_shutdown)
      return type()->shutdown(ssl);
    if (op == op_read) {
      if (action == peer_nothing) {
        char buffer[16];
        return type()->read(ssl, ours, buffer, sizeof buffer);
      }
      return read_once();
    }
    // Writing: the peer never reads, so a stream filled to its limit blocks.
    std::string chunk(16384, 'w');
    int rounds = action == peer_stops_reading ? 4096 : 1;
    tesk_io_result r = {};
    for (int i = 0; i < rounds; i++) {
      r = type()->write(ssl, ours, chunk.data(), (int)chunk.size());
      if (r.kind != TESK_IO_DATA)
        break;
    }
    return r;
  }
};

struct io_case {
  const char *name;
  operation op;
  peer_action action;
  int plain_kind;
  int tls_kind;
};

const io_case io_cases[] = {
    {"read data", op_read, peer_sends, TESK_IO_DATA, TESK_IO_DATA},
    {"read would block", op_read, peer_nothing, TESK_IO_WOULD_BLOCK, TESK_IO_WOULD_BLOCK},
    {"read peer closed", op_read, peer_closes, TESK_IO_CLOSED, TESK_IO_CLOSED},
    // Bytes that are no TLS record: data to a plain connection, an alert to TLS.
    {"read garbage", op_read, peer_sends_garbage, TESK_IO_DATA, TESK_IO_TLS_ALERT},
    {"read reset", op_read, peer_resets, TESK_IO_ERROR, TESK_IO_ERROR},
    {"write data", op_write, peer_nothing, TESK_IO_DATA, TESK_IO_DATA},
    {"write would block", op_write, peer_stops_reading, TESK_IO_WOULD_BLOCK, TESK_IO_WOULD_BLOCK},
    {"write reset", op_write, peer_resets, TESK_IO_ERROR, TESK_IO_ERROR},
    {"close notification", op_shutdown, peer_nothing, TESK_IO_DATA, TESK_IO_DATA},
};

class Connection : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override
  {
    signal(SIGPIPE, SIG_IGN); // OpenSSL writes with write(2)
    test_log_clear();
  }
};

TEST_P(Connection, ReadAndWriteResults)
{
  bool tls = GetParam();
  for (const io_case &c : io_cases) {
    SCOPED_TRACE(c.name);
    loopback_pair pair(tls);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_STREQ(pair.type()->name, tls ? "tls" : "plain");
    tesk_io_result r = pair.run(c.op, c.action);
    EXPECT_EQ(r.kind, tls ? c.tls_kind : c.plain_kind);
    if (r.kind == TESK_IO_DATA && c.op == op_read) {
      EXPECT_GT(r.count, 0);
    }
    if (r.kind == TESK_IO_ERROR) {
      EXPECT_TRUE(r.code == TESK_NETERR_CONNECTION_RESET || r.code == TESK_NETERR_BROKEN_PIPE) << r.code;
    }
    if (r.kind == TESK_IO_TLS_ALERT) {
      EXPECT_EQ(r.tls_error, SSL_ERROR_SSL);
    }
    if (!tls) {
      EXPECT_EQ(r.tls_error, 0);
    }
  }
}

// The reasons the socket world reports for a read that ended the connection.
TEST_P(Connection, EndReasons)
{
  bool tls = GetParam();
  char text[200];
  loopback_pair pair(tls);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  tesk_io_result closed = pair.run(op_read, peer_closes);
  pair.type()->end_reason(closed, text, sizeof text);
  EXPECT_STREQ(text, tls ? "ssl close on read" : "read fail");

  tesk_io_result reset = {TESK_IO_ERROR, 0, -1, TESK_NETERR_CONNECTION_RESET, tls ? SSL_ERROR_SYSCALL : 0};
  pair.type()->end_reason(reset, text, sizeof text);
  EXPECT_STREQ(text, tls ? "connection aborted/reset" : "connection aborted/reset (ret -21)");
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, Connection, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Tls" : "Plain"; });

} // namespace
