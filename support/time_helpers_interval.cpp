// Time intervals for people: "3 years, 2 months and 16 d" to seconds and
// seconds back to "3 years, 2 months".
#include "time_helpers.h"
#include "fixed_string.h"
#include "words.h"

#include <cstdio>

namespace {
// One unit: its name and its length in seconds. A year is 12 months here (2629728 × 12 =
// 31556736).
struct interval_unit {
  const char *name;
  int64_t seconds;
};
// Tried in this order, so 'm' means minutes and 'mo' months.
const interval_unit parse_units[] = {
  {"seconds,", 1},      {"minutes,", 60},      {"hours,", 3600},        {"days,", 86400},
  {"weeks,", 604800},   {"months,", 2629728},  {"years,", 31556736},
};
} // namespace

static void say(tesk_fixed_string *message, const char *text)
{
  if (message)
    message->append(text);
}

int tesk_parse_time_interval(const char *text, int64_t *seconds, tesk_fixed_string *message)
{
  if (seconds)
    *seconds = 0;
  if (!text) {
    say(message, "You must specify a time string.");
    return 0;
  }
  int64_t total = 0;
  const char *p = text;
  for (;;) {
    int number = 0;
    // The text must start with a number; get_int_arg reads it from p.
    if (!get_int_arg(p, &number)) {
      say(message, "Invalid time specified.  Format should be similar to:");
      say(message, "\n3 years, 2 months, 16 days, 7 hours, 4 minutes");
      return 0;
    }
    const char *unit_word = next_arg(p);
    if (!unit_word) {
      say(message, "Invalid time specified.  Don't know if you means hours, minutes, etc.");
      return 0;
    }
    const interval_unit *unit = nullptr;
    for (const interval_unit &u : parse_units)
      if (is_abbrev(unit_word, u.name)) {
        unit = &u;
        break;
      }
    if (!unit) {
      say(message, "What time period would you like?  I can handle seconds, minutes,");
      say(message, "\nhour, days, weeks, months, and years.");
      return 0;
    }
    // A sum past the 64-bit range stays at its end instead of wrapping.
    int64_t term = static_cast<int64_t>(number) * unit->seconds;
    if (__builtin_add_overflow(total, term, &total))
      total = term > 0 ? INT64_MAX : INT64_MIN;
    // Any number of "and" words may sit between terms. The text ends when no word follows.
    // Example: "1 hour and 30 m" gives 3600 + 1800 = 5400.
    p = next_arg(unit_word);
    while (p && same_word(p, "and"))
      p = next_arg(p);
    if (!p)
      break;
  }
  // Terms may be negative; only the final sum's sign is checked.
  if (total < 0) {
    say(message, "Sorry, you may only specify positive time periods.");
    return 0;
  }
  if (seconds)
    *seconds = total;
  return 1;
}

void tesk_format_time_interval(tesk_fixed_string *out, int64_t seconds, int max_units)
{
  static const interval_unit format_units[] = {
    {"years", 31556736}, {"months", 2629728}, {"days", 86400}, {"hours", 3600}, {"minutes", 60},
  };
  if (!out)
    return;
  // A max_units below 1 is treated as 1.
  int allowed = max_units < 1 ? 1 : max_units;
  bool appended = false;
  char number[64];
  for (const interval_unit &u : format_units) {
    // The last unit allowed is rounded up from three quarters.
    int64_t value = allowed == 1 ? static_cast<int64_t>((static_cast<__int128>(seconds) + u.seconds / 4) / u.seconds)
                                 : seconds / u.seconds;
    if (value > 0) {
      snprintf(number, sizeof number, "%s%lld %s", appended ? ", " : "", static_cast<long long>(value), u.name);
      out->append(number);
      appended = true;
      // Returning here leaves no seconds part, even if the rounding pushed seconds below zero.
      if (--allowed == 0)
        return;
    }
    seconds -= value * u.seconds;
  }
  // The seconds part is written when a remainder is left or when nothing else was written: 0 gives
  // "0 seconds", and 90 gives "1 minutes, 30 seconds".
  if (seconds > 0 || !appended) {
    snprintf(number, sizeof number, "%s%lld seconds", appended ? ", " : "", static_cast<long long>(seconds));
    out->append(number);
  }
}
