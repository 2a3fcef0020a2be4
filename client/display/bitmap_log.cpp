// Client log line from the display library, filtered by the debug level.
#include "bitmap_log.h"

#include <cstdarg>
#include <cstdio>

#include "client_debug_log.h"
#include "debug_level.h"

// Shared by the whole process; while it is null, lines go to the client debug log.
static tesk_draw_log_sink current_sink = nullptr;

tesk_draw_log_sink tesk_set_draw_log_sink(tesk_draw_log_sink sink)
{
  tesk_draw_log_sink old = current_sink;
  current_sink = sink;
  return old;
}

// With a sink installed every line is wanted, whatever the debug level.
int tesk_draw_log_wanted(int threshold) { return current_sink || tesk_debug_at(threshold); }

void tesk_draw_log_format(int threshold, const char *format, ...)
{
  char line[2048];
  va_list args;
  va_start(args, format);
  // Lines longer than 2047 characters are cut short by vsnprintf.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (current_sink)
    current_sink(threshold, line);
  else
    tesk_client_debug_printf("%s", line);
}
