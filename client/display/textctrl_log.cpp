// Log lines of the text panes, formatted once and handed to the sink.
#include "textctrl_log.h"

#include <cstdarg>
#include <cstdio>

#include "bitmap_log.h"

static tesk_text_log_sink current_sink = nullptr;

tesk_text_log_sink tesk_set_text_log_sink(tesk_text_log_sink sink)
{
  tesk_text_log_sink old = current_sink;
  current_sink = sink;
  return old;
}

void tesk_text_log(int threshold, const char *format, ...)
{
  char line[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (current_sink)
    current_sink(threshold, line);
  else
    tesk_draw_log(threshold, "%s", line);
}
