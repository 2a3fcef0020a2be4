// End to end over real TLS on 127.0.0.1: a client entry logs in to a server
// entry through the library's own listening socket; statuses, packets both
// ways, closes, transport failures and the server certificate checks.
#include "login_test_world.h"

#include "test_hooks.h"

#include <gtest/gtest.h>

#include "server_main.h"

#include <algorithm>
#include <arpa/inet.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace login_test;

namespace {

const char *password = "morvale";

class RemoteConnection : public ::testing::Test {
 protected:
  static std::string dir;
  static test_certificates::files trusted, untrusted;

  static void SetUpTestSuite()
  {
    dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(test_certificates::make(dir, "", &trusted));
    ASSERT_TRUE(test_certificates::make(dir, "other_", &untrusted));
  }
  static void TearDownTestSuite() { remove_dir(dir); }

  tesk_server_socket_listener *listener = nullptr;
  recording_entry *server = nullptr;
  recording_entry *client = nullptr;

  void start_tls(const std::string &trusted_ca, int verify)
  {
    ssl_set_certificate_file(trusted.server_certificate.c_str());
    ssl_set_private_key_file(trusted.server_key.c_str());
    ssl_set_verify_ca_file(trusted_ca.c_str());
    ssl_set_verify_peer(verify);
    ASSERT_EQ(init_ssl(), 1);
  }

  void SetUp() override
  {
    test_log_clear();
    start_tls(trusted.ca_certificate, 1);
    listener = new tesk_server_socket_listener("world");
    ASSERT_EQ(listener->start_listening("127.0.0.1", 0), 1);
    tesk_server_socket::add_to_world(listener);

    server = new recording_entry;
    server->set_name("player");
    server->flags = 0; // incoming
    server->set_username("_orvex");
    server->set_password(stored_hash(password).c_str());
    server->password_mode = 1;

    client = new recording_entry;
    client->set_name("game");
    client->flags = TESK_ENTRY_OUTGOING;
    client->set_host_address("127.0.0.1");
    client->port = listener->get_bound_port();
    client->set_username("_orvex");
    client->set_password(password);
    client->password_mode = 1;
    client->set_tls_name("localhost");
  }

  void TearDown() override
  {
    close_world();
    delete client;
    delete server;
    ssl_set_verify_peer(1);
  }

  bool logged_in() { return client->is_connected() && server->is_connected(); }
};

std::string RemoteConnection::dir;
test_certificates::files RemoteConnection::trusted, RemoteConnection::untrusted;

TEST_F(RemoteConnection, LogsInExchangesPacketsAndCloses)
{
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  EXPECT_EQ(client->events, (std::vector<std::string>{"status 2", "status 4"}));
  EXPECT_EQ(server->events, std::vector<std::string>{"status 4"});
  EXPECT_STREQ(client->status_text(), "(connected)");

  send_text(*client, "look\n");
  send_text(*server, "You stand in a quiet hall.\n");
  ASSERT_TRUE(drive([&] { return !client->texts.empty() && !server->texts.empty(); }));
  EXPECT_EQ(server->texts, std::vector<std::string>{"4352:look\n"});
  EXPECT_EQ(client->texts, std::vector<std::string>{"4352:You stand in a quiet hall.\n"});

  client->close_connection("player quit");
  EXPECT_EQ(client->events.back(), "closed player quit");
  EXPECT_FALSE(client->is_connected());
  ASSERT_TRUE(drive([&] { return server->saw_prefix("closed "); }));
  EXPECT_TRUE(server->saw("closed ssl close on read"));
  // Both connections leave the world on their own.
  ASSERT_TRUE(drive([&] { return tesk_server_socket::first_socket() == listener && !listener->next; }));
}

TEST_F(RemoteConnection, WrongPasswordIsRejected)
{
  client->set_password("wrongpw");
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_EQ(client->events[0], "status 2");
  EXPECT_EQ(client->events[1], "status 3 Invalid Login");
  EXPECT_FALSE(server->is_connected());
}

TEST_F(RemoteConnection, UnknownUserIsRejectedByTheServer)
{
  client->set_username("intruder\x01\x02");
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(test_log_contains("bad username 'intruder..'"));
  EXPECT_FALSE(client->saw("status 4"));
}

TEST_F(RemoteConnection, ServerClosingDuringTheHandshakeIsAnInvalidLogin)
{
  server->flags |= TESK_ENTRY_DISABLED;
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_EQ(client->events,
            (std::vector<std::string>{"status 2", "status 3 Invalid Login", "closed ssl close on read"}));
  EXPECT_TRUE(test_log_contains("ignored, server is disabled."));
}

TEST_F(RemoteConnection, OversizedPacketEndsTheConnection)
{
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(0x1100);
  std::string big(65100, 'x');
  packet->put_data(big.data(), (int)big.size());
  client->write_queue_packet(packet);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(client->saw("closed unable to store packet, out of space"));
}

// A server connection that never answers the login hello.
struct silent_connection : tesk_server_socket_remote_connection {
  silent_connection() : tesk_server_socket_remote_connection("silent") {}
  void handle_incoming_username(const char *) override {}
};
struct silent_listener : tesk_server_socket_listener {
  silent_listener() : tesk_server_socket_listener("silent") {}
  tesk_server_socket_remote_connection *create_connection() override { return new silent_connection; }
};

TEST_F(RemoteConnection, WatchdogEndsALoginThatDoesNotFinish)
{
  silent_listener *quiet = new silent_listener;
  ASSERT_EQ(quiet->start_listening("127.0.0.1", 0), 1);
  tesk_server_socket::add_to_world(quiet);
  client->port = quiet->get_bound_port();
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return client->saw("status 2"); }));
  for (int i = 0; i < 14; i++)
    tesk_remote_server_entry::remote_server_watchdog();
  EXPECT_FALSE(client->saw_prefix("closed"));
  tesk_remote_server_entry::remote_server_watchdog();
  EXPECT_TRUE(client->saw("status 1 Login Failed"));
  EXPECT_TRUE(client->saw("closed authentication timeout"));
}

TEST_F(RemoteConnection, WatchdogEndsATlsHandshakeThatDoesNotFinish)
{
  // A peer that accepts the connection and never speaks TLS.
  tesk_server_socket_listener mute("mute");
  ASSERT_EQ(mute.start_listening("127.0.0.1", 0), 1);
  client->port = mute.get_bound_port();
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(
      drive([&] { return client->socket && client->socket->state == tesk_server_socket_writeable::state_ssl_connecting; }));
  for (int i = 0; i < 15; i++)
    tesk_remote_server_entry::remote_server_watchdog();
  EXPECT_TRUE(client->saw("closed authentication timeout"));
}

TEST_F(RemoteConnection, ReconnectingEntryWithABadAddressIsDisabled)
{
  recording_entry broken;
  broken.set_name("broken");
  broken.flags = TESK_ENTRY_OUTGOING | TESK_ENTRY_RECONNECT;
  broken.set_host_address("not-an-address");
  broken.port = 4000;
  broken.reconnect_interval = 3;
  for (int i = 0; i < 2; i++)
    tesk_remote_server_entry::remote_server_watchdog();
  EXPECT_TRUE(broken.events.empty());
  tesk_remote_server_entry::remote_server_watchdog();
  EXPECT_EQ(broken.events, (std::vector<std::string>{"status 1 Initial Connect Failure", "closed (none)"}));
  EXPECT_TRUE(test_log_has("Error in remote server entry 'broken', configuration error.  Unable to connect.", 64, 51));
  EXPECT_EQ(broken.flags & (TESK_ENTRY_DISABLED | TESK_ENTRY_ERROR), TESK_ENTRY_DISABLED | TESK_ENTRY_ERROR);
  EXPECT_EQ(broken.socket, nullptr);
  EXPECT_STREQ(broken.status_text(), "(~H~Rdisabled~O)");
}

TEST_F(RemoteConnection, UntrustedCertificateFails)
{
  start_tls(untrusted.ca_certificate, 1);
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("status 1"); }));
  EXPECT_TRUE(client->saw("status 1 server certificate check failed: unable to get local issuer certificate"));
  EXPECT_TRUE(test_log_contains("server certificate check failed: unable to get local issuer certificate"));
  EXPECT_FALSE(client->saw("status 4"));
}

TEST_F(RemoteConnection, WrongHostNameFails)
{
  client->set_tls_name("wrong.invalid");
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("status 1"); }));
  EXPECT_TRUE(client->saw_prefix("status 1 server certificate check failed: "));
  EXPECT_TRUE(test_log_contains("mismatch"));
}

TEST_F(RemoteConnection, AddressIsCheckedWithoutAName)
{
  client->set_tls_name("");
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
}

TEST_F(RemoteConnection, OptOutConnectsWithAWarning)
{
  start_tls(untrusted.ca_certificate, 0);
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  EXPECT_TRUE(test_log_has(
      "Warning in tesk_server_socket_writeable::start_ssl_connect(), server certificate checks are switched off.", 4,
      5));
}

TEST_F(RemoteConnection, RefusedConnectIsReportedWithItsReason)
{
  tesk_server_socket_listener closed("closed");
  ASSERT_EQ(closed.start_listening("127.0.0.1", 0), 1);
  client->port = closed.get_bound_port();
  closed.descriptor.close();
  int result = client->start_connection();
  EXPECT_GE(result, 0);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("status 1"); }));
  EXPECT_TRUE(client->saw("status 1 connection refused"));
  EXPECT_FALSE(client->saw("status 1 connection start timed out"));
}

TEST_F(RemoteConnection, TransportFailureAfterLoginOnlyCloses)
{
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  // The server side vanishes without a TLS close notification.
  server->socket->descriptor.shutdown();
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(client->saw("closed ssl close on read"));
  EXPECT_FALSE(client->saw("status 3 Invalid Login"));
}

// Text that compresses badly, so the wire carries about as much as the packets.
std::string noisy_text(int n, unsigned seed)
{
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-";
  std::string text;
  unsigned x = seed * 2654435761u + 1;
  for (int i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    text += letters[(x >> 16) % (sizeof letters - 1)];
  }
  return text;
}

int bytes_waiting(int fd)
{
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The server's last words arrive together with the end of the connection:
// they are delivered before the close is reported, never dropped.
TEST_F(RemoteConnection, TextThatCameWithTheCloseIsDeliveredFirst)
{
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  tesk_server_socket_remote_connection *reader = client->socket;
  send_text(*server, "Goodbye.\n");
  // Only the write pass runs until the text waits at the client's socket;
  // then the server's side ends, so one read pass meets both.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (bytes_waiting(reader->descriptor.fd) <= 0 && std::chrono::steady_clock::now() < until)
    tesk_server_socket::write_sockets();
  ASSERT_GT(bytes_waiting(reader->descriptor.fd), 0);
  server->socket->descriptor.shutdown();
  test_log_clear();
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_EQ(client->texts, std::vector<std::string>{"4352:Goodbye.\n"});
  EXPECT_TRUE(client->saw("closed ssl close on read"));
  EXPECT_FALSE(test_log_contains("NULL server?"));
}

// The server's last words arrive together with the end of the connection,
// after the texts before them: once at least least bytes wait at the
// client's socket (only the write pass runs until then), the server's side
// ends, and the client records every text sent, then the close.
void says_goodbye_and_closes(recording_entry &client, recording_entry &server,
                             tesk_server_socket_remote_connection *reader, int least,
                             const std::vector<std::string> &sent)
{
  send_text(server, "Goodbye.\n");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (bytes_waiting(reader->descriptor.fd) < least && std::chrono::steady_clock::now() < until)
    tesk_server_socket::write_sockets();
  ASSERT_GE(bytes_waiting(reader->descriptor.fd), least);
  server.socket->descriptor.shutdown();
  ASSERT_TRUE(drive([&] { return client.saw_prefix("closed"); }));
  EXPECT_EQ(client.texts, sent);
  EXPECT_TRUE(client.saw("closed ssl close on read"));
}

// Sends count noisy texts of size bytes as game text packets; what the
// client's entry should record for them.
std::vector<std::string> send_noisy_texts(recording_entry &from, int count, int size, unsigned seed)
{
  std::vector<std::string> sent;
  for (int i = 0; i < count; i++) {
    sent.push_back("4352:" + noisy_text(size, seed + (unsigned)i));
    send_text(from, sent.back().c_str() + 5);
  }
  return sent;
}

// With the inflating thread: a flood several times what the thread may hold
// at once arrives whole and in order, and the server's last words, read
// together with the end of the connection while the thread still holds them,
// come before the close.
TEST_F(RemoteConnection, InflatingThreadKeepsOrderThroughTheCapAndTheClose)
{
  client->inflate_on_worker = 1;
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  tesk_server_socket_remote_connection *reader = client->socket;
  client->texts.clear();
  std::vector<std::string> sent = send_noisy_texts(*server, 400, 3000, 0);
  ASSERT_TRUE(drive([&] { return client->texts.size() == sent.size(); }));
  EXPECT_EQ(client->texts, sent);

  client->texts.clear();
  sent = send_noisy_texts(*server, 20, 2000, 500);
  sent.push_back("4352:Goodbye.\n");
  says_goodbye_and_closes(*client, *server, reader, 25000, sent);
}

// A server that sends a frame a packet, small frames between large ones:
// with the inflating thread every packet arrives once, in order, and the
// last words, small frames behind a large one the thread may still hold,
// come before the close.
TEST_F(RemoteConnection, InflatingThreadKeepsSmallFramesInOrderAmongLargeOnes)
{
  client->inflate_on_worker = 1;
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  tesk_server_socket_remote_connection *reader = client->socket;
  server->socket->manager.framer.set_mode(TESK_FRAME_COMPRESSED); // no batching: a frame a packet
  client->texts.clear();
  std::vector<std::string> sent;
  for (int i = 0; i < 400; i++) {
    std::vector<std::string> one = send_noisy_texts(*server, 1, i % 8 ? 40 : 3000, (unsigned)i);
    sent.push_back(one[0]);
  }
  ASSERT_TRUE(drive([&] { return client->texts.size() == sent.size(); }));
  EXPECT_EQ(client->texts, sent);

  client->texts.clear();
  sent.clear();
  for (int i = 0; i < 23; i++) {
    std::vector<std::string> one = send_noisy_texts(*server, 1, i % 10 ? 40 : 3000, 700 + (unsigned)i);
    sent.push_back(one[0]);
  }
  sent.push_back("4352:Goodbye.\n");
  says_goodbye_and_closes(*client, *server, reader, 6000, sent);
}

// A client that leaves while the inflating thread holds frames takes the
// thread down with its connection; the next connection starts afresh.
TEST_F(RemoteConnection, InflatingThreadEndsWithItsConnection)
{
  client->inflate_on_worker = 1;
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    ASSERT_EQ(client->start_connection(), 1);
    ASSERT_TRUE(drive([&] { return logged_in(); }));
    tesk_server_socket_remote_connection *reader = client->socket;
    client->texts.clear();
    std::vector<std::string> sent = send_noisy_texts(*server, 200, 3000, (unsigned)round);
    ASSERT_TRUE(drive([&] { return reader->wake_descriptor() >= 0; }));
    client->close_connection("leaving");
    ASSERT_TRUE(drive([&] { return tesk_server_socket::first_socket() == listener && !listener->next; }));
    ASSERT_LE(client->texts.size(), sent.size());
    EXPECT_TRUE(std::equal(client->texts.begin(), client->texts.end(), sent.begin()));
    client->events.clear();
    server->events.clear();
  }
}

// One read pass takes more than one TLS record when more is waiting, but no
// more than its budget plus the read that crossed it; the rest comes later,
// in order.
TEST_F(RemoteConnection, OneReadPassTakesWhatIsWaitingWithinItsBudget)
{
  struct budget_case {
    int budget;
    int least, most;
  };
  const int waiting = 40000;
  for (budget_case c : {budget_case{20000, 16385, 20000 + 16384}, budget_case{262144, waiting, 262144}}) {
    SCOPED_TRACE(c.budget);
    ASSERT_EQ(client->start_connection(), 1);
    ASSERT_TRUE(drive([&] { return logged_in(); }));
    tesk_server_socket_remote_connection *reader = client->socket;
    reader->read_budget = c.budget;
    client->texts.clear();
    std::vector<std::string> sent = send_noisy_texts(*server, 30, 3000, 0);
    ASSERT_EQ(reader->manager.unframer.incoming.get_stored_bytes(), 0);
    // Only the write pass runs until the bytes wait at the client's socket.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bytes_waiting(reader->descriptor.fd) < waiting && std::chrono::steady_clock::now() < until)
      tesk_server_socket::write_sockets();
    ASSERT_GE(bytes_waiting(reader->descriptor.fd), waiting);

    tesk_server_socket::read_sockets();
    int taken = reader->manager.unframer.incoming.get_stored_bytes();
    EXPECT_GE(taken, c.least);
    EXPECT_LE(taken, c.most);

    ASSERT_TRUE(drive([&] { return client->texts.size() == sent.size(); }));
    EXPECT_EQ(client->texts, sent);
    client->close_connection("done");
    ASSERT_TRUE(drive([&] { return tesk_server_socket::first_socket() == listener && !listener->next; }));
    client->events.clear();
    server->events.clear();
  }
}

// An iteration runs more read and command passes while a socket stopped at
// its budget with input waiting, as long as its read time lasts: everything
// that waited is taken in one iteration. Without read time it runs one pass.
TEST_F(RemoteConnection, AnIterationReadsOnWhileInputWaitsWithinItsReadTime)
{
  struct read_time_case {
    int read_time_us;
    bool takes_all;
  };
  for (read_time_case c : {read_time_case{0, false}, read_time_case{60 * 1000000, true}}) {
    SCOPED_TRACE(c.read_time_us);
    ASSERT_EQ(client->start_connection(), 1);
    ASSERT_TRUE(drive([&] { return logged_in(); }));
    tesk_server_socket_remote_connection *reader = client->socket;
    reader->read_budget = 1;  // one read per pass
    client->texts.clear();
    std::vector<std::string> sent = send_noisy_texts(*server, 30, 3000, 0);
    // Only the write pass runs until the server has handed everything over.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((server->socket->manager.framer.has_outgoing_data() || server->socket->held_buffer) &&
           std::chrono::steady_clock::now() < until)
      tesk_server_socket::write_sockets();
    ASSERT_FALSE(server->socket->manager.framer.has_outgoing_data());
    ASSERT_GT(bytes_waiting(reader->descriptor.fd), 16384);

    tesk_server_main_set_read_time(c.read_time_us);
    tesk_server_main_loop_iteration();
    tesk_server_main_set_read_time(TESK_SERVER_MAIN_READ_TIME_US);
    if (c.takes_all)
      EXPECT_EQ(client->texts, sent);
    else
      EXPECT_LT(client->texts.size(), sent.size());

    ASSERT_TRUE(drive([&] { return client->texts.size() == sent.size(); }));
    EXPECT_EQ(client->texts, sent);
    client->close_connection("done");
    ASSERT_TRUE(drive([&] { return tesk_server_socket::first_socket() == listener && !listener->next; }));
    client->events.clear();
    server->events.clear();
  }
}

// Compressed frames that inflate to far more than they take on the wire:
// each command pass hands on at most its packet budget (and the packet that
// crossed it), the rest waits for the next pass, nothing is lost or
// reordered, and a server that closes right after them has every packet
// delivered before the close is reported, a budget a pass. A client that
// leaves while packets wait hears of none after it left. Frames read here
// (short) and frames the inflating thread takes (long) alike.
TEST_F(RemoteConnection, APassHandsOnCompressedFramesWithinItsPacketBudget)
{
  struct frames_case {
    const char *name;
    int worker;
    int noise;  // bytes of text that compresses badly at the head of each packet
  };
  enum ending { stays, server_closes, client_leaves };
  const int packet_size = 60000, count = 24;
  for (frames_case c : {frames_case{"short frames", 0, 0}, frames_case{"short frames, thread", 1, 0},
                        frames_case{"long frames, thread", 1, 3000}}) {
    for (ending end : {stays, server_closes, client_leaves}) {
      SCOPED_TRACE(std::string(c.name) + ", ending " + std::to_string(end));
      client->inflate_on_worker = c.worker;
      ASSERT_EQ(client->start_connection(), 1);
      ASSERT_TRUE(drive([&] { return logged_in(); }));
      tesk_server_socket_remote_connection *reader = client->socket;
      client->texts.clear();
      test_log_clear();
      std::vector<std::string> sent;
      for (int i = 0; i < count; i++) {
        std::string text = noisy_text(c.noise, (unsigned)i) + std::string((size_t)(packet_size - c.noise), '\n');
        text[0] = (char)('a' + i);
        sent.push_back("4352:" + text);
        send_text(*server, text.c_str());
      }
      if (end == server_closes) {
        sent.push_back("4352:Goodbye.\n");
        send_text(*server, "Goodbye.\n");
      }
      // Only the write pass runs until the server has handed everything over.
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while ((server->socket->manager.framer.has_outgoing_data() || server->socket->held_buffer) &&
             std::chrono::steady_clock::now() < until)
        tesk_server_socket::write_sockets();
      ASSERT_FALSE(server->socket->manager.framer.has_outgoing_data());
      if (end == server_closes)
        server->socket->descriptor.shutdown();

      size_t bytes = 0, most = 0, at_leaving = 0;
      int passes_leaving_packets = 0;
      until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (client->texts.size() < sent.size() && client->socket && std::chrono::steady_clock::now() < until) {
        // A pass takes what the inflating thread holds once it is done, not
        // only what it finished before: the budget, not the thread's pace,
        // decides where a pass stops.
        if (client->socket == reader)
          reader->manager.unframer.wait_for_worker = 1;
        tesk_server_socket::read_sockets();
        tesk_server_socket::run_commands();
        size_t now = 0;
        for (const std::string &t : client->texts)
          now += t.size() - 5 + 4;  // the packet and its sub-frame length
        most = std::max(most, now - bytes);
        bytes = now;
        bool left = client->socket == reader && reader->manager.packets_left;
        passes_leaving_packets += left;
        if (left && end == client_leaves) {
          client->close_connection("leaving");
          at_leaving = client->texts.size();
        }
      }
      EXPECT_LE(most, (size_t)reader->packet_budget + packet_size + 4);
      EXPECT_GT(passes_leaving_packets, 0);
      if (end == client_leaves) {
        ASSERT_TRUE(drive([&] { return tesk_server_socket::first_socket() == listener && !listener->next; }));
        EXPECT_EQ(client->texts.size(), at_leaving);
        EXPECT_TRUE(std::equal(client->texts.begin(), client->texts.end(), sent.begin()));
      } else {
        EXPECT_EQ(client->texts, sent);
      }
      if (end == server_closes) {
        ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
        EXPECT_TRUE(client->saw("closed ssl close on read"));
        EXPECT_EQ(client->texts_at_close, sent.size());
      } else if (end == stays) {
        client->close_connection("done");
      }
      EXPECT_FALSE(test_log_contains("NULL server?"));
      ASSERT_TRUE(drive([&] { return tesk_server_socket::first_socket() == listener && !listener->next; }));
      client->events.clear();
      server->events.clear();
    }
  }
}

TEST_F(RemoteConnection, SecondLoginReplacesTheFirst)
{
  ASSERT_EQ(client->start_connection(), 1);
  ASSERT_TRUE(drive([&] { return logged_in(); }));
  tesk_server_socket_remote_connection *first = server->socket;
  recording_entry second;
  second.flags = TESK_ENTRY_OUTGOING;
  second.set_host_address("127.0.0.1");
  second.port = client->port;
  second.set_username("_orvex");
  second.set_password(password);
  second.password_mode = 1;
  ASSERT_EQ(second.start_connection(), 1);
  ASSERT_TRUE(drive([&] { return second.is_connected() && server->socket != first; }));
  EXPECT_TRUE(test_log_contains("success, replacing existing connection."));
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  second.close_connection("done");
}

TEST_F(RemoteConnection, PacketsBeforeLoginAreRefusedAndStatusTexts)
{
  EXPECT_STREQ(client->status_text(), "(unconnected)");
  send_text(*client, "too early"); // no socket: released quietly
  ASSERT_EQ(client->start_connection(), 1);
  EXPECT_STREQ(client->status_text(), "(attempting connection)");
  ASSERT_TRUE(drive([&] { return client->saw("status 2"); }));
  if (!client->is_connected()) {
    send_text(*client, "still early");
    EXPECT_TRUE(test_log_has("Error in tesk_remote_server_entry::write_queue_packet(), socket was not connected?"));
  }
  client->flags |= TESK_ENTRY_DISABLED;
  EXPECT_STREQ(client->status_text(), "(~H~Rdisabled~O)");
}

TEST_F(RemoteConnection, FindEntries)
{
  EXPECT_EQ(tesk_remote_server_entry::find_entry_by_name("game"), client);
  EXPECT_EQ(tesk_remote_server_entry::find_entry_by_name("PLAYER"), server);
  // Entries are numbered from 1 in construction order.
  tesk_remote_server_entry *first = tesk_remote_server_entry::first_entry();
  EXPECT_EQ(tesk_remote_server_entry::find_entry_by_name("1"), first);
  EXPECT_EQ(tesk_remote_server_entry::find_entry_by_name("0"), nullptr);
  EXPECT_EQ(tesk_remote_server_entry::find_entry_by_name("99"), nullptr);
  EXPECT_EQ(tesk_remote_server_entry::find_entry_by_id(client->id), client);
  EXPECT_EQ(strlen(client->id), 32u);
}

} // namespace
