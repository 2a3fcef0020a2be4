// Shared by the fuzz targets that run the text-stream parser: a sink that
// drops what it is handed and aborts when a length or name breaks the
// parser's bounds.
#pragma once

#include <cstdlib>
#include <cstring>

#include "text_stream.h"

struct rx_checking_sink : tesk_rx_sink {
  void rx_begin() override {}
  void rx_end() override {}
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
