// Test hook library: the application hooks of the in-house library, recording what they get.
#include "test_hooks.h"
#include "tesk_hooks.h"

#include <mutex>

// One mutex serializes every read and write of the entry vector in clear, both searches and
// library_log, so recording and checking never touch it at once.
static std::mutex log_mutex;

// A function-local static is built on first use, so the vector exists before any hook that logs
// during start-up.
std::vector<test_log_entry> &test_log_entries()
{
  static std::vector<test_log_entry> entries;
  return entries;
}

void test_log_clear()
{
  std::lock_guard<std::mutex> lock(log_mutex);
  test_log_entries().clear();
}

// A bits or category below zero matches any value: test_log_has("x", -1, 3) finds an entry with
// text "x" and category 3, whatever its bits.
bool test_log_has(const std::string &text, int bits, int category)
{
  std::lock_guard<std::mutex> lock(log_mutex);
  for (const auto &e : test_log_entries())
    if (e.text == text && (bits < 0 || e.bits == bits) && (category < 0 || e.category == category))
      return true;
  return false;
}

bool test_log_contains(const std::string &fragment)
{
  std::lock_guard<std::mutex> lock(log_mutex);
  for (const auto &e : test_log_entries())
    if (e.text.find(fragment) != std::string::npos)
      return true;
  return false;
}

test_hook_counts &test_hook_calls()
{
  static test_hook_counts counts{};
  return counts;
}

int test_log_suppressed_bits = 0;

// Wanted when bits is 0 or has a bit outside the suppressed set: with suppressed 6, bits 4 is
// dropped but bits 5 is wanted.
int library_log_wanted(int bits) { return bits == 0 || (bits & ~test_log_suppressed_bits) != 0; }

void library_log(const char *text, int bits, int category)
{
  std::lock_guard<std::mutex> lock(log_mutex);
  // A null text is stored as "(null)", so every entry holds a string.
  test_log_entries().push_back({text ? text : "(null)", bits, category});
}


void server_main_pre_startup_hook() { test_hook_calls().pre_startup++; }
void server_main_startup_hook() { test_hook_calls().startup++; }
void main_loop_start_hook() { test_hook_calls().loop_start++; }
void main_loop_post_parse_hook() { test_hook_calls().post_parse++; }
void main_loop_second_hook() { test_hook_calls().second++; }
void main_loop_stall_select_hook() { test_hook_calls().stall_select++; }
// Counts the call, then returns 1 every time.
int server_main_shutdown_hook() { test_hook_calls().shutdown++; return 1; }
void dump_last_section() { test_hook_calls().dump++; }
void signal_hook(int) { test_hook_calls().signal++; }
void mark_stall_section() { test_hook_calls().mark_stall++; }
// Only the latest stall's seconds are kept; each call overwrites the last.
void report_main_loop_stall(double seconds)
{
  test_hook_calls().stall++;
  test_hook_calls().last_stall_seconds = seconds;
}
