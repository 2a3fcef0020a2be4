// Fuzzes web address detection at every position of a line: a found address
// covers the position and is copied exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "url_detect.h"
#include "test_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size > 4096)
    return 0;
  std::string text((const char *)data, size);
  int length = (int)strlen(text.c_str());
  for (int pos = -1; pos <= length; pos++) {
    tesk_fixed_string dest;
    int start = -1, end = -1;
    if (!tesk_find_url_at_position(&dest, text.c_str(), pos, &start, &end))
      continue;
    if (start < 0 || start > pos || pos > end || end >= length)
      abort();
    if (dest.length() != end - start + 1 || memcmp(dest.text(), text.c_str() + start, (size_t)dest.length()) != 0)
      abort();
  }
  return 0;
}
