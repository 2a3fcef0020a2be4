// Keeps the process-wide debug level of a test: the level in force when the
// guard is made comes back when it goes, however the test changes it.
#pragma once

#include "debug_level.h"

struct debug_level_guard {
  int saved = tesk_debug_level.load();
  debug_level_guard() {}
  explicit debug_level_guard(int level) { tesk_debug_level = level; }
  ~debug_level_guard() { tesk_debug_level = saved; }
  debug_level_guard(const debug_level_guard &) = delete;
  debug_level_guard &operator=(const debug_level_guard &) = delete;
};
