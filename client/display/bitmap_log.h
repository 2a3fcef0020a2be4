// Client log line from the display library (drawing layer and text panes alike):
// written to the debug log when the debug level is at least threshold (1, 2 or 3).
// The format supplies its own line end. Tests may install a sink that receives
// every line, with its threshold, instead. TESK_DRAW_LOG tests the level
// before it evaluates the arguments or formats anything.
#pragma once

typedef void (*tesk_draw_log_sink)(int threshold, const char *line);

// 1 when a line at this threshold would be written (always with a sink).
int tesk_draw_log_wanted(int threshold);
// Formats the line and writes it (or hands it to the sink).
void tesk_draw_log_format(int threshold, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Installs sink (null restores the debug log); returns the previous one.
tesk_draw_log_sink tesk_set_draw_log_sink(tesk_draw_log_sink sink);

#define TESK_DRAW_LOG(threshold, ...)                 \
  do {                                                \
    if (tesk_draw_log_wanted(threshold))              \
      tesk_draw_log_format((threshold), __VA_ARGS__); \
  } while (0)
