// The tag table: every tag the game server sends, by name, next to its
// handler in its pane's wing, in the order the names are tried. Adding a tag
// is one row.
#pragma once

#include "mw.h"
#include "panes.h"

struct tesk_tag_row {
  // Exact and case-sensitive; "bf#" and "b#" stand for the prefix followed
  // by a number above 0.
  const char *name;
  void (*handler)(tesk_mw *mw, const char *name, const char *data);
};

// A row's handler: a method of the frame, or of one of its panes (nothing
// without that pane).
template <void (tesk_mw::*method)(const char *, const char *)>
void tesk_frame_tag(tesk_mw *mw, const char *name, const char *data)
{
  (mw->*method)(name, data);
}
template <class Pane, void (Pane::*method)(const char *, const char *)>
void tesk_pane_tag(tesk_mw *mw, const char *name, const char *data)
{
  if (Pane *pane = mw->pane<Pane>())
    (pane->*method)(name, data);
}

extern const tesk_tag_row tesk_tag_table[];
extern const int tesk_tag_table_size;

// The first row whose name matches, or null.
const tesk_tag_row *tesk_tag_lookup(const char *name);
// Runs the handler of the row the name matches on the frame; a name no row
// matches is logged and dropped.
void tesk_tag_dispatch(tesk_mw &mw, const char *name, const char *data);
