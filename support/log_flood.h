// Flood limiting of the debug log. Messages from one place (the same text
// once numbers and anything after the first quote mark are set aside) are
// written up to 10 times a second; the rest of that second is counted and
// reported as one "... repeated N times" line when the place next speaks in a
// later second, or when the caller flushes. As a backstop, no more than 1000
// messages of all places together are written in one second; the rest are
// counted as "... N more messages held back". The caller supplies the second.
#pragma once

enum { TESK_LOG_FLOOD_LINES_PER_SECOND = 10, TESK_LOG_FLOOD_TOTAL_PER_SECOND = 1000 };

// Decides about one message arriving in the given second: 1 to write it. The
// repeat lines that have become due are put in note (empty otherwise), to be
// written before the message.
int tesk_log_flood_check(const char *text, long long second, char *note, int note_size);

// Puts the repeat lines of every place with messages held back in a second
// before the given one (every place at all when second is -1) into out, one
// after another, and forgets those counts.
void tesk_log_flood_flush(long long second, char *out, int out_size);

// Forgets every place and count (a new log file starts).
void tesk_log_flood_reset();
