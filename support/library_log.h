// The libraries' one formatting log call. TESK_LOG asks the application
// whether a message with these level bits would be written before it
// evaluates the arguments or formats anything, so a suppressed line costs one
// call. Plain texts go to library_log directly.
#pragma once

#include "tesk_hooks.h"

// Formats the message (cut at 5999 characters) and hands it to library_log.
void tesk_library_log_format(int bits, int category, const char *format, ...) __attribute__((format(printf, 3, 4)));

// A text for "%s" that may be null: "(null)" then.
inline const char *tesk_log_text(const char *text) { return text ? text : "(null)"; }

#define TESK_LOG(bits, category, ...)                           \
  do {                                                          \
    if (library_log_wanted(bits))                               \
      tesk_library_log_format((bits), (category), __VA_ARGS__); \
  } while (0)
