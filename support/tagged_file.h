// Tagged text data files: line-oriented readers and writers for files in which
// each item starts with '#' and a tag word, followed by its data on the same
// line, up to a ';' or up to a lone '~'. Also the plain line reader `fget_line`
// used for configuration declarations and manifests. All texts are 8-bit.
#pragma once
#include <cstdio>

// One node of an extra-description list (also used for keyword/text lists:
// s_text is the keyword line, l_text the text). Nodes come from a pool.
struct extra_desc {
  int values[4];    // the numbers of the "#E" line
  char *s_text;     // "#S" line, owned, or null
  char *l_text;     // "#L" text, owned, or null
  char *a_text;     // "#A" line, owned, or null
  extra_desc *next;
};

// Primitives: read into dest (size bytes); the result counts the terminator,
// so 1 is an empty text and 0 the end of the file.
int fget_line(FILE *file, char *dest, int size);
int fget_tag(FILE *file, char *dest, int size);
int fget_tag_line(FILE *file, char *dest, int size);
int fget_long(FILE *file, char *dest, int size);
int fget_semicolon_string(FILE *file, char *dest, int size);
int fget_tilde_string(FILE *file, char *dest, int size);

// Up to 12 numbers from the current line; the rest of the array is zeroed.
// The result is how many were read.
int fget_block(FILE *file, int values[12]);
int fget_dblock(FILE *file, double values[12]);

// One number row ("<prefix><row> v v v ...", the row text is the header after
// the prefix) into array[row*10 ...], bounded by count. 1 on success.
int fget_int_row(FILE *file, const char *row_text, int *array, int count);
int fget_char_row(FILE *file, const char *row_text, char *array, int count);

// Reads one line and gives 1 if it begins with text (or equals it).
int fget_line_begins_with(FILE *file, const char *text);
// 1 if a begins with b or equals it; 0 if either is null.
int string_begins_with(const char *a, const char *b);

// Writers.
void fput_extra_list(FILE *file, const extra_desc *list);
void fput_int_rows(FILE *file, const char *prefix, const int *values, int count);
void fput_char_rows(FILE *file, const char *prefix, const char *values, int count);

// Lists.
extra_desc *extra_desc_alloc();
void extra_desc_free(extra_desc *node);
void extra_desc_free_list(extra_desc **list);
extra_desc *extra_desc_copy_list(extra_desc **list, const extra_desc *source);
void extra_desc_append(extra_desc **list, extra_desc *node);
// Replace *list by the list read from the file; the result is the number of nodes made.
int fget_extra_list(FILE *file, extra_desc **list);
int fget_string_list(FILE *file, extra_desc **list);
