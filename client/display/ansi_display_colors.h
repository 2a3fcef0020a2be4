// The four ANSI colour tables of 24 colours and the one current for every
// display. Each table holds eight colours (white, red, yellow, green, cyan,
// blue, magenta, default), each as dim, normal and bright, as 0xRRGGBB.
#pragma once

struct tesk_ansi_color_table {
  const char *name;
  int colors[24];
};

enum {
  tesk_ansi_flag_plain = 0,
  tesk_ansi_flag_blink = 2,
  tesk_ansi_flag_bright = 4,
  tesk_ansi_flag_dim = 8,
  tesk_ansi_flag_reverse = 16,
};

// "default", "bright", "ZMud-style", "GMud-style", in that order.
extern const tesk_ansi_color_table tesk_ansi_color_tables[4];
const tesk_ansi_color_table *tesk_ansi_default_color_table();
const tesk_ansi_color_table *tesk_ansi_current_color_table();
// Makes table index 0..3 current; other indices are ignored (returns 0).
int tesk_ansi_set_color_table(int index);

// First slot of a colour code's triple (0 or 0x31..0x37), or -1.
int tesk_ansi_color_base_slot(int code);
// Slot of a code under the flags: bright takes the third, else dim the
// first, else the second; -1 for an unknown code.
int tesk_ansi_color_slot(int code, int flags);
