// Fuzz target: the "key value" settings file reader.
#include "net_settings.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size > 65536)
    return 0;
  tesk_net_settings settings;
  tesk_net_settings_defaults(&settings);
  tesk_net_settings_parse(&settings, reinterpret_cast<const char *>(data), (int)size);
  return 0;
}
