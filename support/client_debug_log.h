// The client debug log: one process-wide signal-safe log file with an explicit
// name or an auto-open name (a bare file name opened under "/tmp/"), opened
// lazily at the first message and falling back to standard output when no
// name is set. Writing is lock-free; opening, renaming and closing share one
// recursive mutex, so the GUI thread and the sound-pack updater may both log.
// A hostile peer can make the client log at will, so the log is bounded:
// repeated messages from one place are flood limited (log_flood.h), and a log
// file that passes its size limit is renamed to one old copy (its name plus
// ".old") and started afresh.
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
// 1 when path names the log or its old copy: the log's own name, or the
// very file it writes or kept. Opens nothing.
int tesk_client_debug_logfile_is(const char *path);
void tesk_client_debug_logfile_close();

// Writes one formatted message, exactly as formatted (the format supplies its
// own line end), opening the log on first use. Output is cut at 10239 bytes.
// Past the flood limit of its place a message is counted instead of written.
void tesk_client_debug_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

enum { TESK_DEBUG_LOG_DEFAULT_LIMIT = 16 << 20 };
// Size in bytes past which the log file is started afresh.
void tesk_client_set_debug_logfile_limit(long long bytes);
// Writes the "... repeated N times" lines of earlier seconds (once a second).
void tesk_client_debug_log_flush_repeats();
