// The client status report: exact characters for a fresh configuration and
// for values outside the ranges the report knows.
#include <gtest/gtest.h>

#include <string>

#include "fixed_string.h"
#include "status_report.h"

namespace {

std::string report(const tesk_status_values &v)
{
  tesk_fixed_string line;
  tesk_build_status_report(v, &line);
  return line.text();
}

TEST(StatusReport, FreshConfiguration)
{
  // audio, separator, direction (off), hint, fkey, status bar, sky, exp, hp
  // bar, enemy bar, popups, group 1, layout 2, automap, docked, channel window
  // (off), dupe, colour flash, font colours 0, voting reminders; themes 1 2 3.
  EXPECT_EQ(report(tesk_status_values_fresh()), "ovclstatus 11011111111121101101  1  2  3");
}

TEST(StatusReport, EachFlagHasItsPosition)
{
  tesk_status_values zero = {};
  EXPECT_EQ(report(zero), "ovclstatus 00000000000000000000  0  0  0");
  int tesk_status_values::*flags[] = {
      &tesk_status_values::system_audio,          &tesk_status_values::cmd_separator,
      &tesk_status_values::direction_button_enable, &tesk_status_values::hint_button_enable,
      &tesk_status_values::fkey_button_display,   &tesk_status_values::status_bar,
      &tesk_status_values::sky_bar,               &tesk_status_values::exp_display,
      &tesk_status_values::hpbar_enable,          &tesk_status_values::enemy_hpbar_enable,
      &tesk_status_values::popup_display,         nullptr,
      nullptr,                                    &tesk_status_values::automap_display,
      &tesk_status_values::automap_docked,        &tesk_status_values::channel_window_enable,
      &tesk_status_values::channel_window_dupe,   &tesk_status_values::colorflash_enable,
      nullptr,                                    &tesk_status_values::voting_reminders};
  for (int i = 0; i < 20; i++) {
    if (!flags[i])
      continue;
    tesk_status_values v = {};
    v.*flags[i] = 7;  // any non-zero value is a set flag
    std::string expected = "ovclstatus 00000000000000000000  0  0  0";
    expected[11 + i] = '1';
    EXPECT_EQ(report(v), expected) << "position " << i + 1;
  }
}

TEST(StatusReport, ValuesOutOfRange)
{
  struct row {
    int group, layout, font_colors;
    const char *digits;  // positions 12, 13 and 19
  } rows[] = {
      {0, 0, 0, "000"}, {1, 1, 1, "111"}, {2, 2, 2, "222"}, {3, 3, 3, "003"},
      {-1, -1, 4, "009"}, {3, 2, 5, "029"}, {100, -5, -1, "009"},
  };
  for (const row &r : rows) {
    tesk_status_values v = {};
    v.group_status_display = r.group;
    v.current_layout = r.layout;
    v.font_colors_setting = r.font_colors;
    std::string line = report(v);
    ASSERT_EQ(line.size(), 40u) << line;
    EXPECT_EQ(line[11 + 11], r.digits[0]) << line;
    EXPECT_EQ(line[11 + 12], r.digits[1]) << line;
    EXPECT_EQ(line[11 + 18], r.digits[2]) << line;
  }
}

TEST(StatusReport, ThemeNumbersKeepTheirWidthRule)
{
  tesk_status_values v = tesk_status_values_fresh();
  v.current_theme = 90;
  v.current_background_theme = 123;
  v.theme_bg_setting = -4;
  EXPECT_EQ(report(v), "ovclstatus 11011111111121101101 90 123 -4");
}

TEST(StatusReport, AppendsToWhatIsThere)
{
  tesk_fixed_string line("x");
  tesk_build_status_report(tesk_status_values_fresh(), &line);
  EXPECT_EQ(std::string(line.text()), "xovclstatus 11011111111121101101  1  2  3");
  tesk_build_status_report(tesk_status_values_fresh(), nullptr);  // no crash
}

}  // namespace
