// Builds the client status report line from the carried option values.
#include "status_report.h"

#include "fixed_string.h"

#include <cstdio>

namespace {

// Any non-zero value counts as on.
char flag(int value) { return value ? '1' : '0'; }

// '1' for 1, '2' for 2, '0' for anything else.
char one_or_two(int value) { return value == 1 ? '1' : value == 2 ? '2' : '0'; }

// Values 0 to 3 become their digit. Anything else, such as 5 or -1, becomes '9'.
char font_colors(int value) { return (value >= 0 && value <= 3) ? (char)('0' + value) : '9'; }

} // namespace

// Sets the values a report starts from. Fields not named here are left as the type leaves them.
tesk_status_values tesk_status_values_fresh()
{
  tesk_status_values v;
  v.system_audio = 1;
  v.cmd_separator = 1;
  v.direction_button_enable = 0;
  v.hint_button_enable = 1;
  v.fkey_button_display = 1;
  v.status_bar = 1;
  v.sky_bar = 1;
  v.exp_display = 1;
  v.hpbar_enable = 1;
  v.enemy_hpbar_enable = 1;
  v.popup_display = 1;
  v.group_status_display = 1;
  v.current_layout = 2;
  v.automap_display = 1;
  v.automap_docked = 1;
  v.channel_window_enable = 0;
  v.channel_window_dupe = 1;
  v.colorflash_enable = 1;
  v.font_colors_setting = 0;
  v.voting_reminders = 1;
  v.current_theme = 1;
  v.current_background_theme = 2;
  v.theme_bg_setting = 3;
  return v;
}

void tesk_build_status_report(const tesk_status_values &v, tesk_fixed_string *out)
{
  if (!out)
    return;
  // The text is appended to what out already holds. The prefix is followed by twenty one-character
  // codes, one per field, in this fixed order.
  out->append("ovclstatus ");
  const char digits[] = {
      flag(v.system_audio),          flag(v.cmd_separator),      flag(v.direction_button_enable),
      flag(v.hint_button_enable),    flag(v.fkey_button_display), flag(v.status_bar),
      flag(v.sky_bar),               flag(v.exp_display),        flag(v.hpbar_enable),
      flag(v.enemy_hpbar_enable),    flag(v.popup_display),      one_or_two(v.group_status_display),
      one_or_two(v.current_layout),  flag(v.automap_display),    flag(v.automap_docked),
      flag(v.channel_window_enable), flag(v.channel_window_dupe), flag(v.colorflash_enable),
      font_colors(v.font_colors_setting), flag(v.voting_reminders)};
  for (char c : digits)
    out->append_char(c);
  char numbers[64];
  // Fresh values give "ovclstatus 11011111111121101101  1  2  3". %2d pads each theme number to
  // two columns but widens for larger numbers.
  snprintf(numbers, sizeof numbers, " %2d %2d %2d", v.current_theme, v.current_background_theme, v.theme_bg_setting);
  out->append(numbers);
}
