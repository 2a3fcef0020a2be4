// UTF-8 to ASCII transliteration: every text taken from the GUI library passes
// through here. Printable ASCII stays, a few control codes survive or become
// punctuation, and other code points become short ASCII renderings from a fixed
// table ("Ae", "TM") or "." when the table has none.
#pragma once

#include "fixed_string.h"

// One table entry: a code point and its ASCII replacement (1 to 5 characters).
struct tesk_utf8_ascii_entry {
  unsigned code;
  const char *text;
};

// The table, sorted by code point (generated: utf8_ascii_table.cpp).
extern const tesk_utf8_ascii_entry tesk_utf8_ascii_table[];
extern const int tesk_utf8_ascii_table_size;

// Reads one UTF-8 sequence at position; stores its code point and returns the
// position after it, or null at the terminating NUL (nothing stored). Never
// fails: malformed input yields the bits gathered so far.
const char *utf8_decode_char(const char *position, unsigned *code_point);

// The ASCII byte standing for a control code (below 32, or 127), or 0 when dropped.
char ascii_control_map(unsigned code_point);

// The table's replacement for a code point, or null.
const char *unicode_to_ascii_lookup(int code_point);

// Appends the transliteration of a UTF-8 text to out.
void utf8_to_ascii(const char *utf8, tesk_fixed_string *out);

// Writes the transliteration, always terminated, into buffer; returns the
// number of characters written before the terminator.
int utf8_to_ascii_buffer(const char *utf8, char *buffer, int size);
