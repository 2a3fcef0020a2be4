// Test hook library: records every library_log call so tests can assert exact messages.
#pragma once
#include <string>
#include <vector>

struct test_log_entry {
  std::string text;
  int bits;
  int category;
};

// Every library_log call since the last clear, in order.
std::vector<test_log_entry> &test_log_entries();
void test_log_clear();
// True when some recorded message equals text exactly (and bits/category when >= 0).
bool test_log_has(const std::string &text, int bits = -1, int category = -1);
// True when some recorded message contains the fragment.
bool test_log_contains(const std::string &fragment);
// Level bits the hooks report as not wanted (library_log_wanted), as a
// client with a low debug level does; 0 by default: every line is wanted.
extern int test_log_suppressed_bits;
// Counts of the main-loop hooks the framework called.
struct test_hook_counts {
  int pre_startup, startup, loop_start, post_parse, second, stall_select, shutdown, dump, signal, mark_stall, stall;
  double last_stall_seconds;
};
test_hook_counts &test_hook_calls();
