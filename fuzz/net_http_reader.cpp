// Fuzzes the HTTP message reader: the input is fed to a client-side
// processor (as a response) and to a server-side one (as a request), in
// pieces whose sizes come from the first byte.
#include "http_processor.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>

static int on_message(tesk_http_data_processor_oline *, void *) { return 1; }
static int on_content(tesk_http_data_processor_oline *, void *, const unsigned char *, int) { return 1; }
static void on_close(tesk_http_data_processor_oline *, void *) {}
static int on_tx(tesk_http_data_processor_oline *, void *, unsigned char *, int) { return -1; }

static void run(const uint8_t *data, size_t size, int client, size_t piece)
{
  tesk_http_data_processor_oline p;
  p.callback_message_received = on_message;
  p.callback_message_complete = on_message;
  p.callback_content_data_received = on_content;
  p.callback_close_connection = on_close;
  p.callback_content_body_get_tx_data = on_tx;
  unsigned char out[512];
  if (client) {
    p.start_http_GET("fuzz.example", "/path");
    while (p.get_outgoing_data(out, sizeof out) > 0) {
    }
  }
  for (size_t at = 0; at < size; at += piece) {
    size_t n = size - at < piece ? size - at : piece;
    if (p.process_incoming_data(data + at, (int)n) != 1)
      break;
  }
  p.finish_message();
  while (p.get_outgoing_data(out, sizeof out) > 0) {
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size < 1)
    return 0;
  size_t piece = (size_t)(data[0] % 16) + 1;
  if (data[0] >= 240)
    piece = size; // whole
  run(data + 1, size - 1, 1, piece);
  run(data + 1, size - 1, 0, piece);
  return 0;
}
