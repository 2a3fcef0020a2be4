// Clock readings, sleep, and the time-interval parser and formatter tables.
#include "time_helpers.h"
#include "fixed_string.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

TEST(TimeHelpers, ClockReadingsAgree)
{
  int64_t s = tesk_gettimeofday_seconds();
  int64_t us = tesk_gettimeofday_useconds();
  EXPECT_GT(s, 1600000000);
  // The microsecond reading, in whole seconds, is never behind the seconds reading and at most 1
  // ahead.
  EXPECT_LE(s, us / 1000000);
  EXPECT_LE(us / 1000000 - s, 1);
}

TEST(TimeHelpers, SleepMilliseconds)
{
  auto start = std::chrono::steady_clock::now();
  tesk_sleep_ms(1500);
  auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // 10 ms of slack below the requested 1500.
  EXPECT_GE(slept.count(), 1490);
  // Zero and negative durations are accepted. Here they only need to return.
  tesk_sleep_ms(0);
  tesk_sleep_ms(-5);
}

TEST(TimeHelpers, ParseIntervalTable)
{
  const char *invalid = "Invalid time specified.  Format should be similar to:\n3 years, 2 months, 16 days, 7 hours, 4 minutes";
  const char *which = "Invalid time specified.  Don't know if you means hours, minutes, etc.";
  const char *period = "What time period would you like?  I can handle seconds, minutes,\nhour, days, weeks, months, and years.";
  const char *positive = "Sorry, you may only specify positive time periods.";
  // The first row shows a year counting as 31556736 seconds and a month as 2629728. Unit words may
  // be cut short ("m" is minutes, 600; "mo" is a month), case is ignored, and repeated "and" and
  // commas are skipped. A number without a unit fails, and so does any negative part.
  struct {
    const char *text;
    int ok;
    int64_t seconds;
    const char *message;
  } cases[] = {
    {"3 years, 2 months and 16 d", 1, 3LL * 31556736 + 2 * 2629728 + 16 * 86400, ""},
    {"5", 0, 0, which},
    {"5 fortnights", 0, 0, period},
    {"-5 s", 0, 0, positive},
    {"10 m", 1, 600, ""},
    {"1 mo", 1, 2629728, ""},
    {"2 HOURS and and 30 Seconds", 1, 7230, ""},
    {"1 weeks, 1 day", 1, 604800 + 86400, ""},
    {"1 w, 1 day", 0, 0, period}, // a typed comma needs the whole word
    {"7 years 3", 0, 0, which},
    {"x years", 0, 0, invalid},
    {"", 0, 0, invalid},
    {"1 day and", 1, 86400, ""},
    {"5 s -10 s", 0, 0, positive},
  };
  for (auto &c : cases) {
    tesk_fixed_string message;
    // seconds starts at 99 so the failing rows prove the parser resets it to 0.
    int64_t seconds = 99;
    EXPECT_EQ(tesk_parse_time_interval(c.text, &seconds, &message), c.ok) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
    EXPECT_STREQ(message.text(), c.message) << c.text;
  }
  tesk_fixed_string message;
  int64_t seconds = 5;
  // A null text fails and zeroes seconds. Null outputs are allowed on success.
  EXPECT_EQ(tesk_parse_time_interval(nullptr, &seconds, &message), 0);
  EXPECT_EQ(seconds, 0);
  EXPECT_STREQ(message.text(), "You must specify a time string.");
  EXPECT_EQ(tesk_parse_time_interval("4 h", nullptr, nullptr), 1);
}

TEST(TimeHelpers, ParseHugeSumsSaturate)
{
  std::string text;
  for (int i = 0; i < 200; i++)
    text += "2000000000 years ";
  int64_t seconds = 0;
  tesk_fixed_string message;
  // 200 times 2000000000 years exceeds int64. The sum stops at INT64_MAX instead of wrapping, and
  // the parse still succeeds.
  EXPECT_EQ(tesk_parse_time_interval(text.c_str(), &seconds, &message), 1);
  EXPECT_EQ(seconds, INT64_MAX);
}

TEST(TimeHelpers, FormatIntervalTable)
{
  // units caps how many parts are printed, and the last part printed is rounded: 90061 with one
  // unit gives "1 days", 64800 seconds gives "1 days", one second less gives "18 hours". A units
  // value of 0 or below prints one part. INT64_MAX / 31556736 gives 292279025209 years.
  struct {
    int64_t seconds;
    int units;
    const char *text;
  } cases[] = {
    {0, 3, "0 seconds"},
    {0, 0, "0 seconds"},
    {90061, 6, "1 days, 1 hours, 1 minutes, 1 seconds"},
    {90061, 1, "1 days"},
    {64800, 1, "1 days"},
    {64799, 1, "18 hours"},
    {59, 2, "59 seconds"},
    {61, 1, "1 minutes"},
    {3LL * 31556736 + 2 * 2629728 + 5, 2, "3 years, 2 months"},
    {3LL * 31556736 + 2 * 2629728 + 5, 9, "3 years, 2 months, 5 seconds"},
    {31556736, -4, "1 years"},
    {INT64_MAX, 1, "292279025209 years"},
  };
  for (auto &c : cases) {
    tesk_fixed_string out;
    tesk_format_time_interval(&out, c.seconds, c.units);
    EXPECT_STREQ(out.text(), c.text) << c.seconds << "/" << c.units;
  }
  tesk_fixed_string out;
  out.append("took ");
  // The formatter appends to text already in the destination.
  tesk_format_time_interval(&out, 120, 2);
  EXPECT_STREQ(out.text(), "took 2 minutes");
  // A null destination is accepted.
  tesk_format_time_interval(nullptr, 5, 1);
}
