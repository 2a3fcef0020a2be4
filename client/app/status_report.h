// The client status report: one line "ovclstatus " with twenty option
// characters and three two-digit numbers that tells the game server how the
// client is set up. The values travel in a plain struct, so the report is
// built and tested without any window or configuration.
#pragma once

struct tesk_fixed_string;

struct tesk_status_values {
  int system_audio;            // system audio switch
  int cmd_separator;
  int direction_button_enable;
  int hint_button_enable;
  int fkey_button_display;
  int status_bar;
  int sky_bar;
  int exp_display;
  int hpbar_enable;
  int enemy_hpbar_enable;
  int popup_display;
  int group_status_display;    // 0, 1 or 2
  int current_layout;          // 0, 1 or 2
  int automap_display;
  int automap_docked;
  int channel_window_enable;
  int channel_window_dupe;
  int colorflash_enable;
  int font_colors_setting;     // 0..3
  int voting_reminders;        // system configuration
  int current_theme;
  int current_background_theme;
  int theme_bg_setting;
};

// The values of a fresh configuration: a new character record and a new
// system configuration.
tesk_status_values tesk_status_values_fresh();

// Appends the report line (without a line end) to out.
void tesk_build_status_report(const tesk_status_values &values, tesk_fixed_string *out);
