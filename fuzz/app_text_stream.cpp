// Fuzz target: the incoming text-stream parser over arbitrary bytes, fed in
// two pieces at a split point taken from the input, with a sink that checks
// the lengths it is handed. Runs without a display.
#include "process_values.h"
#include "rx_checking_sink.h"
#include "text_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_debug_level = 0;
  static tesk_rx_storage st;
  st = tesk_rx_storage();
  rx_checking_sink sink;
  size_t split = size ? data[0] % (size + 1) : 0;
  tesk_rx_parse(st, (const char *)data, (int)split, sink);
  tesk_rx_parse(st, (const char *)data + split, (int)(size - split), sink);
  return 0;
}
