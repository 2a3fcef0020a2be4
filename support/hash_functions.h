// One-at-a-time hashes of a text and of a byte range, with a fixed start value.
#pragma once
#include <cstdint>

// Hash of the text's bytes followed by its length as four bytes, lowest first.
uint32_t tesk_string_hash(const char *text);
// Hash of a byte range; the length seeds the start value.
uint32_t tesk_data_hash(const void *bytes, unsigned length);
