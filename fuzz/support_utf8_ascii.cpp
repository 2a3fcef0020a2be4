// Fuzzes UTF-8 to ASCII transliteration: the output is printable ASCII (or
// tab, line feed, carriage return) and both entry points agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "utf8_ascii.h"
#include "test_hooks.h"

static bool allowed(char c)
{
  return (c >= 32 && c <= 126) || c == '\t' || c == '\n' || c == '\r';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  std::string text((const char *)data, size);  // stops at the first NUL inside
  tesk_fixed_string out;
  utf8_to_ascii(text.c_str(), &out);
  for (int i = 0; i < out.length() && i < tesk_fixed_string::max_chars; i++)
    if (!allowed(out.text()[i]))
      abort();

  static char buffer[8192];
  int sizes[] = {1, 2, 7, 64, (int)sizeof buffer};
  for (int s : sizes) {
    int n = utf8_to_ascii_buffer(text.c_str(), buffer, s);
    if (n < 0 || n >= s || buffer[n] != 0 || (int)strlen(buffer) != n)
      abort();
    if (out.length() < tesk_fixed_string::max_chars && strncmp(buffer, out.text(), (size_t)n) != 0)
      abort();
  }
  return 0;
}
