// The client handshake of both socket classes against a real TLS server on
// 127.0.0.1: the name or address the certificate must carry (IPv4 and IPv6,
// and none given: the address connected to), the server name sent, an
// unknown authority, checks switched off, and a server that does not speak
// TLS at all. Both sockets must agree on every case.
#include "login_test_world.h"

#include "connection.h"
#include "tcp_socket.h"
#include "test_hooks.h"
#include "writeable_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

// A bound that only guards against a hang: every wait ends as soon as the
// handshake does.
const int patient_ms = 15000;

// Accepts one connection on 127.0.0.1 and, with a context, runs the server
// side of the handshake (recording the server name the client sent), then
// reads until the client goes away. Without a context it answers in plain
// text.
struct tls_server {
  int fd = -1, port = 0;
  std::string server_name; // sent by the client, "" for none
  std::thread thread;

  explicit tls_server(SSL_CTX *context)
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
    thread = std::thread([this, context] { serve(context); });
  }
  ~tls_server()
  {
    finish();
    ::close(fd);
  }
  // Waits for the server's side to end (the client has gone).
  void finish()
  {
    if (thread.joinable())
      thread.join();
  }

  void serve(SSL_CTX *context)
  {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, patient_ms) <= 0)
      return;
    int client = accept(fd, nullptr, nullptr);
    if (client < 0)
      return;
    timeval limit{patient_ms / 1000, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[256];
    if (!context) {
      const char text[] = "Welcome, traveller. This world speaks plain text.\r\n";
      if (write(client, text, sizeof text - 1) > 0)
        while (read(client, buffer, sizeof buffer) > 0) {
        }
    } else {
      SSL *ssl = SSL_new(context);
      SSL_set_fd(ssl, client);
      if (SSL_accept(ssl) == 1) {
        const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
        server_name = name ? name : "";
        while (SSL_read(ssl, buffer, sizeof buffer) > 0) {
        }
      }
      SSL_free(ssl);
    }
    ::close(client);
  }
};

// The writeable socket as a client, recording how its start ended.
struct client_socket : tesk_server_socket_writeable {
  std::vector<std::string> events;

  client_socket() : tesk_server_socket_writeable(0, 1) {}
  const char *get_name() override { return "client"; }
  const char *get_type_name() override { return "test"; }
  void process_input() override {}
  void tick_one_second() override {}
  void report_connection_closed(const char *) override { do_delayed_close(); }
  void report_transport_failed(const char *) override { do_transport_failed_close(); }
  void start_connection_success() override { events.push_back("connected"); }
  void start_connection_failed(const char *reason) override { events.push_back(std::string("failed ") + reason); }
  const char *get_pending_error() override { return nullptr; }
  tesk_socket_buffer *get_outgoing_frame() override { return nullptr; }
  void read_data() override {}
};

// How one handshake ended, as either socket tells it.
struct outcome {
  bool connected = false;
  std::string failure; // the certificate check's words when it failed
  bool warned = false; // "server certificate checks are switched off" was logged
  std::string server_name;
};

const std::string check_failed = "server certificate check failed: ";

bool warned_of_no_checks() { return test_log_contains("server certificate checks are switched off"); }

// The check's words in the line "... server certificate check failed: WORDS.".
std::string logged_check_failure()
{
  for (const test_log_entry &e : test_log_entries()) {
    size_t at = e.text.find(check_failed);
    if (at != std::string::npos && e.text.back() == '.')
      return e.text.substr(at + check_failed.size(), e.text.size() - at - check_failed.size() - 1);
  }
  return "";
}

outcome connect_tcp_socket(SSL_CTX *server_context, const char *name)
{
  outcome o;
  test_log_clear();
  tls_server server(server_context);
  tesk_tcp_socket socket;
  socket.enable_ssl();
  socket.set_verify_host(name);
  sockaddr_in address{};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  o.connected = socket.blocking_connect(&address, server.port, patient_ms) == 1;
  socket.close();
  o.failure = logged_check_failure();
  o.warned = warned_of_no_checks();
  server.finish();
  o.server_name = server.server_name;
  return o;
}

outcome connect_writeable_socket(SSL_CTX *server_context, const char *name)
{
  outcome o;
  test_log_clear();
  tls_server server(server_context);
  auto *socket = new client_socket;
  socket->set_verify_host(name);
  EXPECT_EQ(socket->start_connection("127.0.0.1", server.port), 1);
  tesk_server_socket::add_to_world(socket);
  EXPECT_TRUE(login_test::drive([&] { return !socket->events.empty(); }));
  if (!socket->events.empty()) {
    const std::string &event = socket->events.front();
    o.connected = event == "connected";
    // The player is told the check's own words.
    if (event.compare(0, 7 + check_failed.size(), "failed " + check_failed) == 0)
      o.failure = event.substr(7 + check_failed.size());
  }
  // The log says the same words.
  EXPECT_EQ(logged_check_failure(), o.failure);
  o.warned = warned_of_no_checks();
  login_test::close_world(); // closes and destroys the socket
  server.finish();
  o.server_name = server.server_name;
  return o;
}

// Certificate sets by what their server certificate carries; every
// authority is trusted but the stranger's.
struct certificate_set {
  const char *prefix;
  const char *alt_names;
  bool trusted;
};
const certificate_set sets[] = {
    {"name_", "DNS:localhost,IP:127.0.0.1", true},
    {"ipv4_", "IP:127.0.0.1", true},
    {"other_ipv4_", "DNS:localhost,IP:127.0.0.2", true},
    {"address_as_name_", "DNS:127.0.0.1", true},
    {"ipv6_", "IP:::1", true},
    {"stranger_", "DNS:localhost,IP:127.0.0.1", false},
};

class TlsHandshake : public ::testing::Test {
 protected:
  static std::string dir;
  static std::string trusted_authorities;

  static void SetUpTestSuite()
  {
    dir = login_test::make_temp_dir();
    ASSERT_FALSE(dir.empty());
    std::string authorities;
    for (const certificate_set &set : sets) {
      test_certificates::files files;
      ASSERT_TRUE(test_certificates::make(dir, set.prefix, &files, set.alt_names)) << set.prefix;
      if (set.trusted) {
        std::ifstream in(files.ca_certificate);
        std::stringstream text;
        text << in.rdbuf();
        authorities += text.str();
      }
    }
    trusted_authorities = dir + "/trusted.pem";
    std::ofstream(trusted_authorities) << authorities;
  }
  static void TearDownTestSuite() { login_test::remove_dir(dir); }

  void TearDown() override
  {
    login_test::close_world();
    ssl_set_verify_peer(1);
  }

  // A server context with the set's certificate, or none (plain text).
  static SSL_CTX *server_context(const char *prefix)
  {
    if (!prefix)
      return nullptr;
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    std::string base = dir + "/" + prefix;
    EXPECT_EQ(SSL_CTX_use_certificate_file(context, (base + "server.pem").c_str(), SSL_FILETYPE_PEM), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(context, (base + "server.key").c_str(), SSL_FILETYPE_PEM), 1);
    return context;
  }
};

std::string TlsHandshake::dir;
std::string TlsHandshake::trusted_authorities;

TEST_F(TlsHandshake, BothSocketsCheckTheServerAlike)
{
  struct handshake_case {
    const char *what;
    const char *certificate; // a set's prefix; null: a plain-text server
    int verify;
    const char *name;        // what the certificate must carry; "" for the address connected to
    bool connects;
    const char *failure;     // the check's words when it fails
    const char *server_name; // what the server is told it is called
  } cases[] = {
      {"host name in the certificate", "name_", 1, "localhost", true, "", "localhost"},
      {"host name not in the certificate", "name_", 1, "other.example", false, "hostname mismatch", ""},
      {"IPv4 address in the certificate", "ipv4_", 1, "127.0.0.1", true, "", ""},
      {"IPv4 address not in the certificate", "other_ipv4_", 1, "127.0.0.1", false, "IP address mismatch", ""},
      {"an address is not matched as a host name", "address_as_name_", 1, "127.0.0.1", false,
       "IP address mismatch", ""},
      {"no name: the address connected to", "ipv4_", 1, "", true, "", ""},
      {"no name, the address connected to not in the certificate", "other_ipv4_", 1, "", false,
       "IP address mismatch", ""},
      {"IPv6 address in the certificate", "ipv6_", 1, "::1", true, "", ""},
      {"IPv6 address not in the certificate", "ipv4_", 1, "::1", false, "IP address mismatch", ""},
      {"unknown authority", "stranger_", 1, "localhost", false, "unable to get local issuer certificate", ""},
      {"checks off: unknown authority and another name", "stranger_", 0, "other.example", true, "", ""},
      {"a server that does not speak TLS", nullptr, 1, "localhost", false, "", ""},
  };
  for (const handshake_case &c : cases) {
    ssl_set_verify_ca_file(trusted_authorities.c_str());
    ssl_set_verify_peer(c.verify);
    ASSERT_EQ(init_ssl(), 1);
    SSL_CTX *context = server_context(c.certificate);
    struct {
      const char *socket;
      outcome got;
    } results[] = {
        {"tcp socket", connect_tcp_socket(context, c.name)},
        {"writeable socket", connect_writeable_socket(context, c.name)},
    };
    SSL_CTX_free(context);
    for (const auto &r : results) {
      SCOPED_TRACE(std::string(c.what) + ", " + r.socket);
      EXPECT_EQ(r.got.connected, c.connects);
      EXPECT_EQ(r.got.failure, c.failure);
      EXPECT_EQ(r.got.warned, c.verify == 0);
      if (c.connects) {
        EXPECT_EQ(r.got.server_name, c.server_name);
      }
    }
  }
}

} // namespace
