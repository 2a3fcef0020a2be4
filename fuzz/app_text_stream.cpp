// Fuzz target: the incoming text-stream parser over arbitrary bytes, fed in
// two pieces at a split point taken from the input, with a sink that checks
// the lengths it is handed. Runs without a display.
#include "process_values.h"
#include "text_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct checking_sink : tesk_rx_sink {
  void route_text(const char *text, int length) override
  {
    if (!text || length <= 0 || length > TESK_RX_RUN_LIMIT)
      abort();
  }
  void bell() override {}
  void echo_off() override {}
  void echo_on() override {}
  void tagged_data(const char *name, const char *data, int length) override
  {
    if (!name || !data || length < 0 || length >= TESK_RX_DATA_SIZE || strlen(name) >= TESK_RX_NAME_LIMIT)
      abort();
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_debug_level = 0;
  static tesk_rx_storage st;
  st = tesk_rx_storage();
  checking_sink sink;
  size_t split = size ? data[0] % (size + 1) : 0;
  tesk_rx_parse(st, (const char *)data, (int)split, sink);
  tesk_rx_parse(st, (const char *)data + split, (int)(size - split), sink);
  return 0;
}
