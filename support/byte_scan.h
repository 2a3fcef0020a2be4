// Scans over byte buffers a block at a time: where the next byte that needs
// attention lies in a stretch of ordinary text. Parsers use them to take
// plain stretches whole instead of looking at every byte in their state
// machine.
#pragma once

#include <cstddef>

// Index of the first byte of p[0, length) equal to a, b or c; length when
// there is none.
size_t tesk_find_any_of3(const unsigned char *p, size_t length, unsigned char a, unsigned char b, unsigned char c);

// Number of leading bytes of p[0, length) that lie in 0x1C..0x7E or are a tab.
size_t tesk_span_plain_text(const unsigned char *p, size_t length);

// Number of leading bytes of p[0, length) in 0x01..0x7F other than a tab.
size_t tesk_span_low_ascii(const unsigned char *p, size_t length);
