// The game session over real TLS on 127.0.0.1: it logs in to a server entry
// of the library's own listening socket, reports its statuses, sends its
// queued lines as game text, hands game text on, stores web login tokens,
// ignores unknown packets and answers every transaction as failed.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "../../tools/testworld/test_certificates.h"
#include "../net/login_test_world.h"

#include "fixed_string.h"
#include "net_settings.h"
#include "packet_buffer.h"
#include "packet_manager.h"
#include "password_hash.h"
#include "process_values.h"
#include "remote_connection.h"
#include "remote_server.h"
#include "server_accept.h"
#include "server_main.h"
#include "session_test_support.h"
#include "socket_world.h"
#include "ssl_startup.h"
#include "web_login_token.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>

class session_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(session_test_app);

using session_test::debug_log_of;

namespace {

struct recording_owner : tesk_session_owner {
  std::string text;
  std::vector<int> statuses;
  std::vector<std::string> disconnects;
  // Appends exactly length bytes, so the text needs no terminating NUL and may arrive in several
  // calls; GameTextGoesToTheOwner checks only the joined result.
  void session_rx_text(const char *bytes, int length) override { text.append(bytes, (size_t)length); }
  void session_connection_status(int status, const char *) override { statuses.push_back(status); }
  // A null reason is stored as "(null)" so that a std::string is never built from a null pointer.
  void session_disconnect(const char *reason) override { disconnects.push_back(reason ? reason : "(null)"); }
};

// The server's side of one player.
struct server_player : tesk_remote_server_entry {
  std::vector<std::string> texts;
  // Records each packet as its decimal type, a colon and its payload, so game text of type 0x1100
  // shows up as "4352:...".
  void process_received_packet(tesk_socket_packet_buffer *packet) override
  {
    texts.push_back(std::to_string(packet->get_type()) + ":" +
                    std::string((const char *)packet->payload(), (size_t)packet->payload_length()));
  }
  int process_received_transaction(tesk_socket_packet_transaction *) override { return 0; }
  // Builds a packet of the given type holding the bytes and puts it on this entry's write queue;
  // the tests then call drive so that it reaches the client.
  void send(int type, const std::string &bytes)
  {
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(type);
    packet->put_data(bytes.data(), (int)bytes.size());
    write_queue_packet(packet);
  }
};

// A transaction the server starts; remembers how it ended.
struct watched_transaction : tesk_socket_packet_transaction {
  // Points at a local in the test, so the test drives until that local is no longer -1 before the
  // local goes out of scope.
  int *outcome;
  // Type 7 is the number the client's log message must name in TransactionsAreAnsweredAsFailed.
  explicit watched_transaction(int *where) : tesk_socket_packet_transaction(7), outcome(where) {}
  void process_callback(int result) override { *outcome = result; }
};

using login_test::drive;

class RemoteServer : public ::testing::Test {
 protected:
  // These are static so the certificates are made once for the whole suite; the "" and "other_"
  // prefixes keep the trusted and untrusted files apart in the one directory.
  static session_test::temp_dir *dir;
  static test_certificates::files trusted, untrusted;

  static void SetUpTestSuite()
  {
    dir = new session_test::temp_dir;
    ASSERT_FALSE(dir->path.empty());
    ASSERT_TRUE(test_certificates::make(dir->path, "", &trusted));
    ASSERT_TRUE(test_certificates::make(dir->path, "other_", &untrusted));
  }
  static void TearDownTestSuite() { delete dir; }

  // The listener and both entries are created again in every SetUp, and owner is a member, so each
  // test starts with empty records.
  tesk_server_socket_listener *listener = nullptr;
  server_player *server = nullptr;
  remote_server *client = nullptr;
  recording_owner owner;

  void SetUp() override
  {
    // Resets the settings before the settings password is hashed below, so both sides hash the
    // same password.
    tesk_net_settings_reset();
    ssl_set_certificate_file(trusted.server_certificate.c_str());
    ssl_set_private_key_file(trusted.server_key.c_str());
    ssl_set_verify_ca_file(trusted.ca_certificate.c_str());
    // Turns on peer checks, so the client verifies the server certificate against the CA file.
    // UntrustedCertificateFails swaps that CA file and calls init_ssl again.
    ssl_set_verify_peer(1);
    ASSERT_EQ(init_ssl(), 1);
    listener = new tesk_server_socket_listener("world");
    // Port 0 lets the system choose a free port; the tests read it back with get_bound_port.
    ASSERT_EQ(listener->start_listening("127.0.0.1", 0), 1);
    tesk_server_socket::add_to_world(listener);

    server = new server_player;
    server->set_name("player");
    server->flags = 0;
    server->set_username("_orvex");
    tesk_fixed_string hash;
    // Hashes the settings' client password with a fixed salt, so a client that logs in with that
    // same password is accepted.
    tesk_password_make_hash(&hash, "testsalt42", tesk_net_settings_get().client_password);
    server->set_password(hash.text());
    server->password_mode = 1;

    client = new remote_server;
    client->owner = &owner;
    client->set_name(TESK_SESSION_NAME);
    client->flags = TESK_ENTRY_OUTGOING;
  }

  void TearDown() override
  {
    // Marks every socket in the list with close_time 1 and runs one read_sockets pass before the
    // client and server are deleted.
    for (tesk_server_socket *s = tesk_server_socket::first_socket(); s; s = s->next)
      s->close_time = 1;
    tesk_server_socket::read_sockets();
    delete client;
    delete server;
    // The web login token is global state; clearing it here keeps a token stored by one test from
    // reaching the next, since TokenWithoutAllThreeLinesClosesTheConnection expects an empty name.
    tesk_client_clear_web_login_token();
  }

  bool log_in()
  {
    // A result other than 1 means the connection did not start. Otherwise log_in succeeds only if
    // drive sees both sides connected.
    if (client->start_connect("localhost", listener->get_bound_port()) != 1)
      return false;
    return drive([&] { return client->is_connected() && server->is_connected(); });
  }
};

session_test::temp_dir *RemoteServer::dir = nullptr;
test_certificates::files RemoteServer::trusted, RemoteServer::untrusted;

TEST_F(RemoteServer, LogsInWithTheSettingsPasswordAndChecksTheHostName)
{
  ASSERT_TRUE(log_in());
  EXPECT_EQ(owner.statuses, (std::vector<int>{TESK_CONNECTION_AUTHORIZING, TESK_CONNECTION_AUTHENTICATED}));
  // host holds the address the name resolved to, while tls_name keeps the name that was asked for.
  // NoServerListening shows that an address given directly becomes the tls_name.
  EXPECT_STREQ(client->host, "127.0.0.1");
  EXPECT_STREQ(client->tls_name, "localhost");
  EXPECT_STREQ(client->username, "_orvex");
  EXPECT_EQ(client->password_mode, 1);
  EXPECT_EQ(client->port, listener->get_bound_port());
}

TEST_F(RemoteServer, QueuedLinesLeaveAsOneGameTextPacket)
{
  ASSERT_TRUE(log_in());
  client->write_line("look");
  client->write_line("say hello");
  client->flush_output();
  ASSERT_TRUE(drive([&] { return !server->texts.empty(); }));
  // Both lines travel in one packet of type 4352 (0x1100), each line ending in a newline.
  EXPECT_EQ(server->texts, std::vector<std::string>{"4352:look\nsay hello\n"});
}

TEST_F(RemoteServer, GameTextGoesToTheOwner)
{
  ASSERT_TRUE(log_in());
  std::string big(60000, 'g');
  server->send(0x1100, "You see a lamp.\n");
  server->send(0x1100, big);
  // "You see a lamp.\n" is 16 bytes, so the test waits for 16 + 60000 bytes before comparing.
  ASSERT_TRUE(drive([&] { return owner.text.size() >= 16 + big.size(); }));
  EXPECT_EQ(owner.text, "You see a lamp.\n" + big);
}

TEST_F(RemoteServer, UnknownPacketTypeIsIgnored)
{
  debug_level_guard level;
  ASSERT_TRUE(log_in());
  // The level is raised only after log_in, so the captured log holds just this exchange; 0x1234 is
  // logged as 4660.
  tesk_debug_level = 2;
  std::string log = debug_log_of([&] {
    server->send(0x1234, "strange");
    server->send(0x1100, "after\n");
    drive([&] { return !owner.text.empty(); });
  });
  tesk_debug_level = 1;
  EXPECT_EQ(owner.text, "after\n");
  EXPECT_NE(log.find("Error in remote_server::process_received_packet(), got unknown packet type 4660, discarding.\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(client->is_connected());
}

TEST_F(RemoteServer, WebLoginTokenIsStored)
{
  ASSERT_TRUE(log_in());
  // The body is three lines: the name, then the public key, then the private key.
  server->send(0x1101, "tester\nPUBLICKEY\nPRIVATEKEY\n");
  ASSERT_TRUE(drive([&] { return tesk_client_get_web_login_name()[0] != 0; }));
  EXPECT_STREQ(tesk_client_get_web_login_name(), "tester");
  tesk_fixed_string path;
  EXPECT_EQ(tesk_client_make_session_path(&path), 1);
}

TEST_F(RemoteServer, TokenWithoutAllThreeLinesClosesTheConnection)
{
  debug_level_guard level;
  struct row {
    const char *body;
    const char *message;
  } rows[] = {
      {"", "no name field found"},
      {"tester\n", "no public_key field found"},
      {"tester\nPUBLICKEY\n", "no private_key field found"},
  };
  tesk_debug_level = 2;
  for (const row &r : rows) {
    // Each row uses a fresh session that never connects and hands the packet straight to
    // process_received_packet, so no socket is involved.
    remote_server session;
    recording_owner watcher;
    session.owner = &watcher;
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(0x1101);
    packet->put_data(r.body, (int)strlen(r.body));
    std::string log = debug_log_of([&] { session.process_received_packet(packet); });
    // The test allocated this packet itself, so it frees the packet's storage and releases it once
    // the call returns.
    packet->free_storage();
    packet->release();
    EXPECT_NE(log.find(std::string("Error in remote_server::handle_incoming_web_login_token(), ") + r.message),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("notify_connection_closed(), reason 'handle_incoming_web_login_token() message format error'"),
              std::string::npos)
        << log;
    // Even with no connection, the owner gets exactly one disconnect with this fixed text.
    EXPECT_EQ(watcher.disconnects, std::vector<std::string>{"Connection to server closed.\n"});
    EXPECT_STREQ(tesk_client_get_web_login_name(), "");
  }
}

TEST_F(RemoteServer, TransactionsAreAnsweredAsFailed)
{
  debug_level_guard level;
  ASSERT_TRUE(log_in());
  // -1 marks that the callback has not run yet.
  int outcome = -1;
  tesk_debug_level = 2;
  std::string log = debug_log_of([&] {
    server->queue_transaction(new watched_transaction(&outcome));
    drive([&] { return outcome != -1; });
  });
  tesk_debug_level = 1;
  EXPECT_EQ(outcome, TESK_TRANSACTION_FAILED);
  EXPECT_NE(log.find("Error in remote_server::process_received_transaction(), got unknown transaction type 7, "
                     "discarding.\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(client->is_connected());
}

TEST_F(RemoteServer, ServerCloseIsReportedToTheOwner)
{
  ASSERT_TRUE(log_in());
  // The owner is told the fixed "Connection to server closed." text, not the "shutdown" reason
  // given here.
  server->close_connection("shutdown");
  ASSERT_TRUE(drive([&] { return !owner.disconnects.empty(); }));
  EXPECT_EQ(owner.disconnects, std::vector<std::string>{"Connection to server closed.\n"});
  EXPECT_FALSE(client->is_connected());
}

TEST_F(RemoteServer, UntrustedCertificateFails)
{
  // With the other CA, the server's certificate no longer verifies. init_ssl is run again so the
  // client uses the new CA file.
  ssl_set_verify_ca_file(untrusted.ca_certificate.c_str());
  ASSERT_EQ(init_ssl(), 1);
  ASSERT_EQ(client->start_connect("localhost", listener->get_bound_port()), 1);
  ASSERT_TRUE(drive([&] { return !owner.disconnects.empty(); }));
  EXPECT_FALSE(client->is_connected());
  EXPECT_EQ(owner.statuses.front(), TESK_CONNECTION_FAILED);
  EXPECT_TRUE(server->texts.empty());
}

TEST_F(RemoteServer, StartConnectRefusals)
{
  debug_level_guard level(2);
  // An empty host fails in the DNS lookup and returns 0. After log_in, the same call is refused as
  // already connected, so port 3020 is never contacted.
  std::string log = debug_log_of([&] { EXPECT_EQ(client->start_connect("", 3020), 0); });
  EXPECT_EQ(log, "Error in remote_server::start_connect(), dns lookup failed.\n");
  ASSERT_TRUE(log_in());
  log = debug_log_of([&] { EXPECT_EQ(client->start_connect("localhost", 3020), 0); });
  EXPECT_EQ(log, "Error in remote_server::start_connect(), already connected?\n");
}

TEST_F(RemoteServer, NoServerListening)
{
  int port = listener->get_bound_port();
  // Closes the listener so nothing answers on its port. start_connect still returns nonzero
  // because the failure reaches the owner only later, as a single FAILED status.
  listener->close_time = 1;
  tesk_server_socket::read_sockets();
  ASSERT_NE(client->start_connect("127.0.0.1", port), 0);
  ASSERT_TRUE(drive([&] { return !owner.disconnects.empty(); }));
  EXPECT_EQ(owner.statuses, std::vector<int>{TESK_CONNECTION_FAILED});
  EXPECT_STREQ(client->tls_name, "127.0.0.1");
}

}  // namespace
