// The client's side of the library hooks: the message sink library_log (debug
// level thresholds over the client debug log) and the main-loop hooks with the
// crash and stall reports. The string hooks are shared (support/shared_hooks.cpp).
#include "library_hooks.h"

#include "client_debug_log.h"
#include "process_values.h"
#include "tesk_hooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

// The main-loop framework's print operation (the main log file when open, else
// standard output; signal-safe) and its text of the last loop time. Declared
// here because the hooks object is built without the network library's headers.
void tesk_server_main_print(const char *text);
const char *tesk_server_main_get_current_time_string();
void set_stall_limit(double seconds);

namespace {

// Read from signal handlers: plain atomic pointers to literals.
std::atomic<const char *> current_section{nullptr};
std::atomic<const char *> stall_section{nullptr};
double stall_report_seconds = 1.0;

}  // namespace

int library_log_wanted(int bits)
{
  if (!tesk_library_log_switch.load(std::memory_order_relaxed))
    return 0;
  bits &= ~tesk_library_log_mask.load(std::memory_order_relaxed);
  return bits && tesk_debug_at(tesk_library_bits_level(bits));
}

void library_log(const char *text, int bits, int)
{
  if (library_log_wanted(bits))
    tesk_client_debug_printf("%s\n", text ? text : "(null)");
}

void enable_library_log() { tesk_library_log_switch.store(1); }
void disable_library_log() { tesk_library_log_switch.store(0); }
void set_library_log_mask(int mask) { tesk_library_log_mask.store(mask); }

void log_bytes_printable(const char *bytes, int length)
{
  if (bytes && tesk_debug_at(2)) {
    // Whole pieces, not a message per byte.
    char piece[4096];
    int n = 0;
    for (int i = 0; i < length; i++) {
      unsigned char c = (unsigned char)bytes[i];
      if (c != '\n' && (c < 32 || c > 126))
        c = '.';
      piece[n++] = (char)c;
      if (n == (int)sizeof piece - 1 || i == length - 1) {
        piece[n] = 0;
        tesk_client_debug_printf("%s", piece);
        n = 0;
      }
    }
  }
  fflush(nullptr);
}

void server_main_pre_startup_hook() {}
void server_main_startup_hook() { current_section.store("boot complete"); }
void main_loop_start_hook() {}
void main_loop_post_parse_hook() {}
void main_loop_second_hook() { tesk_client_debug_log_flush_repeats(); }
void main_loop_stall_select_hook() {}
int server_main_shutdown_hook() { return 1; }
void signal_hook(int) {}

void dump_last_section()
{
  tesk_server_main_print("\nLast Time: ");
  tesk_server_main_print(tesk_server_main_get_current_time_string());
  tesk_server_main_print("\nSection: ");
  tesk_server_main_print(current_section.load());
  tesk_server_main_print("\n");
}

void mark_stall_section() { stall_section.store(current_section.load()); }

void report_main_loop_stall(double seconds)
{
  if (!(seconds > stall_report_seconds || seconds < -stall_report_seconds))
    return;
  char text[1024];
  const char *section = stall_section.load();
  if (section)
    snprintf(text, sizeof(text), "Main loop stall detected - %.3f seconds, section %s.\n", seconds, section);
  else
    snprintf(text, sizeof(text), "Main loop stall detected - %.3f seconds.\n", seconds);
  tesk_server_main_print(text);
}

void tesk_set_stall_report_limit(double seconds)
{
  stall_report_seconds = seconds;
  set_stall_limit(seconds);
}

int tesk_stall_report_limit_from_environment()
{
  const char *text = getenv("VANDREL_STALL_REPORT_MS");
  char *end = nullptr;
  long ms = text ? strtol(text, &end, 10) : 0;
  if (!text || end == text || *end || ms < 1 || ms > 60000)
    return 0;
  tesk_set_stall_report_limit((double)ms / 1000);
  return 1;
}

const char *tesk_current_section() { return current_section.load(); }
const char *tesk_stall_section() { return stall_section.load(); }
