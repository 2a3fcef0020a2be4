// The options that the text stream, the tag handlers and the input line
// read, with a new character's values. The configuration store replaces
// these getters with its own; until then the values here hold and the
// toggles of the Control keys flip them.
#pragma once

struct tesk_stream_options {
  int keypad_walking = 1;
  int local_echo = 1;
  int cmd_separator = 1;
  int cmd_pushthrough = 0;
  int locking_scrollback = 0;
  int colorflash_enable = 1;
  int hpbar_enable = 1;
  int enemy_hpbar_enable = 1;
  int exp_display = 1;
  int status_bar = 1;
  int sky_bar = 1;
  int channel_window_enable = 0;
  int channel_window_dupe = 1;
  int system_audio = 1;
};

// The one set of values in force.
tesk_stream_options &tesk_stream_options_current();
