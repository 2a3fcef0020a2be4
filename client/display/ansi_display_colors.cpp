// The four ANSI colour tables and the lookup of a colour code and flags.
#include "ansi_display_colors.h"

// Each table lists its 24 colours in the triple order that tesk_ansi_color_base_slot hands out, so
// a slot indexes colors directly whichever table is current.
const tesk_ansi_color_table tesk_ansi_color_tables[4] = {
    {"default",
     {0x606060, 0xA0A0A0, 0xFFFFFF, 0x550000, 0xAA0000, 0xFF5555, 0x774000, 0xAA8800, 0xFFFF55, 0x005500, 0x00AA00,
      0x55FF55, 0x008060, 0x0080AA, 0x40FFFF, 0x000088, 0x0000CC, 0x5050FF, 0x550088, 0xAA00CC, 0xFF40FF, 0x606060,
      0xA0A0A0, 0xFFFFFF}},
    {"bright",
     {0x404040, 0xCCCCCC, 0xFFFFFF, 0x800000, 0xCC0000, 0xFF8080, 0x808000, 0xCCCC00, 0xFFFF80, 0x008000, 0x00CC00,
      0x80FF80, 0x008080, 0x00CCCC, 0x80FFFF, 0x000080, 0x0000CC, 0x8080FF, 0x800080, 0xCC00CC, 0xFF80FF, 0x404040,
      0xCCCCCC, 0xFFFFFF}},
    {"ZMud-style",
     {0x404040, 0x808080, 0xFFFFFF, 0x400000, 0x800000, 0xFF0000, 0x404000, 0x808000, 0xFFFF00, 0x008000, 0x00B300,
      0x00FF00, 0x004040, 0x008080, 0x00FFFF, 0x000040, 0x000080, 0x0000FF, 0x400040, 0x800080, 0xFF00FF, 0x404040,
      0x808080, 0xFFFFFF}},
    {"GMud-style",
     {0x404040, 0xFFFFFF, 0x808080, 0x400000, 0x800000, 0xFF0000, 0x404000, 0x808000, 0xFFFF00, 0x008000, 0x00B300,
      0x00FF00, 0x004040, 0x008080, 0x00FFFF, 0x000040, 0x000080, 0x0000FF, 0x400040, 0x800080, 0xFF00FF, 0x404040,
      0xFFFFFF, 0x808080}},
};

// One table serves every display; process_ansi_color looks a slot up in it only when the flags or
// code change, so a switch shows on colours chosen after it.
static const tesk_ansi_color_table *current_table = &tesk_ansi_color_tables[0];

const tesk_ansi_color_table *tesk_ansi_default_color_table() { return &tesk_ansi_color_tables[0]; }
const tesk_ansi_color_table *tesk_ansi_current_color_table() { return current_table; }

int tesk_ansi_set_color_table(int index)
{
  if (index < 0 || index > 3)
    return 0;
  current_table = &tesk_ansi_color_tables[index];
  return 1;
}

int tesk_ansi_color_base_slot(int code)
{
  // The escape parser reads each decimal digit as a hex nibble: a parameter of 31 arrives as 0x31
  // and gets slot 3, and the reset parameter 0 gets the last triple at 21.
  switch (code) {
    case 0x37: return 0;
    case 0x31: return 3;
    case 0x33: return 6;
    case 0x32: return 9;
    case 0x36: return 12;
    case 0x34: return 15;
    case 0x35: return 18;
    case 0: return 21;
    default: return -1;
  }
}

int tesk_ansi_color_slot(int code, int flags)
{
  int base = tesk_ansi_color_base_slot(code);
  if (base < 0)
    return -1;
  // Bright is tested before dim, so flags holding both take the bright colour: code 0x31 with
  // bright gives 3 + 2 = 5, and plain or blink gives 4.
  if (flags & tesk_ansi_flag_bright)
    return base + 2;
  if (flags & tesk_ansi_flag_dim)
    return base;
  return base + 1;
}
