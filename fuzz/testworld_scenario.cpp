// Fuzz target: the test world's scenario file parser and its escapes.
#include "../tools/testworld/scenario.cpp"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size > 65536)
    return 0;
  std::vector<scenario_step> steps;
  std::vector<std::string> errors;
  scenario_parse(reinterpret_cast<const char *>(data), size, &steps, &errors);
  std::string out;
  scenario_unescape(std::string(reinterpret_cast<const char *>(data), size), &out);
  return 0;
}
