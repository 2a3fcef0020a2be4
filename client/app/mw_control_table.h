// The client's own "//" commands as one table: each row is a command word,
// its shortest abbreviation, when it may run, its handler and its line in
// the //commands listing. A line is tried against the rows in order and the
// first that takes its first word runs; the listing prints the rows' help
// lines in the same order. Adding a command is one row.
#pragma once

#include "control_commands.h"

struct tesk_context;

// When a command may run.
enum {
  TESK_RUN_ANY = 0,
  TESK_RUN_PLAYING = 1,  // only at login state 2; otherwise the line is not a command
};

struct tesk_control_row {
  const char *word;
  // Shortest abbreviation of word taken (is_abbrev_min); 0: the whole word
  // only (same_word).
  int min;
  int when;
  // rest: the line from its second word on, or null when there is none.
  void (*run)(tesk_context &c, const char *line, const char *rest);
  // Its line in the //commands listing, or null when it is not listed.
  const char *help;
};

extern const tesk_control_row tesk_control_table[];
extern const int tesk_control_table_size;

// The first row that takes the line's first word, or null. Rows that run
// only while playing are passed over at other login states.
const tesk_control_row *tesk_control_lookup(const char *line, int login_state);

// A reply written into the main display in the default colours:
// reply (argument, printer). The debug commands and the refused port use it.
void tesk_reply_in_main(tesk_context &c, void (*reply)(const char *argument, tesk_reply_printer &out),
                        const char *argument);

// The //commands listing: the header, the rows' help lines, then the words
// taken while disconnected (control_commands.h).
void tesk_print_control_commands(tesk_reply_printer &out);
