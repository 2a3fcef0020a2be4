// The TCP client socket over loopback: plain connects, reads and writes with
// time-outs, refused connects, misuse, and TLS with a throwaway certificate
// (checked name, untrusted server, opt-out, a server that never answers).
#include "http_downloader.h"
#include "http_test_server.h"
#include "ssl_startup.h"
#include "tcp_socket.h"
#include "test_hooks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pthread.h>

namespace {

// A listener on 127.0.0.1 whose accepted connection is handed to a function
// on a thread of its own.
struct loopback_listener {
  int fd = -1;
  int port = 0;
  std::thread thread;

  explicit loopback_listener(std::function<void(int)> serve)
  {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (sockaddr *)&address, sizeof address) != 0 || listen(fd, 4) != 0)
      abort();
    socklen_t size = sizeof address;
    getsockname(fd, (sockaddr *)&address, &size);
    port = ntohs(address.sin_port);
    thread = std::thread([this, serve] {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0)
        return;
      int client = accept(fd, nullptr, nullptr);
      if (client < 0)
        return;
      serve(client);
      ::close(client);
    });
  }
  ~loopback_listener()
  {
    thread.join();
    ::close(fd);
  }
};

sockaddr_in loopback_address()
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port with nothing listening on it.
int closed_port()
{
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback_address();
  bind(fd, (sockaddr *)&address, sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, (sockaddr *)&address, &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A bound for waits that only guard against a hang: a loaded machine may be
// slow, and these return as soon as the socket is ready.
const int patient_ms = 15000;

} // namespace

TEST(TcpSocket, PlainExchangeTimeoutAndCleanClose)
{
  std::atomic<bool> may_close{false};
  loopback_listener server([&](int fd) {
    std::string request = http_test_server::read_head(fd);
    http_test_server::send_all(fd, "echo:" + request);
    while (!may_close)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  tesk_tcp_socket socket;
  EXPECT_EQ(tesk_tcp_socket::state_closed, socket.get_state());
  sockaddr_in address = loopback_address();
  ASSERT_EQ(1, socket.blocking_connect(&address, server.port, patient_ms));
  EXPECT_EQ(tesk_tcp_socket::state_connected, socket.get_state());

  std::string message = "ping\r\n\r\n";
  EXPECT_EQ((int)message.size(), socket.blocking_write(message.data(), (int)message.size(), patient_ms));
  std::string got;
  char buffer[100];
  while (got.size() < 13) {
    int n = socket.blocking_read(buffer, sizeof buffer, patient_ms);
    ASSERT_GT(n, 0);
    got.append(buffer, (size_t)n);
  }
  EXPECT_EQ("echo:ping\r\n\r\n", got);

  // Nothing more to read: a time-out returns 0 and the socket stays up.
  EXPECT_EQ(0, socket.blocking_read(buffer, sizeof buffer, 50));
  EXPECT_EQ(tesk_tcp_socket::state_connected, socket.state);
  // A null buffer or no room moves nothing and touches no error.
  socket.read_error = 123;
  EXPECT_EQ(0, socket.nonblocking_read(nullptr, 10));
  EXPECT_EQ(0, socket.blocking_write(buffer, 0, 10));
  EXPECT_EQ(123, socket.read_error);
  // Misuse while connected.
  EXPECT_EQ(0, socket.enable_ssl());
  EXPECT_EQ(-1, socket.start_nonblocking_connect(&address, server.port));
  EXPECT_EQ(TESK_NETERR_ALREADY_CONNECTED, socket.write_error);
  EXPECT_EQ(tesk_tcp_socket::state_connected, socket.state);

  // The peer closes cleanly: -1 with read error 0.
  may_close = true;
  int n = socket.blocking_read(buffer, sizeof buffer, -1);
  EXPECT_EQ(-1, n);
  EXPECT_EQ(0, socket.read_error);
  EXPECT_EQ(tesk_tcp_socket::state_closed, socket.state);
  EXPECT_EQ(-1, socket.descriptor.fd);
  // Not connected any more.
  EXPECT_EQ(-1, socket.nonblocking_write("x", 1));
  EXPECT_EQ(TESK_NETERR_NOT_CONNECTED, socket.write_error);
}

static void ignore_signal(int) {}

TEST(TcpSocket, SignalDoesNotCutAWaitShort)
{
  std::atomic<bool> done{false};
  loopback_listener server([&](int) {
    while (!done)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  struct sigaction action {};
  action.sa_handler = ignore_signal; // no SA_RESTART: the wait sees EINTR
  struct sigaction previous;
  sigaction(SIGUSR1, &action, &previous);
  tesk_tcp_socket socket;
  sockaddr_in address = loopback_address();
  ASSERT_EQ(1, socket.blocking_connect(&address, server.port, patient_ms));
  pthread_t reader = pthread_self();
  std::thread interrupter([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pthread_kill(reader, SIGUSR1);
  });
  char buffer[10];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, socket.blocking_read(buffer, sizeof buffer, 400));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(390));
  EXPECT_EQ(tesk_tcp_socket::state_connected, socket.state);
  interrupter.join();
  sigaction(SIGUSR1, &previous, nullptr);
  socket.close();
  done = true;
}

TEST(TcpSocket, RefusedConnectFailsTheConnect)
{
  tesk_tcp_socket socket;
  sockaddr_in address = loopback_address();
  EXPECT_EQ(-1, socket.blocking_connect(&address, closed_port(), patient_ms));
  EXPECT_EQ(TESK_NETERR_CONNECTION_REFUSED, socket.write_error);
  EXPECT_EQ(tesk_tcp_socket::state_closed, socket.state);

  // Step by step: the refusal shows up in the progress check, not later.
  tesk_tcp_socket stepwise;
  int started = stepwise.start_nonblocking_connect(&address, closed_port());
  if (started == 0) {
    EXPECT_EQ(-1, stepwise.start_nonblocking_connect(&address, 1));
    EXPECT_EQ(TESK_NETERR_IN_PROGRESS, stepwise.write_error);
    int result = 0;
    for (int i = 0; i < 200 && result == 0; i++) {
      result = stepwise.check_connect_progress();
      if (result == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(-1, result);
  } else {
    EXPECT_EQ(TESK_NETERR_CONNECTION_REFUSED, started);
  }
  EXPECT_EQ(TESK_NETERR_CONNECTION_REFUSED, stepwise.write_error);
  EXPECT_EQ(tesk_tcp_socket::state_closed, stepwise.state);
}

TEST(TcpSocket, DestroyingAnOpenSocketLogsAndCloses)
{
  loopback_listener server([](int fd) { http_test_server::read_head(fd); });
  int fd = -1;
  struct stat open_socket = {};
  test_log_clear();
  {
    tesk_tcp_socket socket;
    sockaddr_in address = loopback_address();
    ASSERT_EQ(1, socket.blocking_connect(&address, server.port, patient_ms));
    fd = socket.descriptor.fd;
    ASSERT_EQ(0, fstat(fd, &open_socket));
    socket.state = tesk_tcp_socket::state_closed; // the owner forgot to close it
  }
  EXPECT_TRUE(test_log_has("Error in ~tesk_tcp_socket(), socket not closed.", 2, 2));
  // The descriptor is gone: its number is closed, or the listener's thread
  // has been given it for another socket since.
  struct stat now = {};
  EXPECT_TRUE(fstat(fd, &now) != 0 || now.st_ino != open_socket.st_ino);
}

// ---- TLS ----

namespace {

struct tls_material {
  http_test_temp_dir dir;
  std::string cert, key;
  bool ok = false;
  tls_material()
  {
    cert = dir.file("cert.pem");
    key = dir.file("key.pem");
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                          "' -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 "
                          ">/dev/null 2>&1";
    ok = system(command.c_str()) == 0;
  }
};

tls_material &material()
{
  static tls_material m;
  return m;
}

// Accepts one TLS connection on fd with the test certificate, lets talk
// speak over it, and shuts it down.
void serve_one_tls(int fd, const std::function<void(SSL *)> &talk,
                   const std::function<void(SSL_CTX *)> &setup = nullptr)
{
  SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
  if (setup)
    setup(ctx);
  SSL_CTX_use_certificate_file(ctx, material().cert.c_str(), SSL_FILETYPE_PEM);
  SSL_CTX_use_PrivateKey_file(ctx, material().key.c_str(), SSL_FILETYPE_PEM);
  SSL *ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1) {
    talk(ssl);
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  SSL_CTX_free(ctx);
}

// Accepts one TLS connection, answers "pong:" and what it read, and closes.
void serve_tls(int fd)
{
  serve_one_tls(fd, [](SSL *ssl) {
    char buffer[100];
    int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n > 0) {
      std::string answer = "pong:" + std::string(buffer, (size_t)n);
      SSL_write(ssl, answer.data(), (int)answer.size());
    }
  });
}

int tls_connect(tesk_tcp_socket &socket, int port, const char *name)
{
  socket.enable_ssl();
  socket.set_verify_host(name);
  sockaddr_in address = loopback_address();
  return socket.blocking_connect(&address, port, patient_ms);
}

// Reads until the socket closes. A read may return 0 after handling only TLS
// housekeeping records.
std::string read_until_closed(tesk_tcp_socket &socket)
{
  std::string got;
  char buffer[100];
  for (int waits = 0; waits < 50;) {
    int n = socket.blocking_read(buffer, sizeof buffer, 2000);
    if (n < 0)
      break;
    if (n == 0)
      waits++;
    got.append(buffer, (size_t)(n > 0 ? n : 0));
  }
  return got;
}

} // namespace

class TcpSocketTls : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!material().ok)
      GTEST_SKIP() << "openssl could not make a certificate";
  }
  void start_tls(const std::string &ca_file, int verify)
  {
    ssl_set_verify_ca_file(ca_file.c_str());
    ssl_set_verify_peer(verify);
    ASSERT_EQ(1, init_ssl());
  }
};

TEST_F(TcpSocketTls, TrustedServerAndName)
{
  start_tls(material().cert, 1);
  loopback_listener server(serve_tls);
  tesk_tcp_socket socket;
  ASSERT_EQ(1, tls_connect(socket, server.port, "localhost"));
  EXPECT_EQ(tesk_tcp_socket::state_connected, socket.state);
  EXPECT_EQ(4, socket.blocking_write("ping", 4, patient_ms));
  std::string got = read_until_closed(socket);
  EXPECT_EQ("pong:ping", got);
  EXPECT_EQ(0, socket.read_error); // close_notify is a clean close
  EXPECT_EQ(tesk_tcp_socket::state_closed, socket.state);
}

// OpenSSL 3 reports a peer that ends the stream without a close notification
// as an error; it is read as the same clean close.
TEST_F(TcpSocketTls, EndWithoutCloseNotifyIsACleanClose)
{
  start_tls(material().cert, 1);
  loopback_listener server([](int fd) {
    serve_one_tls(fd, [](SSL *ssl) {
      char buffer[100];
      SSL_read(ssl, buffer, sizeof buffer);
      SSL_write(ssl, "bye", 3);
      shutdown(SSL_get_fd(ssl), SHUT_RDWR);
    });
  });
  tesk_tcp_socket socket;
  ASSERT_EQ(1, tls_connect(socket, server.port, "localhost"));
  EXPECT_EQ(2, socket.blocking_write("hi", 2, patient_ms));
  std::string got = read_until_closed(socket);
  EXPECT_EQ("bye", got);
  EXPECT_EQ(0, socket.read_error);
  EXPECT_EQ(tesk_tcp_socket::state_closed, socket.state);
}

TEST_F(TcpSocketTls, DottedQuadIsCheckedToo)
{
  start_tls(material().cert, 1);
  loopback_listener server(serve_tls);
  tesk_tcp_socket socket;
  EXPECT_EQ(1, tls_connect(socket, server.port, ""));
  socket.close();
}

TEST_F(TcpSocketTls, WrongNameFails)
{
  start_tls(material().cert, 1);
  loopback_listener server(serve_tls);
  tesk_tcp_socket socket;
  test_log_clear();
  EXPECT_EQ(-1, tls_connect(socket, server.port, "other.example"));
  EXPECT_TRUE(test_log_contains("server certificate check failed"));
  socket.close();
}

// A trust file that is a FIFO is refused without blocking the start-up;
// nothing extra is trusted, so the check still fails closed.
TEST_F(TcpSocketTls, FifoTrustFileAddsNoTrust)
{
  http_test_temp_dir dir;
  std::string fifo = dir.file("ca.pem");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  test_log_clear();
  start_tls(fifo, 1);
  EXPECT_TRUE(test_log_has("Error in init_ssl(), unable to load trusted certificates from file '" + fifo + "'.", 2, 5));
  loopback_listener server(serve_tls);
  tesk_tcp_socket socket;
  EXPECT_EQ(-1, tls_connect(socket, server.port, "localhost"));
  socket.close();
  ssl_set_verify_ca_file(nullptr);
}

TEST_F(TcpSocketTls, UntrustedServerFails)
{
  start_tls("", 1);
  loopback_listener server(serve_tls);
  tesk_tcp_socket socket;
  EXPECT_EQ(-1, tls_connect(socket, server.port, "localhost"));
  EXPECT_EQ(TESK_NETERR_CONNECTION_RESET, socket.write_error);
  socket.close();
}

// A server that offers only a suite without forward secrecy, or only a
// version older than TLS 1.2, is refused; a forward-secret TLS 1.2 suite is
// fine.
TEST_F(TcpSocketTls, WeakServersAreRefused)
{
  struct weak_case {
    const char *what;
    int version;
    const char *ciphers;
    int result;
  } cases[] = {
      {"TLS 1.2, AES128-SHA only", TLS1_2_VERSION, "AES128-SHA", -1},
      {"TLS 1.2, AES256-GCM-SHA384 only", TLS1_2_VERSION, "AES256-GCM-SHA384", -1},
      {"TLS 1.1 only", TLS1_1_VERSION, "ECDHE-RSA-AES128-SHA:@SECLEVEL=0", -1},
      {"TLS 1.2, ECDHE-RSA-AES128-GCM-SHA256", TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256", 1},
  };
  start_tls(material().cert, 1);
  for (const weak_case &c : cases) {
    SCOPED_TRACE(c.what);
    loopback_listener server([&c](int fd) {
      serve_one_tls(
          fd, [](SSL *) {},
          [&c](SSL_CTX *ctx) {
            SSL_CTX_set_min_proto_version(ctx, c.version);
            SSL_CTX_set_max_proto_version(ctx, c.version);
            SSL_CTX_set_cipher_list(ctx, c.ciphers);
          });
    });
    tesk_tcp_socket socket;
    EXPECT_EQ(c.result, tls_connect(socket, server.port, "localhost"));
    socket.close();
  }
}

TEST_F(TcpSocketTls, OptOutConnectsWithAWarning)
{
  start_tls("", 0);
  loopback_listener server(serve_tls);
  tesk_tcp_socket socket;
  test_log_clear();
  EXPECT_EQ(1, tls_connect(socket, server.port, "other.example"));
  EXPECT_TRUE(test_log_contains("server certificate checks are switched off"));
  socket.close();
  ssl_set_verify_peer(1);
}

TEST_F(TcpSocketTls, SilentServerTimesOutTheHandshake)
{
  start_tls(material().cert, 1);
  std::atomic<bool> done{false};
  loopback_listener server([&](int) {
    while (!done)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  tesk_tcp_socket socket;
  socket.enable_ssl();
  sockaddr_in address = loopback_address();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(-1, socket.blocking_connect(&address, server.port, 300));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(TESK_NETERR_TIMEOUT, socket.write_error);
  socket.close();
  done = true;
}

TEST_F(TcpSocketTls, DownloadOverTls)
{
  start_tls(material().cert, 1);
  loopback_listener server([](int fd) {
    serve_one_tls(fd, [](SSL *ssl) {
      std::string request;
      char buffer[1000];
      while (request.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0)
          break;
        request.append(buffer, (size_t)n);
      }
      std::string answer = http_test_server::response(200, "OK", "over tls");
      SSL_write(ssl, answer.data(), (int)answer.size());
    });
  });
  http_test_temp_dir dir;
  tesk_http_downloader d;
  ASSERT_EQ(1, d.set_connection("localhost", server.port, 1));
  EXPECT_EQ(1, d.download("localhost", "/x", dir.file("x").c_str()));
  EXPECT_EQ("over tls", http_test_read_file(dir.file("x")));
}

TEST_F(TcpSocketTls, PlainTextServerFailsTheHandshake)
{
  start_tls(material().cert, 1);
  loopback_listener server([](int fd) { http_test_server::send_all(fd, "HTTP/1.0 400 Bad\r\n\r\n"); });
  tesk_tcp_socket socket;
  EXPECT_EQ(-1, tls_connect(socket, server.port, "localhost"));
  EXPECT_NE(tesk_tcp_socket::state_connected, socket.state);
  socket.close();
}
