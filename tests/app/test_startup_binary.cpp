// Runs the real client binary on the current X display with HOME in a fresh
// temporary directory: the configuration directory appears with mode 0700,
// the debug log orvex_log.txt is written there, the main window "Vandrel"
// opens at 984 x 728 and a close request from the window system ends the
// process with code 0. Without HOME the boot fails.
#include <gtest/gtest.h>

#include "app_process_support.h"
#include "session_test_support.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using app_process::find_main_window;
using app_process::send_close_request;
using app_process::xlib;
using session_test::temp_dir;

std::string binary_path() { return app_process::binary_dir() + "/vandrel"; }


struct child {
  pid_t pid = -1;
  int out = -1;  // read end of the child's standard output
};

// Starts the client in cwd with HOME set (or unset when home is null); with
// errors_too its standard error goes to the same pipe as its output.
child start_client(const std::string &cwd, const char *home, bool errors_too = false)
{
  int fds[2];
  child c;
  if (pipe(fds) != 0)
    return c;
  c.pid = fork();
  if (c.pid == 0) {
    dup2(fds[1], 1);
    if (errors_too)
      dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (chdir(cwd.c_str()) != 0)
      _exit(99);
    if (home)
      setenv("HOME", home, 1);
    else
      unsetenv("HOME");
    if (!getenv("ASAN_OPTIONS"))
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::string bin = binary_path();
    execl(bin.c_str(), bin.c_str(), (char *)nullptr);
    _exit(98);
  }
  close(fds[1]);
  c.out = fds[0];
  return c;
}

std::string read_all(int fd)
{
  std::string s;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    s.append(buf, (size_t)n);
  }
  return s;
}

// Waits up to seconds for the child; returns its wait status or -1.
int wait_for(pid_t pid, double seconds)
{
  for (int i = 0; i < (int)(seconds * 20); i++) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid)
      return status;
    usleep(50000);
  }
  return -1;
}

TEST(StartupBinary, OpensMainWindowAndClosesCleanly)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  xlib x;
  ASSERT_TRUE(x.load());
  Display *d = x.open_display(nullptr);
  ASSERT_NE(d, nullptr);

  temp_dir home, work;
  child c = start_client(work.path, home.path.c_str());
  ASSERT_GT(c.pid, 0);

  Window w = 0;
  for (int i = 0; i < 1200 && !w; i++) {  // up to a minute on a loaded machine
    w = find_main_window(x, d, c.pid);
    if (!w)
      usleep(50000);
  }
  if (!w) {
    kill(c.pid, SIGKILL);
    wait_for(c.pid, 5);
    x.close_display(d);
    FAIL() << "no window titled Vandrel appeared";
  }
  XWindowAttributes attr;
  ASSERT_TRUE(x.get_attributes(d, w, &attr));
  EXPECT_EQ(attr.width, 984);
  EXPECT_EQ(attr.height, 728);

  std::string config = home.path + "/.Vandrel";
  struct stat st;
  ASSERT_EQ(lstat(config.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // The debug log opens at its first line; with no game server to reach the
  // client reports the refused connection there within moments.
  std::string log = config + "/orvex_log.txt";
  bool have_log = false;
  for (int i = 0; i < 400 && !have_log; i++) {
    have_log = lstat(log.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!have_log)
      usleep(50000);
  }
  EXPECT_TRUE(have_log) << log;

  // Ask the window to close, as a window manager would.
  send_close_request(x, d, w);

  int status = wait_for(c.pid, 30);
  if (status == -1) {
    kill(c.pid, SIGKILL);
    wait_for(c.pid, 5);
  }
  x.close_display(d);
  close(c.out);
  ASSERT_NE(status, -1) << "the client did not exit after the close request";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Nothing was created outside the configuration directory.
  EXPECT_EQ(system(("test -z \"$(ls -A '" + work.path + "')\"").c_str()), 0);
}

TEST(StartupBinary, WithoutHomeBootFails)
{
  temp_dir work;
  child c = start_client(work.path, nullptr);
  ASSERT_GT(c.pid, 0);
  std::string out = read_all(c.out);
  close(c.out);
  int status = wait_for(c.pid, 30);
  if (status == -1)
    kill(c.pid, SIGKILL);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("Boot failed, unable to get at system config directory.\n"), std::string::npos) << out;
}

// A refused server.cfg value, a reading that ends early, a comment, and a CA
// file that cannot be loaded, are told on the terminal at start, never with
// a value; the debug log keeps its own line for them.
TEST(StartupBinary, TellsARefusedServerSettingOnTheTerminal)
{
  temp_dir home, work;
  std::string config = home.path + "/.Vandrel";
  ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
  std::string not_pem = home.path + "/not-a-certificate.pem";
  ASSERT_TRUE(session_test::write_file(not_pem, "a secret, not a certificate\n"));
  const std::string ca_told = "server.cfg: setting 'tls_ca_file' names a file that cannot be loaded (";
  const std::string ca_rest = "); only the system's trusted authorities are used\n";
  struct row {
    std::string setting;
    std::string told;
    const char *logged;  // in the debug log as well, or null
  } rows[] = {
      {"<client_password>a secret with spaces</client_password>",
       "server.cfg: bad value for setting 'client_password' ignored (holds a space or a control character)\n",
       nullptr},
      {"<client_password value=\"secret\"/>",
       "server.cfg: bad value for setting 'client_password' ignored (its tag holds more than the setting's name)\n",
       nullptr},
      {"<client_password>a-secret</client_password></client_password>",
       "server.cfg: stray closing tag on line 3; the rest of the file is ignored\n",
       "stray closing tag on line 3; the rest of the file is ignored"},
      {"<client_\npassword>a-secret</client_password>",
       "server.cfg: unreadable tag on line 3 (holds a tab, a line break or a byte outside printable ASCII, or is not "
       "closed); the rest of the file is ignored\n",
       "unreadable tag on line 3"},
      {"<!-- a secret kept for later -->",
       "server.cfg: comment on line 3 (the file takes no comments); the rest of the file is ignored\n",
       "comment on line 3 (the file takes no comments); the rest of the file is ignored"},
      {"<tls_ca_file>" + home.path + "/no-such-secret.pem</tls_ca_file>", ca_told + "no such file" + ca_rest,
       "Error in init_ssl(), unable to load trusted certificates"},
      {"<tls_ca_file>" + config + "</tls_ca_file>", ca_told + "not a readable regular file of at most 1 MiB" + ca_rest,
       "Error in init_ssl(), unable to load trusted certificates"},
      {"<tls_ca_file>" + not_pem + "</tls_ca_file>", ca_told + "holds no PEM certificate" + ca_rest,
       "Error in init_ssl(), unable to load trusted certificates"},
  };
  for (const row &r : rows) {
    ASSERT_TRUE(session_test::write_file(config + "/server.cfg",
                                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<server_config>\n  " +
                                             r.setting + "\n</server_config>\n"));
    child c = start_client(work.path, home.path.c_str(), true);
    ASSERT_GT(c.pid, 0);
    std::string out;
    char buf[4096];
    for (int i = 0; i < 1200 && out.find(r.told) == std::string::npos; i++) {  // up to a minute
      struct pollfd p = {c.out, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0)
        continue;
      ssize_t n = read(c.out, buf, sizeof buf);
      if (n <= 0)
        break;
      out.append(buf, (size_t)n);
    }
    kill(c.pid, SIGKILL);
    wait_for(c.pid, 30);
    close(c.out);
    EXPECT_NE(out.find(r.told), std::string::npos) << r.setting << "\n" << out;
    EXPECT_EQ(out.find("secret"), std::string::npos) << r.setting << "\n" << out;
    if (r.logged) {
      std::string log = session_test::read_file(config + "/orvex_log.txt");
      EXPECT_NE(log.find(r.logged), std::string::npos) << r.setting << "\n" << log;
    }
  }
}

}  // namespace
