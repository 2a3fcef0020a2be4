// The tag table: every tag the game server sends, by name, next to its
// handler in its pane's wing, in the order the names are tried. Adding a tag
// is one row.
#pragma once

#include "mw.h"

struct tesk_tag_row {
  // Exact and case-sensitive; "bf#" and "b#" stand for the prefix followed
  // by a number above 0.
  const char *name;
  void (tesk_mw::*handler)(const char *name, const char *data);
};

extern const tesk_tag_row tesk_tag_table[];
extern const int tesk_tag_table_size;

// The first row whose name matches, or null.
const tesk_tag_row *tesk_tag_lookup(const char *name);
