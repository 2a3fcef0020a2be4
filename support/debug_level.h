// The client's debug level and the one guarded log call. A log call with
// threshold n writes its line when the level is n or more; TESK_DEBUG tests
// the level before anything is formatted.
#pragma once

#include <atomic>

#include "client_debug_log.h"

extern std::atomic<int> tesk_debug_level;

inline int tesk_debug_at(int level)
{
  return tesk_debug_level.load(std::memory_order_relaxed) >= level;
}

// The debug level at which a library message with these level bits (the
// bits of library_log) is written: 3 for the trace bit 256, else 1.
inline int tesk_library_bits_level(int bits) { return (bits & 256) ? 3 : 1; }

#define TESK_DEBUG(level, ...)                 \
  do {                                         \
    if (tesk_debug_at(level))                  \
      tesk_client_debug_printf(__VA_ARGS__);   \
  } while (0)
