// Fuzzes the time-interval parser and checks the formatter on what it gives.
#include "fixed_string.h"
#include "test_hooks.h"
#include "time_helpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 4096)
    return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  // The parser takes a C string, so the text is cut at the first NUL.
  text = text.substr(0, text.find('\0'));
  int64_t seconds = 0;
  tesk_fixed_string message;
  // Only a successful parse is checked: the seconds must not be negative, and that value is then
  // formatted with each units setting from 0 to 6.
  if (tesk_parse_time_interval(text.c_str(), &seconds, &message)) {
    if (seconds < 0)
      __builtin_trap();
    for (int units = 0; units < 7; units++) {
      tesk_fixed_string out;
      tesk_format_time_interval(&out, seconds, units);
    }
  }
  test_log_clear();
  return 0;
}
