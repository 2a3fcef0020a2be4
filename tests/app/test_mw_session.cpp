// The main window's game session under Xvfb, against a server entry of the
// library's own listening socket over TLS on 127.0.0.1: the first tick
// connects, the identity line is the first packet, lines of one tick leave
// as one packet, game text reaches the main display, and the status texts
// and the disconnect block read as they should, including a disconnect while
// the connection is still being made.
#include <gtest/gtest.h>

#include "../../tools/testworld/test_certificates.h"

#include "fixed_string.h"
#include "main_display.h"
#include "menu_ids.h"
#include "mw.h"
#include "ov_config.h"
#include "mw_test_support.h"
#include "net_settings.h"
#include "packet_buffer.h"
#include "password_hash.h"
#include "writeable_socket.h"
#include "process_values.h"
#include "remote_connection.h"
#include "remote_server.h"
#include "server_accept.h"
#include "server_main.h"
#include "session_test_support.h"
#include "socket_world.h"
#include "ssl_startup.h"
#include "textctrl.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/app.h>

// A minimal wxApp whose OnInit returns true, so wx can start up without opening a window of its
// own.
class mw_session_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
// Registers the app class without defining main, so the test runner keeps its own main.
wxIMPLEMENT_APP_NO_MAIN(mw_session_test_app);

using session_test::count_of;

namespace {

// The server-side entry for the client's session. It keeps each received packet's payload as one
// string, in arrival order, so tests can check both the bytes and where one packet ends and the
// next begins.
struct server_player : tesk_remote_server_entry {
  std::vector<std::string> texts;
  void process_received_packet(tesk_socket_packet_buffer *packet) override
  {
    // The copy uses the payload length, so embedded NUL bytes and the trailing newline are kept.
    texts.push_back(std::string((const char *)packet->payload(), (size_t)packet->payload_length()));
  }
  // Transactions are ignored, and 0 is returned for each one.
  int process_received_transaction(tesk_socket_packet_transaction *) override { return 0; }
  // Puts the bytes into one packet of the shown type and queues it on this entry's write side; the
  // client sees it only after later ticks.
  void send_text(const std::string &bytes)
  {
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(0x1100);
    packet->put_data(bytes.data(), (int)bytes.size());
    write_queue_packet(packet);
  }
};

// A TCP listener on 127.0.0.1 that accepts and then never says a word.
struct silent_listener {
  // fd is the listening socket, peer is the accepted connection or -1, and port is the bound port,
  // or 0 if any setup step failed.
  int fd = -1, peer = -1, port = 0;
  silent_listener()
  {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    // The memset leaves the port at 0, so the kernel picks a free one, and getsockname reads it
    // back.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // If bind, listen or getsockname fails, port stays 0, which the tests reject with ASSERT_GT.
    if (bind(fd, (struct sockaddr *)&a, sizeof a) == 0 && listen(fd, 4) == 0 &&
        getsockname(fd, (struct sockaddr *)&a, &n) == 0)
      port = ntohs(a.sin_port);
  }
  ~silent_listener()
  {
    // The peer is closed only if it was ever accepted.
    if (peer >= 0)
      close(peer);
    close(fd);
  }
  // 1 once the peer has closed its end.
  bool peer_closed()
  {
    // Accepts lazily on the first call. The accepted socket is non-blocking, so recv below never
    // stalls the tick loop.
    if (peer < 0)
      peer = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK);
    if (peer < 0)
      return false;
    char buf[512];
    // Drains whatever the client sent. A return of 0 is the peer's orderly close; a negative
    // return (for example, nothing to read yet) gives false, so the caller polls again.
    for (;;) {
      ssize_t r = recv(peer, buf, sizeof buf, 0);
      if (r == 0)
        return true;
      if (r < 0)
        return false;
    }
  }
};

// All tests in the suite share one TLS listener, one server entry and one main window. SetUp
// clears the display and the received texts, and TearDown ends any session so the next test starts
// unconnected.
class MainWindowSession : public ::testing::Test {
 protected:
  static session_test::temp_dir *dir;
  static test_certificates::files certs;
  static tesk_mw *mw;
  static tesk_server_socket_listener *listener;
  static server_player *server;
  static int connect_due_at_start;  // what the new window asked of its first tick

  static void SetUpTestSuite()
  {
    dir = new session_test::temp_dir;
    // The certificate files are made in the suite's temporary directory, and their paths are given
    // to the SSL layer before init_ssl, which must return 1.
    ASSERT_TRUE(test_certificates::make(dir->path, "", &certs));
    ssl_set_certificate_file(certs.server_certificate.c_str());
    ssl_set_private_key_file(certs.server_key.c_str());
    ssl_set_verify_ca_file(certs.ca_certificate.c_str());
    // With peer checking on, the client verifies the server certificate against the generated CA.
    ssl_set_verify_peer(1);
    ASSERT_EQ(init_ssl(), 1);
    listener = new tesk_server_socket_listener("world");
    // Port 0 lets the system choose a port; get_bound_port then supplies the real one to the
    // client's net settings.
    ASSERT_EQ(listener->start_listening("127.0.0.1", 0), 1);
    tesk_server_socket::add_to_world(listener);

    tesk_net_settings settings;
    tesk_net_settings_defaults(&settings);
    // snprintf stays within the game_host buffer.
    snprintf(settings.game_host, sizeof settings.game_host, "localhost");
    settings.game_port = listener->get_bound_port();
    tesk_net_settings_set(&settings);

    server = new server_player;
    server->set_name("player");
    server->flags = 0;
    server->set_username("_orvex");
    tesk_fixed_string hash;
    // The stored password is the hash of the client's configured password with a fixed salt, so
    // the client's login matches this entry.
    tesk_password_make_hash(&hash, "testsalt42", settings.client_password);
    server->set_password(hash.text());
    server->password_mode = 1;

    loop_timing_start();
    OvConfig::instance()->setup_default_config(nullptr);  // a new character's settings
    mw = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
    // A new window connects at its first tick. The tests share this one:
    // each that wants the connection asks for it (log_in), so that none
    // depends on another having taken it first, or connects by surprise.
    connect_due_at_start = mw->due.connect;
    mw->due.connect = 0;
  }

  static void TearDownTestSuite()
  {
    mw->Destroy();
    // Restores the default net settings for anything that runs after the suite.
    tesk_net_settings_reset();
  }

  void SetUp() override
  {
    mw_test::main_display(mw)->clear();
    server->texts.clear();
  }

  void TearDown() override
  {
    // Disconnects only while a socket exists, then waits up to 5 seconds for the server side to
    // drop its socket.
    if (mw->session->socket)
      mw->disconnect("test over");
    tick_until([] { return !server->socket; }, 5);
  }

  static void tick()
  {
    // Calls the window's timer handler directly with an event for its tick timer, so tests drive
    // ticks without an event loop.
    wxTimerEvent event(mw->tick_timer);
    mw->OnTimer(event);
  }

  static bool tick_until(const std::function<bool()> &done, double seconds = 10)
  {
    // The deadline uses the steady clock. The 5 ms sleep between ticks gives socket traffic time
    // to move, and done is checked once more after the deadline.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      tick();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  static std::string display_text()
  {
    return mw_test::display_lines(mw, "\n");
  }

  static bool log_in()
  {
    // Asks for a connection, then ticks (up to 10 seconds) until both ends report connected and
    // the server holds at least one packet, the identity line.
    mw->due.connect = 1;
    return tick_until([] { return mw->is_connected() && server->is_connected() && !server->texts.empty(); });
  }
};

session_test::temp_dir *MainWindowSession::dir = nullptr;
test_certificates::files MainWindowSession::certs;
tesk_mw *MainWindowSession::mw = nullptr;
tesk_server_socket_listener *MainWindowSession::listener = nullptr;
server_player *MainWindowSession::server = nullptr;
int MainWindowSession::connect_due_at_start = 0;

// The last line of the disconnect block; finding it shows that the block was printed.
const char *block_end = "To log in again, type 'connect' or use the File / Connect menu option.\n";

TEST_F(MainWindowSession, FirstTickConnectsAndTheIdentityLineComesFirst)
{
  EXPECT_EQ(connect_due_at_start, 1);
  // This line is sent before any connection exists, yet the next checks still expect the identity
  // line to be the first packet.
  mw->send_line("queued before the login");
  ASSERT_TRUE(log_in()) << display_text();
  EXPECT_EQ(server->texts.front(), "_orvex  1.097-g64-rc2\n");
  EXPECT_NE(display_text().find("Connecting to server...\n"), std::string::npos) << display_text();
  EXPECT_EQ(mw->session->port, listener->get_bound_port());
  // Later ticks do not connect again.
  tick();
  tick();
  // With two extra ticks, the connecting text still appears exactly once.
  EXPECT_EQ(count_of(display_text(), "Connecting to server..."), 1);
}

TEST_F(MainWindowSession, LinesOfOneTickLeaveAsOnePacket)
{
  ASSERT_TRUE(log_in());
  // Drops the identity line so only this test's lines remain.
  server->texts.clear();
  mw->send_line("look");
  // An empty line still leaves as its own newline, which gives the double newline in the expected
  // first packet.
  mw->send_line("");
  mw->send_line("north");
  // This tick sends the three lines queued so far as one packet; "south" goes in the next one.
  tick();
  mw->send_line("south");
  ASSERT_TRUE(tick_until([] { return server->texts.size() >= 2; }));
  EXPECT_EQ(server->texts, (std::vector<std::string>{"look\n\nnorth\n", "south\n"}));
}

TEST_F(MainWindowSession, StatusReportLeavesWithTheNextTick)
{
  ASSERT_TRUE(log_in());
  server->texts.clear();
  mw->set_login_state(2);
  OvConfig::instance()->system_audio_enable = 1;  // off when the window found no audio device
  mw->status_dirty = 1;
  tick();
  // The tick clears the dirty flag as it queues the report.
  EXPECT_EQ(mw->status_dirty, 0);
  ASSERT_TRUE(tick_until([] { return !server->texts.empty(); }));
  EXPECT_EQ(server->texts.front(), "ovclstatus 11011111111121101101  1  2  3\n");
  // Resets the shared window's login state for later tests.
  mw->set_login_state(0);
}

TEST_F(MainWindowSession, GameTextReachesTheMainDisplay)
{
  ASSERT_TRUE(log_in());
  server->send_text("A brass lamp glows.\n");
  ASSERT_TRUE(tick_until([] { return display_text().find("A brass lamp glows.") != std::string::npos; }));
}

// Logged in, the two in-game help items and "About" ask the server and print
// no help text of their own; connected but not yet playing, help says so and
// nothing leaves.
TEST_F(MainWindowSession, HelpAndVersionAskTheServerOnceLoggedIn)
{
  ASSERT_TRUE(log_in());
  server->texts.clear();
  // Connected but not playing, help prints its apology. The marker line then proves that no help
  // command left ahead of it.
  mw->set_login_state(TESK_LOGIN_NONE);
  mw->context().wings.menus.command(MENU_BASIC_COMMANDS);
  EXPECT_NE(display_text().find("\nSorry, but in-game help isn't available until after you have logged in.\n"
                                "(The on-line help is the same, you could try there instead.)\n"),
            std::string::npos)
      << display_text();
  mw->send_line("marker");
  ASSERT_TRUE(tick_until([] { return !server->texts.empty(); }));
  EXPECT_EQ(server->texts, (std::vector<std::string>{"marker\n"}));

  mw_test::main_display(mw)->clear();
  server->texts.clear();
  mw->set_login_state(TESK_LOGIN_PLAYING);
  // Snapshot of the cleared display, used to show that the help items print nothing locally.
  std::string empty = display_text();
  mw->context().wings.menus.command(MENU_BASIC_COMMANDS);
  mw->context().wings.menus.command(MENU_MORE_COMMANDS);
  EXPECT_EQ(display_text(), empty);
  mw->context().wings.menus.command(MENU_ABOUT);
  ASSERT_TRUE(tick_until([] { return !server->texts.empty(); }));
  // All three requests were made before one tick, so they leave together as one packet.
  EXPECT_EQ(server->texts, (std::vector<std::string>{"help\nhelp me\nversion\n"}));
  std::string text = display_text();
  EXPECT_NE(text.find("Vandrel Client Version: 1.097-g64-rc2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Unable to retrieve server version."), std::string::npos) << text;
  mw->set_login_state(TESK_LOGIN_NONE);
}

TEST_F(MainWindowSession, DisconnectWhileConnectedShowsTheCloseText)
{
  ASSERT_TRUE(log_in());
  // Sets a login state and a title so the test can see that disconnect resets both.
  mw->set_login_state(2);
  mw->SetTitle("Vandrel - Player Tester");
  mw->disconnect("Disconnecting.");
  EXPECT_FALSE(mw->is_connected());
  std::string text = display_text();
  EXPECT_NE(text.find("\n\nConnection to server closed.\n\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find(block_end), std::string::npos) << text;
  // While connected, the reason is replaced by the close text.
  EXPECT_EQ(text.find("Disconnecting."), std::string::npos) << text;
  EXPECT_EQ(mw->current_login_state(), 0);
  EXPECT_EQ(mw->GetTitle(), "Vandrel");
  EXPECT_EQ(mw->session->used, 0);
}

TEST_F(MainWindowSession, DisconnectWhileNotConnectedShowsTheReason)
{
  // Not connected, so the reason itself is printed just before the block.
  mw->disconnect("Disconnecting.");
  std::string text = display_text();
  EXPECT_NE(text.find("Disconnecting.\n\nTo log in again"), std::string::npos) << text;
}

TEST_F(MainWindowSession, ServerCloseShowsTheBlock)
{
  ASSERT_TRUE(log_in());
  // The server side ends the session; the client notices on a later tick.
  server->close_connection("shutdown");
  ASSERT_TRUE(tick_until([] { return !mw->is_connected() && display_text().find(block_end) != std::string::npos; }));
  EXPECT_NE(display_text().find("Connection to server closed."), std::string::npos);
}

TEST_F(MainWindowSession, NoServerListening)
{
  silent_listener closed_port;  // bound, then closed at once: nothing listens
  int port = closed_port.port;
  // Closing the bound socket leaves the port refusing connections. The fresh, unbound socket gives
  // the destructor a valid descriptor to close.
  close(closed_port.fd);
  closed_port.fd = socket(AF_INET, SOCK_STREAM, 0);
  mw->connect(port);
  ASSERT_TRUE(tick_until([] { return display_text().find(block_end) != std::string::npos; }));
  std::string text = display_text();
  EXPECT_NE(text.find("Connecting to server...\nUnable to connect to remote server.\n"
                      "Please check your network connection.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Connection to server closed."), std::string::npos) << text;
  // The session records the attempted port even when the connection fails.
  EXPECT_EQ(mw->session->port, port);
}

// A server certificate that fails the check adds one line with the check's
// reason below the usual two; a refused port (above) shows no such line.
TEST_F(MainWindowSession, CertificateFailureSaysWhy)
{
  // The certificate-failure prefix and the reason are joined as adjacent literals; the handler
  // adds the third line holding the text after the prefix.
  mw->session_connection_status(TESK_CONNECTION_FAILED, TESK_CERTIFICATE_FAILURE "unable to get local issuer certificate");
  std::string text = display_text();
  EXPECT_NE(text.find("Unable to connect to remote server.\nPlease check your network connection.\n"
                      "The server's certificate could not be verified: unable to get local issuer certificate.\n"),
            std::string::npos)
      << text;
  mw->session_connection_status(TESK_CONNECTION_FAILED, "connection refused");
  // A failure without the prefix adds no such line, so the count stays at 1.
  EXPECT_EQ(count_of(display_text(), "could not be verified"), 1);
}

TEST_F(MainWindowSession, DisconnectWhileStillConnectingClosesThatConnection)
{
  silent_listener silent;
  ASSERT_GT(silent.port, 0);
  mw->connect(silent.port);
  // Waits for the socket to exist. The silent peer never answers, so ten more ticks leave it
  // connecting but not connected.
  ASSERT_TRUE(tick_until([] { return mw->session->socket != nullptr; }, 5));
  for (int i = 0; i < 10; i++)
    tick();
  ASSERT_NE(mw->session->socket, nullptr);
  EXPECT_FALSE(mw->is_connected());
  mw->disconnect("Disconnecting.");
  // Disconnect drops the half-made connection at once instead of waiting for it to fail.
  EXPECT_EQ(mw->session->socket, nullptr);
  // The peer sees the connection end, and no second block follows.
  ASSERT_TRUE(tick_until([&] { return silent.peer_closed(); }, 10));
  // Extra ticks give a late failure the chance to print a second block, which the checks below
  // rule out.
  for (int i = 0; i < 20; i++)
    tick();
  std::string text = display_text();
  EXPECT_EQ(count_of(text, "To log in again"), 1) << text;
  EXPECT_NE(text.find("Disconnecting.\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Connection to server closed."), std::string::npos) << text;
}

// "connect N" with N outside 0..65535 says so and connects nowhere: the
// default port is the world's, which sees no connection before a valid
// connect reaches another listener.
TEST_F(MainWindowSession, ConnectToAPortOutOfRangeIsRefused)
{
  ASSERT_FALSE(mw->is_connected());
  // Each is out of range: just above 65535, negative, beyond 64 bits, and just beyond 32 bits
  // unsigned. "c" and "restart" also take a port.
  const char *lines[] = {"connect 65536", "c -1", "connect 99999999999999999999", "restart 4294967296"};
  for (const char *line : lines) {
    mw_test::main_display(mw)->clear();
    mw->process_input_line(line, 0, TESK_LINE_TYPED);
    // The port text after the first space is echoed verbatim in the message.
    std::string port = strchr(line, ' ') + 1;
    std::string text = display_text();
    EXPECT_NE(text.find("Port out of range: " + port + " (0 to 65535).\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Connecting to server"), std::string::npos) << text;
    EXPECT_EQ(mw->session->socket, nullptr) << line;
  }
  silent_listener other;
  ASSERT_GT(other.port, 0);
  mw->process_input_line(("connect " + std::to_string(other.port)).c_str(), 0, TESK_LINE_TYPED);
  EXPECT_NE(display_text().find("Connecting to server...\n"), std::string::npos);
  // Accepts from inside the tick loop, because the connect only progresses as ticks run.
  ASSERT_TRUE(tick_until([&] {
    if (other.peer < 0)
      other.peer = accept4(other.fd, nullptr, nullptr, SOCK_NONBLOCK);
    return other.peer >= 0;
  }));
  EXPECT_EQ(mw->session->port, other.port);
  // The world's listener must have seen no connection during the refused attempts.
  EXPECT_EQ(server->socket, nullptr) << "the world saw a connection";
  mw->disconnect("done");
}

TEST_F(MainWindowSession, ConnectWithoutPortUsesTheSettingsPort)
{
  ASSERT_TRUE(log_in());
  mw->disconnect("done");
  // Port 0 means the port from the net settings.
  mw->connect(0);
  EXPECT_EQ(mw->session->port, tesk_net_settings_get().game_port);
  ASSERT_TRUE(tick_until([] { return mw->is_connected(); }));
}

}  // namespace
