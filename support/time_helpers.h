// Wall-clock readings, a millisecond sleep, and the parsing and formatting of
// time intervals for people ("3 years, 2 months, 16 days").
#pragma once
#include <cstdint>

struct tesk_fixed_string;

// Current time in whole seconds; 0 (with an error logged) if the clock fails.
int64_t tesk_gettimeofday_seconds();
// Current time in microseconds; 0 (with an error logged) if the clock fails.
int64_t tesk_gettimeofday_useconds();
// Sleeps ms milliseconds; an interrupted sleep is not resumed.
void tesk_sleep_ms(int ms);

// Parses "3 years, 2 months and 16 d": 1 with the total in *seconds (when
// given); 0 with a message for the user appended to message.
int tesk_parse_time_interval(const char *text, int64_t *seconds, tesk_fixed_string *message);
// Appends at most max_units units of the interval, largest first, the last
// rounded up from three quarters, then any remaining seconds.
void tesk_format_time_interval(tesk_fixed_string *out, int64_t seconds, int max_units);
