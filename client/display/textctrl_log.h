// Log lines of the text panes (text control, ANSI display, log export): written
// to the debug log when the debug level reaches the threshold. Tests may install
// a sink that receives every line instead.
#pragma once

typedef void (*tesk_text_log_sink)(int threshold, const char *line);

void tesk_text_log(int threshold, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Installs sink (null restores the debug log); returns the previous one.
tesk_text_log_sink tesk_set_text_log_sink(tesk_text_log_sink sink);
