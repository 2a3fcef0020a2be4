// The client's own additions to the library hooks (support/tesk_hooks.h holds
// the ones the library calls): the log switch and mask setters, a printable
// byte dump, and the section texts of the crash and stall reports.
#pragma once

void enable_library_log();
void disable_library_log();
void set_library_log_mask(int mask);
// Writes each byte with "%c" to the debug log at level 2 or more: a newline as
// itself, any byte outside 32..126 as "."; then flushes all output streams.
void log_bytes_printable(const char *bytes, int length);

// Main-loop gaps longer than seconds (1 at start) are reported on the
// terminal as stalls.
void tesk_set_stall_report_limit(double seconds);
// VANDREL_STALL_REPORT_MS, when set to 1 to 60000, sets that limit in
// milliseconds (the flood benchmark reads the shorter gaps); 1 when it did.
int tesk_stall_report_limit_from_environment();

// The section texts of the crash and stall reports (null when none).
const char *tesk_current_section();
const char *tesk_stall_section();
