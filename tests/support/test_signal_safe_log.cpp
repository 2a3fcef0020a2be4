// Signal-safe log file: number text, recursion limiter, failure reported once
// per run of failures, and the descriptor flags of opened files.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/time.h>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "signal_safe_log.h"
#include "support_test_files.h"
#include "test_hooks.h"

namespace {

using support_test::read_file;
using support_test::temp_dir;

// Counts the log entries whose text equals the message exactly.
int count_log(const std::string &text)
{
  int n = 0;
  for (const auto &e : test_log_entries())
    if (e.text == text)
      n++;
  return n;
}

TEST(SignalSafeLog, ItoaTable)
{
  struct row {
    int value;
    const char *text;
  } rows[] = {{0, "0"}, {-7, "-7"}, {7, "7"}, {10, "10"}, {-10, "-10"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto &r : rows) {
    char buf[16];
    EXPECT_STREQ(signal_safe_itoa(r.value, buf, (int)sizeof(buf)), r.text);
  }
  char small[4];
  // A 4-byte buffer holds three characters and the terminator, so the leading "-12" is kept.
  EXPECT_STREQ(signal_safe_itoa(-12345, small, (int)sizeof(small)), "-12");
}

TEST(SignalSafeLog, WritesAppendAndNumbers)
{
  temp_dir dir;
  std::string path = dir.file("log.txt");
  {
    std::ofstream pre(path);
    pre << "before\n";
  }
  tesk_signal_safe_logfile log;
  // Before open the descriptor is -1 and writes return 0.
  EXPECT_EQ(log.fd.load(), -1);
  EXPECT_EQ(log.write("closed"), 0);
  ASSERT_EQ(log.open(path.c_str()), 1);
  EXPECT_EQ(log.write("a;"), 1);
  // A null string is written as "(null)" and still counts as success.
  EXPECT_EQ(log.write(nullptr), 1);
  EXPECT_EQ(log.write_int(0), 1);
  EXPECT_EQ(log.write_int(-7), 1);
  EXPECT_EQ(log.write_int(INT_MIN), 1);
  int flags = fcntl(log.fd.load(), F_GETFD);
  EXPECT_TRUE(flags & FD_CLOEXEC);
  log.close();
  EXPECT_EQ(log.fd.load(), -1);
  // The earlier contents survive, so open appends instead of truncating.
  EXPECT_EQ(read_file(path), "before\na;(null)0-7-2147483648");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // A path in a missing directory cannot be opened and gives 0.
  EXPECT_EQ(log.open((dir.path + "/missing/x.txt").c_str()), 0);
}

TEST(SignalSafeLog, RecursionLimiter)
{
  temp_dir dir;
  tesk_signal_safe_logfile log;
  ASSERT_EQ(log.open(dir.file("r.txt").c_str()), 1);
  test_log_clear();
  // depth counts writes in progress: at 24 the write still happens but the limiter warning is
  // logged, and depth returns to 24 afterwards.
  log.depth = 24;  // 24 writes already active: this is the 25th
  EXPECT_EQ(log.write("25th;"), 1);
  EXPECT_TRUE(test_log_has("Error in tesk_signal_safe_logfile::write(), recursion limiter triggered.", 2, 10));
  EXPECT_EQ(log.depth.load(), 24);
  // At 25 the write is refused and nothing reaches the file.
  log.depth = 25;  // the 26th is refused
  EXPECT_EQ(log.write("26th;"), 0);
  EXPECT_EQ(log.depth.load(), 25);
  log.depth = 0;
  log.close();
  EXPECT_EQ(read_file(dir.file("r.txt")), "25th;");
}

TEST(SignalSafeLog, FailureReportedOncePerRun)
{
  temp_dir dir;
  tesk_signal_safe_logfile log;
  const std::string msg = "Error in tesk_signal_safe_logfile::write(), write failed.";
  test_log_clear();
  // Writes to /dev/full always fail. The second failure in a row adds no new log line while
  // write_failed stays 1.
  ASSERT_EQ(log.open("/dev/full"), 1);
  EXPECT_EQ(log.write("x"), 0);
  EXPECT_EQ(log.write("y"), 0);
  EXPECT_EQ(log.write_failed.load(), 1);
  EXPECT_EQ(count_log(msg), 1);
  ASSERT_EQ(log.open(dir.file("ok.txt").c_str()), 1);
  // A successful write clears write_failed, so the next failure is reported again.
  EXPECT_EQ(log.write("fine"), 1);
  EXPECT_EQ(log.write_failed.load(), 0);
  ASSERT_EQ(log.open("/dev/full"), 1);
  EXPECT_EQ(log.write("z"), 0);
  EXPECT_EQ(count_log(msg), 2);
  // Failed writes leave the recursion depth back at 0.
  EXPECT_EQ(log.depth.load(), 0);
}

TEST(SignalSafeLog, TmpNamesDoNotFollowLinks)
{
  temp_dir dir;
  std::string target = dir.file("target.txt");
  std::string link = dir.file("link.txt");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // The path must be under /tmp/ for the no-link rule to apply.
  ASSERT_EQ(link.compare(0, 5, "/tmp/"), 0);
  tesk_signal_safe_logfile log;
  EXPECT_EQ(log.open(link.c_str()), 0);
  // The refused open must not create the link's target.
  EXPECT_NE(access(target.c_str(), F_OK), 0);
}

TEST(SignalSafeLog, StdoutDuplicate)
{
  tesk_signal_safe_logfile log;
  ASSERT_EQ(log.open_stdout(), 1);
  // open_stdout works on a duplicate above 2, with close-on-exec set, so closing it leaves
  // descriptor 1 open.
  EXPECT_GT(log.fd.load(), 2);
  EXPECT_TRUE(fcntl(log.fd.load(), F_GETFD) & FD_CLOEXEC);
  log.close();
  EXPECT_NE(fcntl(1, F_GETFD), -1);
}

void on_alarm(int) {}

// A long write into a slowly drained pipe is interrupted by signals again and
// again; every byte still arrives, in order, and the write reports success.
TEST(SignalSafeLog, InterruptedAndPartialWritesFinish)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const size_t total = 1 << 20;
  std::string big(total, 'x');
  for (size_t i = 0; i < total; i++)
    big[i] = (char)('a' + i % 26);

  sigset_t alarm_only, old_mask;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  // The reader thread inherits the blocked mask, so the alarms go to the writing thread.
  pthread_sigmask(SIG_BLOCK, &alarm_only, &old_mask);  // the reader inherits the block
  std::string received;
  std::thread reader([&] {
    char buf[4096];
    for (;;) {
      ssize_t n = read(fds[0], buf, sizeof(buf));
      if (n <= 0)
        break;
      received.append(buf, (size_t)n);
      // The pause keeps the pipe full, so the writer blocks and is cut short by signals.
      usleep(200);
    }
  });
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);

  struct sigaction sa, old_sa;
  memset(&sa, 0, sizeof(sa));
  sa.sa_handler = on_alarm;  // no SA_RESTART: write returns early
  sigaction(SIGALRM, &sa, &old_sa);
  // An alarm every millisecond from the start of the write.
  struct itimerval every_ms = {{0, 1000}, {0, 1000}}, off = {{0, 0}, {0, 0}};
  setitimer(ITIMER_REAL, &every_ms, nullptr);

  tesk_signal_safe_logfile log;
  // The pipe's write end is installed directly, without open.
  log.fd = fds[1];
  test_log_clear();
  int ok = log.write(big.c_str());

  // The timer is stopped and the old handler restored before anything else runs.
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old_sa, nullptr);
  // Closing the write end gives the reader end-of-file, so join returns.
  log.close();
  reader.join();
  close(fds[0]);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(log.write_failed.load(), 0);
  EXPECT_FALSE(test_log_contains("write failed"));
  ASSERT_EQ(received.size(), total);
  EXPECT_TRUE(received == big);
}

}  // namespace
