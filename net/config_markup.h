// Markup that the configuration dialect has no place for: comments, CDATA
// sections, DOCTYPEs and processing instructions. A reader that must never
// take anything inside one for a setting finds them all in one pass and
// blanks them before it reads a single tag. A comment, a CDATA section and a
// processing instruction end where XML ends them; a DOCTYPE holds the rest
// of the text.
#pragma once

#include <vector>

struct tesk_config_markup_kind {
  const char *opening;
  const char *closing;  // null: it holds the rest of the text, wherever XML would end it
  const char *name;     // "comment", as told to the player
  const char *why;      // why the file does not take it
};

// One markup found: its kind, the offset of its '<', its line (counted from
// 1 at offset 0, at each '\n') and whether it ends; end is the offset just
// past it (the text's end when it does not).
struct tesk_config_markup {
  const tesk_config_markup_kind *kind;
  int start;
  int line;
  int closed;
  int end;
};

// The markup that begins at offset at of the n bytes of text, in out: 1, or
// 0 when none begins there.
int tesk_config_markup_at(const char *text, int n, int at, tesk_config_markup *out);

// Finds every markup from offset from on and blanks it in text: each byte
// inside one becomes a space, a line break stays, so no tag, value or quote
// in it is left to read while the lines keep their numbers. The markup found,
// in file order; one that does not end holds the rest of the text.
std::vector<tesk_config_markup> tesk_config_blank_markup(char *text, int n, int from);
