// Client log line from the display library (drawing layer and text panes alike):
// written to the debug log when the debug level is at least threshold (1, 2 or 3).
// The format supplies its own line end. Tests may install a sink that receives
// every line, with its threshold, instead.
#pragma once

typedef void (*tesk_draw_log_sink)(int threshold, const char *line);

void tesk_draw_log(int threshold, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Installs sink (null restores the debug log); returns the previous one.
tesk_draw_log_sink tesk_set_draw_log_sink(tesk_draw_log_sink sink);
