// Web addresses in a line of text: finds the address around a clicked
// position, trims the sentence's punctuation around it and rejects words that
// do not look like addresses (e-mail addresses, plain words with a dot).
// Works on 8-bit NUL-terminated text and is case-sensitive.
#pragma once

#include "fixed_string.h"

// Printable ASCII from '#' to '~' except the apostrophe, '*', '`', '<' and '>'.
bool tesk_is_url_char(unsigned char c);

// True when text begins with "http://", "https://" or "ftp://" (lower case).
bool tesk_has_url_scheme(const char *text);

// 1 when an address covers text[position]: the address is appended to dest
// (up to its capacity) and the indexes of its first and last characters are
// stored in start and end (either may be null). 0 otherwise; on some
// rejections dest may already hold the candidate.
int tesk_find_url_at_position(tesk_fixed_string *dest, const char *text, int position, int *start, int *end);
