// The client's library hooks: library_log thresholds, switch and mask; the
// string hooks; the stall and crash reports; the printable byte dump; the
// resize trace; and the frame base's window name.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "client_debug_log.h"
#include "library_hooks.h"
#include "packet_manager.h"
#include "text_stream.h"
#include "process_values.h"
#include "resize_debug.h"
#include "session_test_support.h"
#include "tesk_frame.h"
#include "tesk_hooks.h"

#include <wx/app.h>

// A GUI application object, so that the test runner's start of the GUI
// library initialises GTK and frames can be made.
class hooks_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(hooks_test_app);

namespace {

using session_test::debug_log_of;
using session_test::read_file;
using session_test::temp_dir;

// Everything the body writes to standard output (descriptor 1).
std::string stdout_of(const std::function<void()> &body)
{
  temp_dir dir;
  std::string path = dir.path + "/out.txt";
  fflush(stdout);
  int saved = dup(1);
  int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(f, 1);
  close(f);
  body();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return read_file(path);
}

TEST(LibraryHooks, LibraryLogThresholds)
{
  struct row {
    int bits, level, on, mask;
    bool written;
  } rows[] = {
      {256, 2, 1, 0, false}, {256, 3, 1, 0, true},  {257, 2, 1, 0, false}, {257, 3, 1, 0, true},
      {0, 9, 1, 0, false},   {4, 1, 1, 0, true},    {4, 0, 1, 0, false},   {64, 1, 1, 0, true},
      {4, 5, 0, 0, false},   {4, 5, 1, 4, false},   {6, 1, 1, 4, true},    {257, 1, 1, 256, true},
      {256, 9, 1, 256, false}, {-1, 1, 1, 0, false},
  };
  for (const auto &r : rows) {
    std::string log = debug_log_of([&] {
      debug_level_guard guard(r.level);
      if (r.on)
        enable_library_log();
      else
        disable_library_log();
      set_library_log_mask(r.mask);
      library_log("the message", r.bits, 7);
      enable_library_log();
      set_library_log_mask(0);
    });
    // The log's own open report is a trace line; leave it out.
    const std::string open_report = "tesk_client_try_open_debug_logfile() opened logfile";
    if (log.compare(0, open_report.size(), open_report) == 0)
      log.erase(0, log.find('\n') + 1);
    // Bits -1 include the trace bit: level 1 is not enough.
    EXPECT_EQ(log, r.written ? "the message\n" : "") << r.bits << " at " << r.level << " mask " << r.mask;
  }
  std::string null_text = debug_log_of([] { library_log(nullptr, 4, 1); });
  EXPECT_EQ(null_text, "(null)\n");
}

TEST(LibraryHooks, StringHooks)
{
  char *copy = safe_strdup("abc");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  free_and_null(&copy);
  EXPECT_EQ(copy, nullptr);
  free_and_null(&copy);
  EXPECT_EQ(copy, nullptr);
  free_and_null(nullptr);
  EXPECT_EQ(safe_strdup(nullptr), nullptr);
  char *other = safe_strdup("x");
  free_and_null_wrap(&other);
  EXPECT_EQ(other, nullptr);
  error_breakpoint_hook();
  EXPECT_EQ(server_main_shutdown_hook(), 1);
}

TEST(LibraryHooks, StallAndCrashReports)
{
  EXPECT_EQ(stdout_of([] {
              report_main_loop_stall(1.0);
              report_main_loop_stall(-1.0);
              report_main_loop_stall(0.2);
            }),
            "");
  // No section is known before the startup hook has run.
  EXPECT_EQ(tesk_current_section(), nullptr);
  EXPECT_EQ(stdout_of([] { dump_last_section(); }), "\nLast Time: \nSection: (null)\n");
  EXPECT_EQ(stdout_of([] { report_main_loop_stall(1.5); }), "Main loop stall detected - 1.500 seconds.\n");
  mark_stall_section();
  EXPECT_EQ(stdout_of([] { report_main_loop_stall(-2.25); }), "Main loop stall detected - -2.250 seconds.\n");

  server_main_startup_hook();
  EXPECT_STREQ(tesk_current_section(), "boot complete");
  EXPECT_EQ(tesk_stall_section(), nullptr);
  mark_stall_section();
  EXPECT_STREQ(tesk_stall_section(), "boot complete");
  EXPECT_EQ(stdout_of([] { report_main_loop_stall(1.5); }),
            "Main loop stall detected - 1.500 seconds, section boot complete.\n");
  EXPECT_EQ(stdout_of([] { dump_last_section(); }), "\nLast Time: \nSection: boot complete\n");
}

// VANDREL_STALL_REPORT_MS lowers the gap reported as a stall (the flood
// benchmark reads the shorter gaps); a value out of range or not a number
// leaves the limit alone.
TEST(LibraryHooks, StallReportLimitFromTheEnvironment)
{
  struct row {
    const char *value;
    int taken;
    bool reports_60ms;
  } rows[] = {
      {"50", 1, true}, {"70", 1, false}, {"0", 0, false}, {"60001", 0, false}, {"50ms", 0, false}, {"", 0, false},
  };
  for (const row &r : rows) {
    tesk_set_stall_report_limit(1.0);
    setenv("VANDREL_STALL_REPORT_MS", r.value, 1);
    EXPECT_EQ(tesk_stall_report_limit_from_environment(), r.taken) << r.value;
    std::string report = stdout_of([] { report_main_loop_stall(0.06); });
    EXPECT_EQ(report.rfind("Main loop stall detected - 0.060 seconds", 0) == 0, r.reports_60ms) << r.value << report;
    EXPECT_EQ(report.empty(), !r.reports_60ms) << r.value;
  }
  unsetenv("VANDREL_STALL_REPORT_MS");
  tesk_set_stall_report_limit(1.0);
  EXPECT_EQ(tesk_stall_report_limit_from_environment(), 0);
  EXPECT_EQ(stdout_of([] { report_main_loop_stall(0.5); }), "");
}

TEST(LibraryHooks, PrintableBytes)
{
  const char bytes[] = {'a', '\n', 'b', 1, 127, '~', ' ', (char)0xE9, 0, 'z'};
  std::string log = debug_log_of([&] {
    debug_level_guard guard(2);
    log_bytes_printable(bytes, (int)sizeof(bytes));
    tesk_debug_level = 1;
    log_bytes_printable(bytes, (int)sizeof(bytes));
    log_bytes_printable(nullptr, 5);
  });
  EXPECT_EQ(log, "a\nb..~ ..z");
}

// What a hostile server can make the client log: zero-length frames, frames
// with a bad crypto byte, out-of-sequence transactions, acknowledgements of
// nothing, and stray ';' in the game text (quoted at level 2). However fast it
// comes, the log grows by a small fraction of the bytes received.
TEST(LibraryHooks, HostileFloodLogsAFractionOfWhatArrives)
{
  struct null_sink : tesk_rx_sink {
    void rx_begin() override {}
    void rx_end() override {}
    void route_text(const char *, int) override {}
    void bell() override {}
    void echo_off() override {}
    void echo_on() override {}
    void tagged_data(const char *, const char *, int) override {}
  };
  long long received = 0;
  std::string log = debug_log_of([&] {
    int saved = tesk_debug_level;
    tesk_debug_level = 2;
    std::string frames;
    for (int i = 0; i < 2000; i++) {
      unsigned char lo = (unsigned char)(i * 2 + 5), hi = (unsigned char)(i >> 7);
      const unsigned char pieces[] = {
          0, 0, 0,                                   // length 0
          1, 0, (unsigned char)(1 + i % 200), 0,     // crypto byte set
          7, 0, 0, 0, 16, 0, lo, hi, 1, 0,           // transaction out of sequence
          7, 0, 0, 0, 17, 0, lo, hi, 1, 0,           // acknowledgement of nothing
      };
      frames.append((const char *)pieces, sizeof pieces);
    }
    std::string text;
    while (text.size() < 6000)
      text += ";x";
    tesk_rx_storage rx;
    null_sink sink;
    for (int round = 0; round < 40; round++) {
      tesk_socket_packet_manager manager;
      manager.transaction_callback = [](void *, tesk_socket_packet_transaction *) { return 0; };
      manager.unframer.incoming.put_data(frames.data(), (int)frames.size());
      manager.process_incoming_packets();
      received += (long long)frames.size();
      for (int k = 0; k < 10; k++) {
        tesk_rx_parse(rx, text.data(), (int)text.size(), sink);
        received += (long long)text.size();
      }
    }
    tesk_debug_level = saved;
  });
  EXPECT_GT(received, 3000000); fprintf(stderr, "%s\n%zu\n", log.c_str(), log.size());
  EXPECT_LT((long long)log.size() * 20, received) << log.size() << " bytes of log";
  // The repeats are not lost without a trace.
  EXPECT_NE(log.find("\" repeated "), std::string::npos);
  EXPECT_NE(log.find("Current string data ->;x;x;x"), std::string::npos) << log.substr(0, 3000);
}

TEST(LibraryHooks, ResizeTrace)
{
  ASSERT_EQ(resize_debug_depth(), 0);
  std::string out = stdout_of([] {
    resize_debug_function("outer", 0, 10, 20);
    resize_debug_function("inner", 0, 300, 4000);
    resize_debug_function("inner", 1, 1, 2);
    resize_debug_function("outer", 1, 10, 20);
  });
  EXPECT_EQ(out,
            "outer - start   10,   20\n"
            "   inner - start  300, 4000\n"
            "   inner - end      1,    2\n"
            "outer - end     10,   20\n");
  std::string negative = stdout_of([] { resize_debug_function("lonely", 1, 5, 6); });
  EXPECT_EQ(negative, "lonely - end      5,    6\nError in resize_debug_function(), negative depth -3?\n");
  stdout_of([] { resize_debug_function("restore", 0, 0, 0); });
  EXPECT_EQ(resize_debug_depth(), 0);
}

TEST(LibraryHooks, FrameName)
{
  tesk_frame *frame = new tesk_frame(nullptr, -1, "Map", wxDefaultPosition, wxSize(200, 100));
  EXPECT_EQ(frame->GetName(), "tesk frame Map");
  EXPECT_EQ(frame->GetTitle(), "Map");
  frame->Destroy();
}

}  // namespace
