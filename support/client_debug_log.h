// The client debug log: one process-wide signal-safe log file with an explicit
// name or an auto-open name (a bare file name opened under "/tmp/"), opened
// lazily at the first message and falling back to standard output when no
// name is set. Writing is lock-free; opening, renaming and closing share one
// recursive mutex, so the GUI thread and the sound-pack updater may both log.
#pragma once

#include "signal_safe_log.h"

void tesk_client_set_debug_logfile_name(const char *name);
void tesk_client_set_autoopen_debug_logfile_name(const char *name);
void tesk_client_try_open_debug_logfile();
void tesk_client_open_autoopen_debug_logfile();
void tesk_client_debug_logfile_lazy_open();
int tesk_client_debug_logfile_is_open();
// The returned names stay valid until the next rename or close.
const char *tesk_client_get_debug_logfile_name();
const char *tesk_client_get_autoopen_debug_logfile_name();
tesk_signal_safe_logfile *tesk_client_get_debug_logfile();
int tesk_client_debug_logfile_failed();
void tesk_client_debug_logfile_close();

// Writes one formatted message, exactly as formatted (the format supplies its
// own line end), opening the log on first use. Output is cut at 10239 bytes.
void tesk_client_debug_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
