// The main-loop framework: pre-start and iterations on a test clock (second
// ticks, time skips, stall reports, loop timing), timed events, forked
// children, the main log file, and the signal reports with their exit codes
// (run in child processes).
#include "server_main.h"

#include "event_queue.h"
#include "launcher.h"
#include "login_test_world.h"
#include "server_main_internal.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The time fake_clock hands the framework; with TZ pinned to UTC in SetUp, this starting value is
// the boot time the startup test expects as a string and as date fields.
struct timeval fake_now = {1700000000, 0};
void fake_clock(struct timeval *now) { *now = fake_now; }
// The fraction is rounded to the nearest microsecond, not truncated: 1700000100.9 minus its whole
// seconds comes out just under 0.9 in a double, about 899999.86 microseconds, and the +0.5 makes
// it 900000.
void set_fake(double seconds)
{
  fake_now.tv_sec = (time_t)seconds;
  fake_now.tv_usec = (suseconds_t)((seconds - (double)fake_now.tv_sec) * 1e6 + 0.5);
}

class ServerMain : public ::testing::Test {
 protected:
  // Every test starts with an empty captured log, UTC dates and the fake clock at its start value;
  // TearDown gives the framework its own clock back.
  void SetUp() override
  {
    test_log_clear();
    setenv("TZ", "UTC", 1);
    // tzset makes later local-time conversions see the TZ just set.
    tzset();
    tesk_server_main_set_clock(fake_clock);
    set_fake(1700000000.0);
  }
  void TearDown() override { tesk_server_main_set_clock(nullptr); }
};

TEST_F(ServerMain, StartupRunsHooksAndTakesTheBootTime)
{
  test_hook_counts before = test_hook_calls();
  ASSERT_EQ(tesk_server_main_startup(), 1);
  EXPECT_EQ(test_hook_calls().pre_startup, before.pre_startup + 1);
  EXPECT_EQ(test_hook_calls().startup, before.startup + 1);
  EXPECT_TRUE(test_log_has("Boot complete.  Entering main loop.", 256, 50));
  EXPECT_STREQ(tesk_server_main_get_boot_time_string(), "Tue Nov 14 22:13:20 2023");
  EXPECT_TRUE(tesk_server_main_is_running());
  char stamp[16];
  tesk_server_main_timestamp(stamp);
  EXPECT_STREQ(stamp, "20231114221320");
  EXPECT_EQ(tesk_server_main_get_year(), 2023);
  EXPECT_EQ(tesk_server_main_get_month(), 11);
  EXPECT_EQ(tesk_server_main_get_day(), 14);
  EXPECT_EQ(tesk_server_main_get_hour(), 22);
  EXPECT_EQ(tesk_server_main_shutdown(), 1);
}

TEST_F(ServerMain, SocketsTakeNowFromTheLoopTime)
{
  ASSERT_EQ(tesk_server_main_startup(), 1);
  set_fake(1700000100.9);
  tesk_server_main_loop_iteration();
  set_fake(1700000101.2);  // the clock crosses a second inside the iteration
  // Socket time is taken once per iteration: the clock has moved on to .2, yet the value from the
  // start of the last iteration, second 100, is still reported until the next iteration.
  EXPECT_EQ(tesk_socket_now(), (time_t)1700000100);
  tesk_server_main_loop_iteration();
  EXPECT_EQ(tesk_socket_now(), (time_t)1700000101);
  tesk_server_main_stop();
  EXPECT_EQ(tesk_server_main_shutdown(), 1);
  // Once the loop has stopped, socket time follows the real clock again, so it is at least the
  // time read just before.
  time_t clock = time(nullptr);
  EXPECT_GE(tesk_socket_now(), clock) << "the clock again once the loop has stopped";
}

TEST_F(ServerMain, OnceASecondWorkRunsOncePerIterationAndReportsSkips)
{
  ASSERT_EQ(tesk_server_main_startup(), 1);
  int seconds = test_hook_calls().second;
  // Half a second after boot no whole second has passed, so the once-a-second hook does not run.
  set_fake(1700000000.5);
  tesk_server_main_loop_iteration();
  EXPECT_EQ(test_hook_calls().second, seconds);
  // From .5 to 3.2 three whole seconds pass, yet the hook runs only once and the jump is logged as
  // a time skip instead.
  set_fake(1700000003.2);
  tesk_server_main_loop_iteration();
  EXPECT_EQ(test_hook_calls().second, seconds + 1);
  EXPECT_TRUE(test_log_has("Server main loop lag detect - time skip of 3 seconds.", 256, 50));
  set_fake(1700000003.9);
  tesk_server_main_loop_iteration();
  EXPECT_EQ(test_hook_calls().second, seconds + 1);
  // From .9 of second 3 to second 4 is a single step: the hook runs once more and no skip is
  // logged.
  set_fake(1700000004.1);
  test_log_clear();
  tesk_server_main_loop_iteration();
  EXPECT_EQ(test_hook_calls().second, seconds + 2);
  EXPECT_FALSE(test_log_contains("time skip"));
}

TEST_F(ServerMain, StallsAreReportedBeyondTheLimitEitherWay)
{
  loop_timing_start();
  int stalls = test_hook_calls().stall;
  // Each measure compares the step since the previous one with the stall limit; a step of exactly
  // one second is not reported.
  set_fake(1700000001.0);
  loop_timing_measure();
  EXPECT_EQ(test_hook_calls().stall, stalls);
  set_fake(1700000002.5);
  loop_timing_measure();
  EXPECT_EQ(test_hook_calls().stall, stalls + 1);
  EXPECT_DOUBLE_EQ(test_hook_calls().last_stall_seconds, 1.5);
  // Going back 2.5 seconds is reported too, with a negative length.
  set_fake(1700000000.0);
  loop_timing_measure();
  EXPECT_EQ(test_hook_calls().stall, stalls + 2);
  EXPECT_DOUBLE_EQ(test_hook_calls().last_stall_seconds, -2.5);

  double minimum, maximum, average;
  int count;
  // The three steps were 1.0, 1.5 and -2.5, so the minimum is -2.5, the maximum 1.5 and the
  // average (1.0 + 1.5 - 2.5) / 3 = 0.0.
  get_loop_timing_a(&minimum, &maximum, &average, &count);
  EXPECT_EQ(count, 3);
  EXPECT_DOUBLE_EQ(minimum, -2.5);
  EXPECT_DOUBLE_EQ(maximum, 1.5);
  EXPECT_DOUBLE_EQ(average, 0.0);
  get_loop_timing_a(&minimum, &maximum, &average, &count); // reset by the read
  EXPECT_EQ(count, 0);
  EXPECT_DOUBLE_EQ(average, 0.0);
  // Set B keeps its own samples: reading and resetting A left B's three steps in place.
  get_loop_timing_b(&minimum, &maximum, &average, &count);
  EXPECT_EQ(count, 3);

  // With a limit of 5.0 the four-second step from second 0 to second 4 is not reported; the limit
  // is put back to 1.0 afterwards for the tests that follow.
  set_stall_limit(5.0);
  set_fake(1700000004.0);
  loop_timing_measure();
  EXPECT_EQ(test_hook_calls().stall, stalls + 2);
  set_stall_limit(1.0);
}

int event_runs = 0;
void count_event() { event_runs++; }

TEST_F(ServerMain, PostedEventsRunInTheIteration)
{
  // Posted events are run on the real clock; with delay 0 the event is due in the first iteration.
  tesk_server_main_set_clock(nullptr);
  tesk_server_main_post_event(new tesk_event_null(count_event), 0);
  tesk_server_main_loop_iteration();
  EXPECT_EQ(event_runs, 1);
}

// Runs body in a child whose standard output goes to a pipe; returns the exit
// status and the output.
int run_child(void (*body)(), std::string *output)
{
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  // The framework's SIGCHLD handler would collect the child before we can.
  struct sigaction previous, plain;
  memset(&plain, 0, sizeof plain);
  plain.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &plain, &previous);
  // Output still buffered in the parent would otherwise be written a second time by the child.
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    body();
    // If body returns, the child leaves with 99 rather than running the rest of the test suite.
    _exit(99);
  }
  // The parent must drop its write end, or the read below would never see end of file.
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0)
    output->append(buf, (size_t)n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The framework's own SIGCHLD handler is restored only after this child is collected.
  sigaction(SIGCHLD, &previous, nullptr);
  return status;
}

TEST_F(ServerMain, FatalSignalsPrintTheirReportsAndExitWithTheirCodes)
{
  struct signal_case {
    void (*body)();
    int code;
    const char *report;
  } cases[] = {
      {[] { tesk_server_main_install_signal_handlers(); raise(SIGTERM); }, 6,
       "\nSignal 15 caught.  Exiting.\n\nShutting down.\n\n"},
      {[] { tesk_server_main_install_signal_handlers(); raise(SIGHUP); }, 6,
       "\nSignal 1 caught.  Exiting.\n\nShutting down.\n\n"},
      {[] { tesk_server_main_install_signal_handlers(); raise(SIGINT); }, 6, "\nSignal 2 caught.  Exiting.\n"},
      {[] { tesk_server_main_install_signal_handlers(); raise(SIGABRT); }, 6, "\nSignal 6 caught.  Exiting.\n"},
      {[] { tesk_server_main_install_signal_handlers(); raise(SIGFPE); }, 7,
       "\nFloating point or divide by zero exception trapped.  Strings are:\n\nShutting down.\n\n"},
      {[] { tesk_server_main_install_signal_handlers(); raise(SIGSEGV); }, 2,
       "\nSegmentation Fault...  strings are:\n\nAttempting to gracefully shut down...\n\n"},
      {[] {
         tesk_server_main_install_signal_handlers();
         // A counter of 119 makes this alarm report an infinite loop and exit with 4, where a
         // counter of 1 gives only the lag report.
         tesk_server_main_watchdog_counter = 119;
         raise(SIGALRM);
       },
       4, "\nInfinite loop detected, strings are:\n\nAttempting to gracefully shut down...\n\n"},
  };
  for (auto &c : cases) {
    std::string output;
    int status = run_child(c.body, &output);
    // Every handler ends the process through exit with its own code, not by dying of the signal.
    ASSERT_TRUE(WIFEXITED(status)) << c.report;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.report;
    EXPECT_NE(output.find(c.report), std::string::npos) << output;
  }
}

TEST_F(ServerMain, FaultHandlersStayOpenToASecondFault)
{
  std::string output;
  int status = run_child(
      [] {
        tesk_server_main_install_signal_handlers();
        struct sigaction segv, alarm_action;
        sigaction(SIGSEGV, nullptr, &segv);
        sigaction(SIGALRM, nullptr, &alarm_action);
        // Not blocked while their own handler runs, so a fault inside the
        // report reaches the secondary handler.
        _exit((segv.sa_flags & SA_NODEFER) && (alarm_action.sa_flags & SA_NODEFER) ? 0 : 1);
      },
      &output);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ServerMain, WatchdogReportsLagOnTheSecondAlarm)
{
  std::string output;
  int status = run_child(
      [] {
        tesk_server_main_install_signal_handlers();
        // With the counter at 1 the alarm gives the lag report and the child carries on; alarm(0)
        // clears any pending alarm so it reaches _exit(0).
        tesk_server_main_watchdog_counter = 1;
        raise(SIGALRM);
        alarm(0);
        _exit(0);
      },
      &output);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The whole output is the lag line: nothing else is printed and no shutdown report follows.
  EXPECT_EQ(output, "\nServer lag detected, strings are:\n");
}

TEST_F(ServerMain, ChildrenAreReportedOnceFinished)
{
  tesk_server_main_set_clock(nullptr);
  tesk_server_main_install_signal_handlers();
  // start_forked_process returns 0 in the child and 1 in the parent; while that child is still
  // recorded, a second start is refused with -1 and logged.
  int r = start_forked_process("worker");
  if (r == 0)
    _exit(3);
  ASSERT_EQ(r, 1);
  EXPECT_EQ(start_forked_process("worker"), -1);
  EXPECT_TRUE(test_log_has("Error in start_forked_process(), fork already in progress.  Process name was:", 1, 1));
  EXPECT_TRUE(test_log_has("worker", 1, 1));
  // The exit status is reported once the child-exit handler has collected the child, which drive
  // waits for.
  ASSERT_TRUE(login_test::drive([] { return test_log_contains("'worker' failed with return code 3."); }));
  EXPECT_FALSE(is_process_running("worker"));
  EXPECT_EQ(count_processes(), 0);

  // Children that end together are all collected, also one that ends before
  // its parent has even recorded it.
  const char *names[] = {"quick", "quicker", "quickest"};
  for (const char *name : names) {
    r = start_forked_process(name);
    if (r == 0)
      _exit(0);
  }
  ASSERT_TRUE(login_test::drive(
      [] {
        return test_log_contains("'quick' completed successfully.") &&
               test_log_contains("'quicker' completed successfully.") &&
               test_log_contains("'quickest' completed successfully.");
      },
      5));
  // Once all three are collected their slots are empty again.
  EXPECT_EQ(get_process_slot(0), nullptr);
  EXPECT_EQ(count_processes(), 0);
}

// The child-exit handler collects only the slots' children: a browser
// launch (a stub "firefox" on PATH) prints nothing, the stub run as a slot's
// child has its own exit status reported, and a child started elsewhere in
// the process, as the toolkit starts its own, keeps its status for its own
// waitpid.
TEST_F(ServerMain, ChildHandlerCollectsOnlyTheSlotsChildren)
{
  std::string dir = login_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
  // A stub that exits with 5 stands first on PATH under the name "firefox".
  std::ofstream(dir + "/firefox") << "#!/bin/sh\nexit 5\n";
  chmod((dir + "/firefox").c_str(), 0700);
  std::string old_path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (dir + ":" + old_path).c_str(), 1);
  std::string output;
  int status = run_child(
      [] {
        tesk_server_main_set_clock(nullptr);
        tesk_server_main_install_signal_handlers();
        // The launch must succeed and must print nothing through the child-exit handler, as the
        // check on the output shows.
        if (tesk_http_fork("http://example.test/") != 1)
          _exit(10);
        pid_t outside = fork();
        if (outside == 0)
          _exit(7);
        // The outside child has ended (not collected) before ours starts.
        siginfo_t info;
        // WNOWAIT waits for the outside child to end but leaves it uncollected, so the handler
        // meets an ended child that is not in any slot.
        while (waitid(P_PID, (id_t)outside, &info, WEXITED | WNOWAIT) != 0)
          if (errno != EINTR)
            _exit(11);
        int r = start_forked_process("browser stub");
        if (r == 0) {
          execlp("firefox", "firefox", (char *)nullptr);
          _exit(99);
        }
        if (!login_test::drive([] { return test_log_contains("'browser stub' failed with return code 5."); }))
          _exit(12);
        int outside_status = 0;
        // WNOHANG finds the outside child still waiting with its status 7; had the handler
        // collected it, this waitpid would not return its pid.
        if (waitpid(outside, &outside_status, WNOHANG) != outside)
          _exit(13);
        _exit(WIFEXITED(outside_status) && WEXITSTATUS(outside_status) == 7 ? 0 : 14);
      },
      &output);
  // PATH and the temporary directory are restored before the assertions, so a failure leaves
  // neither behind.
  setenv("PATH", old_path.c_str(), 1);
  login_test::remove_dir(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output.find("child_handler"), std::string::npos) << output;
}

TEST_F(ServerMain, StandaloneLoopRunsUntilStopped)
{
  tesk_server_main_set_clock(nullptr);
  // The posted event stops the loop in its first iteration; the loop then runs the shutdown hook
  // once and returns 1.
  tesk_server_main_post_event(new tesk_event_null(tesk_server_main_stop), 0);
  int shutdowns = test_hook_calls().shutdown;
  EXPECT_EQ(tesk_server_main_loop(), 1);
  EXPECT_EQ(test_hook_calls().shutdown, shutdowns + 1);
  EXPECT_FALSE(tesk_server_main_is_running());
}

TEST_F(ServerMain, MainLogFileTakesPrintsAndTimestampedLines)
{
  std::string dir = login_test::make_temp_dir();
  // Static so the lambda needs no capture and still converts to the plain function pointer
  // run_child takes.
  static std::string path;
  path = dir + "/main.log";
  std::string output;
  run_child(
      [] {
        tesk_server_main_open_logfile(path.c_str());
        tesk_server_main_print("hello ");
        tesk_server_main_print_int(-42);
        tesk_server_main_log("a line");
        // The child's exit status is not checked; the file's contents are the result.
        _exit(tesk_server_main_logfile_is_open() ? 0 : 1);
      },
      &output);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Opening the log file writes the boot line, and the two print calls continue a single line.
  EXPECT_NE(text.str().find("\nBoot started.\n"), std::string::npos);
  EXPECT_NE(text.str().find("hello -42"), std::string::npos);
  EXPECT_NE(text.str().find(": a line\n"), std::string::npos);
  // Prints and log lines go only to the log file, never to standard output.
  EXPECT_EQ(output, "");
  login_test::remove_dir(dir);
}

} // namespace
