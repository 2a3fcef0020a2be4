// End to end: the real client binary on the X display, with HOME in a fresh
// temporary directory whose server settings point at tools/testworld on
// 127.0.0.1 and trust its throwaway authority. The first line after login is
// the identity line; killing the server leaves the disconnect in the debug
// log (and a screenshot for a person to look at); no server and an untrusted
// certificate fail the connection; SIGTERM exits 6 with the report on
// standard output; a close while logged in asks the server "quit -check"
// first, and once offline a close exits 0 after the countdown.
#include <gtest/gtest.h>

#include "../../tools/testworld/test_certificates.h"

#include "app_process_support.h"
#include "session_test_support.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/app.h>

class e2e_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(e2e_test_app);

using app_process::binary_dir;
using app_process::find_main_window;
using app_process::send_close_request;
using app_process::xlib;
using session_test::read_file;
using session_test::temp_dir;
using session_test::write_file;

namespace {

// A child process with its standard output (and, when asked, its standard
// error) collected; killed and reaped on every path out of a test.
struct child_process {
  pid_t pid = -1;
  int out = -1;
  std::string output;
  int status = -1;
  bool with_stderr = false;

  bool start(const std::vector<std::string> &args, const std::vector<std::pair<std::string, std::string>> &env,
             const std::string &cwd)
  {
    int fds[2];
    if (pipe(fds) != 0)
      return false;
    pid = fork();
    if (pid < 0)
      return false;
    if (pid == 0) {
      dup2(fds[1], 1);
      if (with_stderr)
        dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      if (!cwd.empty() && chdir(cwd.c_str()) != 0)
        _exit(99);
      for (auto &e : env)
        setenv(e.first.c_str(), e.second.c_str(), 1);
      if (!getenv("ASAN_OPTIONS"))
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      std::vector<char *> argv;
      for (auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(98);
    }
    close(fds[1]);
    out = fds[0];
    fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
    return true;
  }

  void collect()
  {
    if (out < 0)
      return;
    char buf[4096];
    for (;;) {
      ssize_t n = read(out, buf, sizeof buf);
      if (n > 0) {
        output.append(buf, (size_t)n);
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      return;
    }
  }

  bool exited()
  {
    if (pid <= 0)
      return true;
    if (status != -1)
      return true;
    int s = 0;
    if (waitpid(pid, &s, WNOHANG) == pid) {
      status = s;
      return true;
    }
    return false;
  }

  void stop()
  {
    if (pid > 0 && !exited()) {
      kill(pid, SIGKILL);
      int s = 0;
      waitpid(pid, &s, 0);
      status = s;
    }
    collect();
    if (out >= 0)
      close(out);
    out = -1;
  }

  ~child_process() { stop(); }
};

// Waits up to seconds for done(), collecting the children's output meanwhile.
bool wait_until(const std::function<bool()> &done, double seconds, std::vector<child_process *> children)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (child_process *c : children)
      c->collect();
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int unused_port()
{
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (bind(fd, (struct sockaddr *)&a, sizeof a) == 0 && getsockname(fd, (struct sockaddr *)&a, &n) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

class SessionEndToEnd : public ::testing::Test {
 protected:
  temp_dir dir;   // certificates and the server's files
  temp_dir home;  // the client's HOME
  temp_dir work;  // the client's starting directory
  child_process world, client;
  int world_port = 0;

  void SetUp() override
  {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
    ASSERT_FALSE(dir.path.empty());
    ASSERT_FALSE(home.path.empty());
    ASSERT_FALSE(work.path.empty());
  }

  void TearDown() override
  {
    client.stop();
    world.stop();
  }

  // Starts testworld on a free port; its authority goes to dir/world-ca.pem.
  void start_world()
  {
    std::string bin = binary_dir() + "/tools/testworld/testworld";
    ASSERT_EQ(access(bin.c_str(), X_OK), 0) << bin;
    ASSERT_TRUE(world.start({bin, "--port", "0", "--ca-out", dir.path + "/world-ca.pem", "--echo"}, {}, dir.path));
    const std::string mark = "testworld listening on 127.0.0.1 port ";
    ASSERT_TRUE(wait_until([&] { return world.output.find('\n', world.output.find(mark)) != std::string::npos &&
                                        world.output.find(mark) != std::string::npos; },
                           20, {&world}))
        << world.output;
    world_port = atoi(world.output.c_str() + world.output.find(mark) + mark.size());
    ASSERT_GT(world_port, 0);
  }

  // Writes the client's server settings into HOME's configuration directory.
  void write_settings(int port, const std::string &ca_file)
  {
    std::string config = home.path + "/.Vandrel";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_TRUE(session_test::write_server_settings(config, port, ca_file));
  }

  void start_client()
  {
    std::string bin = binary_dir() + "/vandrel";
    ASSERT_EQ(access(bin.c_str(), X_OK), 0) << bin;
    ASSERT_TRUE(client.start({bin}, {{"HOME", home.path}}, work.path));
  }

  std::string debug_log() { return read_file(home.path + "/.Vandrel/orvex_log.txt"); }

  bool log_has(const std::string &text, double seconds)
  {
    return wait_until([&] { return debug_log().find(text) != std::string::npos; }, seconds, {&world, &client});
  }

  void screenshot(const std::string &name)
  {
    std::string path = binary_dir() + "/" + name;
    std::string command = "import -window root '" + path + "' >/dev/null 2>&1";
    if (system(command.c_str()) == 0)
      printf("screenshot: %s\n", path.c_str());
  }
};

// The first "client: " line testworld printed after the login line.
std::string first_client_line(const std::string &output)
{
  size_t login = output.find("login _orvex from ");
  if (login == std::string::npos)
    return "";
  size_t at = output.find("client: ", login);
  if (at == std::string::npos)
    return "";
  size_t end = output.find('\n', at);
  if (end == std::string::npos)
    return "";
  return output.substr(at + 8, end - at - 8);
}

TEST_F(SessionEndToEnd, LogsInSendsIdentityAndReportsTheLostServer)
{
  start_world();
  write_settings(world_port, dir.path + "/world-ca.pem");
  start_client();
  ASSERT_TRUE(wait_until([&] { return !first_client_line(world.output).empty(); }, 30, {&world, &client}))
      << "testworld:\n" << world.output << "\ndebug log:\n" << debug_log();
  std::string identity = first_client_line(world.output);
  EXPECT_EQ(identity.compare(0, 7, "_orvex "), 0) << identity;
  EXPECT_EQ(identity.substr(identity.size() - 14), " 1.097-g64-rc2") << identity;

  // The server goes away: the client stays up and logs the close.
  world.stop();
  // The library logs the lost transport ("failed: ...") or a clean close ("closed: ...").
  EXPECT_TRUE(log_has("Connection to remote server 'vandrel' ", 20)) << debug_log();
  EXPECT_FALSE(client.exited());
  screenshot("session_e2e_disconnected.png");

  // SIGTERM: exit code 6 and the report on standard output. The signal is
  // answered by the main loop, so this also shows the client lived on after
  // the lost server.
  kill(client.pid, SIGTERM);
  ASSERT_TRUE(wait_until([&] { return client.exited(); }, 20, {&client}));
  client.collect();
  ASSERT_TRUE(WIFEXITED(client.status));
  EXPECT_EQ(WEXITSTATUS(client.status), 6);
  EXPECT_NE(client.output.find("\nSignal 15 caught.  Exiting.\n"), std::string::npos) << client.output;
  EXPECT_NE(client.output.find("\nSection: boot complete\n"), std::string::npos) << client.output;
  EXPECT_NE(client.output.find("\nShutting down.\n"), std::string::npos) << client.output;
}

TEST_F(SessionEndToEnd, NoServerListening)
{
  write_settings(unused_port(), dir.path + "/none.pem");
  start_client();
  EXPECT_TRUE(log_has("failed, reason 'connection refused'", 20)) << debug_log();
  EXPECT_TRUE(log_has("Connection to remote server 'vandrel' closed", 20)) << debug_log();
  EXPECT_FALSE(client.exited());
}

TEST_F(SessionEndToEnd, UntrustedCertificateFailsTheConnection)
{
  test_certificates::files other;
  ASSERT_TRUE(test_certificates::make(dir.path, "other_", &other));
  world.with_stderr = true;  // the library's report of the refused handshake
  start_world();
  write_settings(world_port, other.ca_certificate);
  start_client();
  EXPECT_TRUE(log_has("server certificate check failed", 20)) << debug_log();
  // The server sees the client's refusal of its certificate; only then is it
  // certain no login could still come on that connection.
  ASSERT_TRUE(wait_until([&] { return world.output.find("alert unknown ca") != std::string::npos; }, 20, {&world}))
      << world.output;
  EXPECT_EQ(world.output.find("login _orvex"), std::string::npos) << world.output;
}

TEST_F(SessionEndToEnd, CloseAsksWhileLoggedInAndExitsZeroOffline)
{
  xlib x;
  ASSERT_TRUE(x.load());
  Display *d = x.open_display(nullptr);
  ASSERT_NE(d, nullptr);
  start_world();
  write_settings(world_port, dir.path + "/world-ca.pem");
  start_client();
  bool logged_in =
      wait_until([&] { return !first_client_line(world.output).empty(); }, 30, {&world, &client});
  // The title names the player once the client has taken the login tag:
  // only then is it logged in and a close must ask.
  Window w = 0;
  wait_until([&] {
    w = app_process::find_window(x, d, client.pid,
                                 [](const char *title) { return strncmp(title, "Vandrel - Player ", 17) == 0; });
    return w != 0;
  }, 20, {&client});
  if (!logged_in || !w) {
    x.close_display(d);
    FAIL() << (logged_in ? "no main window\n" : "no login\n") << world.output;
  }
  // Logged in, a close asks first: the server gets "quit -check" and the
  // client stays (the log-off warning is up).
  send_close_request(x, d, w);
  bool asked = wait_until([&] { return world.output.find("client: quit -check\n") != std::string::npos; }, 30,
                          {&world, &client});
  EXPECT_TRUE(asked) << world.output;
  EXPECT_FALSE(client.exited());
  // Once the server has gone, a close ends the client after the countdown.
  world.stop();
  EXPECT_TRUE(log_has("Connection to remote server 'vandrel' ", 20)) << debug_log();
  send_close_request(x, d, w);
  bool exited = wait_until([&] { return client.exited(); }, 30, {&client});
  x.close_display(d);
  ASSERT_TRUE(exited);
  ASSERT_TRUE(WIFEXITED(client.status));
  EXPECT_EQ(WEXITSTATUS(client.status), 0);
}

}  // namespace
