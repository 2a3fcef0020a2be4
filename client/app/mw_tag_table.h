// The tag table: every tag the game server sends, by name, next to its
// handler in its pane's wing, in the order the names are tried. Adding a tag
// is one row.
#pragma once

#include "context.h"

struct tesk_tag_row {
  // Exact and case-sensitive; "bf#" and "b#" stand for the prefix followed
  // by a number above 0.
  const char *name;
  void (*handler)(tesk_context &c, const char *name, const char *data);
};

// A row's handler: a method of the session, or of one of the panes (pane
// names the member of tesk_panes).
template <void (tesk_session::*method)(const char *, const char *)>
void tesk_session_tag(tesk_context &c, const char *name, const char *data)
{
  (c.session.*method)(name, data);
}
template <auto pane, auto method>
void tesk_pane_tag(tesk_context &c, const char *name, const char *data)
{
  ((c.panes.*pane).*method)(name, data);
}

extern const tesk_tag_row tesk_tag_table[];
extern const int tesk_tag_table_size;

// The first row whose name matches, or null.
const tesk_tag_row *tesk_tag_lookup(const char *name);
// Runs the handler of the row the name matches; a name no row matches is
// logged and dropped.
void tesk_tag_dispatch(tesk_context &c, const char *name, const char *data);
