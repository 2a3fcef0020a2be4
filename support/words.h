// Word utilities: treat a NUL-terminated text as a line of words separated by
// space, tab or line feed (carriage return is an ordinary character). Compare
// first words, step to the next word, match abbreviations and options, keep
// space-separated keyword lists and copy with a bound. Nothing here allocates
// except add_remove_keyword_line; results point into the caller's text.
#pragma once

#include <cstddef>

#include "fixed_string.h"

// Flags of option_matches / extract_option.
enum {
  TESK_OPTION_FIRST = 1,     // option as first word
  TESK_OPTION_LAST = 2,      // option as last word
  TESK_OPTION_ANYWHERE = 4,  // option anywhere
  TESK_OPTION_ABBREV = 8     // abbreviations allowed
};

int same_word_raw(const char *a, const char *b);
int same_word(const char *a, const char *b);
int get_int_arg(const char *text, int *out);

const char *next_arg(const char *text);
char *next_arg(char *text);
const char *next_arg_eol(const char *text);
char *next_arg_eol(char *text);
const char *last_arg(const char *text);
char *last_arg(char *text);

int is_abbrev(const char *a, const char *b);
int is_abbrev_min(const char *a, const char *b, int min);
int option_matches(const char *word, const char *option, int flags);
int dash_option_equal(const char *a, const char *b);

int abbrev_in_list(const char *list, const char *word);
int all_abbrev_in_list(const char *list, const char *words);
int abbrev_min_in_list(const char *word, const char *list, int min);
int word_in_list(const char *word, const char *list);
int word_in_list_alias(const char *word, const char *list);
int list_has_word(const char *list, const char *word);
int all_words_in_list(const char *list, const char *words);

int extract_option(const char *line, tesk_fixed_string *out, const char *option, int flags);
const char *extract_option_or_self(const char *line, tesk_fixed_string *out, const char *option, int *found);
const char *extract_force_option(const char *line, tesk_fixed_string *out, int *found);
void strip_options(const char *text, tesk_fixed_string *result, const char *options);

int wildcard_match(const char *text, const char *pattern);
int safe_strcpy(char *dest, const char *src, int size);
// Copies text (null as "") into dest, cut silently to size - 1 characters.
void copy_cut(char *dest, size_t size, const char *text);
const char *add_remove_keyword_line(const char *keyword, char **list);
int words_abbrev_text(const char *text, const char *words);
