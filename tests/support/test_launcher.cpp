// Process launching: the browser launcher with a stub "firefox" first on
// PATH that records its argv, a missing or broken browser, and the fork/exec
// helpers with small scripts in a temporary directory.
#include "launcher.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Each test gets its own temporary directory with a bin subdirectory. PATH is saved because setenv
// changes the environment of the whole process, and TearDown restores it before removing the
// directory.
class Launcher : public ::testing::Test {
protected:
  std::string dir, bin, old_path;
  void SetUp() override
  {
    char tmpl[] = "/tmp/vandrel-core-launch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    bin = dir + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    const char *p = getenv("PATH");
    old_path = p ? p : "/usr/bin:/bin";
  }
  void TearDown() override
  {
    setenv("PATH", old_path.c_str(), 1);
    (void)system(("rm -rf '" + dir + "'").c_str());
  }
  void write_file(const std::string &path, const std::string &text, mode_t mode)
  {
    // The temporary stream is flushed and closed at the end of the statement, before chmod runs.
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
  }
  // The stub browser writes each argument on its own line, then a marker.
  void install_recording_browser()
  {
    // The stub appends each argument and then the argument count to argv.tmp, and lists its open
    // descriptors into fds. It then renames argv.tmp to argv, so wait_for never reads a
    // half-written argv.
    write_file(bin + "/firefox",
               "#!/bin/sh\n"
               "out=\"" + dir + "/argv\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
               "printf '%s\\n' \"$#\" >> \"$out.tmp\"\n"
               "ls /proc/$$/fd > \"" + dir + "/fds\"\n"
               "mv \"$out.tmp\" \"$out\"\n",
               0700);
    // bin is put first so the stub is found before any real browser.
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);
  }
  // Waits (bounded) for a file the detached browser writes.
  std::string wait_for(const std::string &path)
  {
    // Polls up to 500 times, 10 ms apart, about five seconds. On timeout it returns "(timed out)",
    // so the comparison fails with readable output.
    for (int i = 0; i < 500; i++) {
      std::ifstream in(path);
      if (in) {
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "(timed out)";
  }
  bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }
};
} // namespace

TEST_F(Launcher, UrlReachesBrowserAsOneLiteralArgument)
{
  install_recording_browser();
  std::string pwned = dir + "/pwned";
  std::string url = "http://example.test/a?b=1&c=2;touch " + pwned + " $(touch " + pwned + ") `touch " + pwned +
                    "` | touch " + pwned + " \"quoted\" 'single' \\";
  // The expected argv file is the URL and then "1": exactly one argument, unchanged. No "pwned"
  // file shows that none of the shell syntax was run.
  EXPECT_EQ(tesk_http_fork(url.c_str()), 1);
  EXPECT_EQ(wait_for(dir + "/argv"), url + "\n1\n");
  EXPECT_FALSE(exists(pwned));
  EXPECT_EQ(tesk_shell_command_running, 0);
}

TEST_F(Launcher, SchemeLessAddressCannotReadAsAnOption)
{
  install_recording_browser();
  EXPECT_EQ(tesk_http_fork("--new-instance -P evil"), 1);
  EXPECT_EQ(wait_for(dir + "/argv"), "http://--new-instance -P evil\n1\n");
  unlink((dir + "/argv").c_str());
  EXPECT_EQ(tesk_http_fork("www.example.test/page"), 1);
  EXPECT_EQ(wait_for(dir + "/argv"), "http://www.example.test/page\n1\n");
  unlink((dir + "/argv").c_str());
  EXPECT_EQ(tesk_http_fork("https://example.test/"), 1);
  EXPECT_EQ(wait_for(dir + "/argv"), "https://example.test/\n1\n");
}

TEST_F(Launcher, OnlyWebAddressesReachTheBrowser)
{
  install_recording_browser();
  for (const char *url : {"file:///etc/passwd", "FILE:///etc/passwd", "javascript://alert(1)", "ftp://example.test/",
                          "x-scheme-handler://run"}) {
    test_log_clear();
    EXPECT_EQ(tesk_http_fork(url), 0) << url;
    EXPECT_TRUE(test_log_has("tesk_http_fork() refused an address that is not http or https.", 2, 1)) << url;
  }
  // The next web address is the only one the browser ever saw.
  EXPECT_EQ(tesk_http_fork("HTTP://example.test/"), 1);
  EXPECT_EQ(wait_for(dir + "/argv"), "HTTP://example.test/\n1\n");
}

TEST_F(Launcher, BrowserGetsNoInheritedDescriptorsAndIsNotOurChild)
{
  install_recording_browser();
  // This descriptor stays open across exec unless the launcher closes it, so finding its number in
  // the stub's listing would mean it was inherited.
  int leaked = open(dir.c_str(), O_RDONLY); // not close-on-exec
  ASSERT_GE(leaked, 3);
  EXPECT_EQ(tesk_http_fork("http://example.test/"), 1);
  wait_for(dir + "/argv");
  std::string fds = wait_for(dir + "/fds");
  close(leaked);
  // Only 0, 1, 2 (and the directory listing's own descriptor at most).
  EXPECT_EQ(fds.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << fds;
  // The browser was started in a grandchild: nothing is left for us to reap.
  errno = 0;
  // With no children left, a non-blocking wait fails with ECHILD. That shows the browser ran in a
  // grandchild rather than in a child of the test process.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Launcher, MissingOrBrokenBrowserIsAFailure)
{
  // PATH names only the empty bin directory, so finding the browser fails with ENOENT.
  setenv("PATH", bin.c_str(), 1); // no firefox anywhere on it
  test_log_clear();
  EXPECT_EQ(tesk_http_fork("http://example.test/"), 0);
  EXPECT_TRUE(test_log_has("tesk_http_fork() failed with errno " + std::to_string(ENOENT) + ".", 2, 1));
  // A browser that cannot be executed (a script naming a missing interpreter).
  write_file(bin + "/firefox", "#!/nonexistent/interpreter\n", 0700);
  test_log_clear();
  EXPECT_EQ(tesk_http_fork("http://example.test/"), 0);
  EXPECT_TRUE(test_log_contains("tesk_http_fork() failed with errno "));
  EXPECT_EQ(tesk_shell_command_running, 0);
}

TEST_F(Launcher, LongUrlIsCut)
{
  install_recording_browser();
  std::string url = "http://example.test/" + std::string(3000, 'x');
  EXPECT_EQ(tesk_http_fork(url.c_str()), 1);
  std::string got = wait_for(dir + "/argv");
  // Only the first 1013 characters arrive: the 20-character prefix plus 993 of the x characters.
  EXPECT_EQ(got, url.substr(0, 1013) + "\n1\n");
}

TEST_F(Launcher, BootFileChecks)
{
  std::string small = dir + "/small", big = dir + "/big";
  write_file(small, std::string(99, 'x'), 0600);
  // 99 bytes is reported bad and 100 is not, so 100 is the smallest size accepted.
  write_file(big, std::string(100, 'x'), 0600);
  test_log_clear();
  EXPECT_EQ(tesk_is_boot_file_bad(big.c_str()), 0);
  EXPECT_EQ(tesk_is_boot_file_bad(small.c_str()), 1);
  EXPECT_TRUE(test_log_has("tesk_is_boot_file_bad() - image '" + small + "' is too small to be valid.", 2, 1));
  EXPECT_EQ(tesk_is_boot_file_bad((dir + "/none").c_str()), 1);
  EXPECT_TRUE(test_log_has("tesk_is_boot_file_bad() - cannot open image file '" + dir + "/none'.", 256, 1));
}

TEST_F(Launcher, ForkExecStartsChildInNewSession)
{
  std::string script = dir + "/child.sh", out = dir + "/child.out";
  // Not executable yet: fork_exec makes it so.
  write_file(script, "#!/bin/sh\nprintf '%s %s' \"$1\" \"$(cut -d' ' -f6 /proc/$$/stat)\" > \"" + out +
                         ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n",
             0600);
  char arg0[] = "child.sh", arg1[] = "hello world";
  char *argv[] = {arg0, arg1, nullptr};
  test_log_clear();
  // The script starts as mode 0600. Success requires fork_exec to make it 0700 (checked below)
  // before starting it.
  ASSERT_EQ(tesk_fork_exec(script.c_str(), argv), 1);
  EXPECT_TRUE(test_log_has("tesk_fork_exec() - trying to run image '" + script + "'", 256, 1));
  std::string got = wait_for(out);
  int status = 0;
  // The child is a direct child here, unlike the browser, so it is reaped.
  waitpid(-1, &status, 0);
  EXPECT_EQ(got.rfind("hello world ", 0), 0u) << got;
  // A session id different from ours shows the child was moved into a new session.
  EXPECT_NE(got, "hello world " + std::to_string(getsid(0)));
  struct stat st;
  ASSERT_EQ(stat(script.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Launcher, ForkExecFailures)
{
  char arg0[] = "x";
  char *argv[] = {arg0, nullptr};
  test_log_clear();
  std::string missing = dir + "/missing";
  // chmod on the missing file fails first, so 0 is returned and the log carries ENOENT.
  EXPECT_EQ(tesk_fork_exec(missing.c_str(), argv), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_fork_exec(), chmod failed.  Return code -1, error code " +
                               std::to_string(ENOENT) + ". Filename: " + missing,
                           2, 1));
  // An image that cannot be executed: the child reports on stderr and exits 1.
  std::string junk = dir + "/junk";
  write_file(junk, "\x01\x02 not a program", 0600);
  // The fork still succeeds, so the result is 1. Exec then fails in the child, which exits with
  // status 1.
  ASSERT_EQ(tesk_fork_exec(junk.c_str(), argv), 1);
  int status = 0;
  ASSERT_GT(waitpid(-1, &status, 0), 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(Launcher, BootExec)
{
  char arg0[] = "x";
  char *argv[] = {arg0, nullptr};
  std::string missing = dir + "/missing";
  test_log_clear();
  EXPECT_EQ(tesk_boot_exec(missing.c_str(), argv), 0);
  EXPECT_TRUE(test_log_contains("Error in tesk_boot_exec(), chmod failed.  Return code -1, error code "));
  std::string junk = dir + "/junk";
  write_file(junk, "\x01\x02 not a program", 0600);
  // boot_exec does not fork: a failed exec returns 0 in the calling process and logs ENOEXEC.
  EXPECT_EQ(tesk_boot_exec(junk.c_str(), argv), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_boot_exec(), exec failed.  Return code -1, error code " +
                               std::to_string(ENOEXEC) + ". Filename: " + junk,
                           2, 1));
  // A working image replaces the (forked) process.
  std::string script = dir + "/boot.sh", out = dir + "/boot.out";
  write_file(script, "#!/bin/sh\necho booted > \"" + out + "\"\nexit 3\n", 0600);
  // A successful boot_exec replaces the calling process, so it runs in a fork. _exit(9) runs only
  // if it returns, and exit status 3 from the script shows the exec took place.
  pid_t pid = fork();
  if (pid == 0) {
    char *args[] = {arg0, nullptr};
    tesk_boot_exec(script.c_str(), args);
    _exit(9);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(wait_for(out), "booted\n");
}
