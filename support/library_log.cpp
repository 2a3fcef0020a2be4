// Formatting of the libraries' log lines, done only for lines that are wanted.
#include "library_log.h"

#include <cstdarg>
#include <cstdio>

void tesk_library_log_format(int bits, int category, const char *format, ...)
{
  char text[6000];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  library_log(text, bits, category);
}
