// Fuzzes the "window_create" payload reader: any bytes, a bounded result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "popup_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 30000)
    return 0;
  std::string text((const char *)data, size);
  tesk_popup_spec spec;
  if (tesk_popup_parse(text.c_str(), &spec)) {
    if (spec.name.size() > TESK_POPUP_NAME_MAX || spec.command.size() > TESK_POPUP_COMMAND_MAX)
      __builtin_trap();
  }
  return 0;
}
