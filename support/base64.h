// Base64 (RFC 4648 alphabet, '=' padding, no line breaks) into and out of
// fixed strings and byte buffers, and the alphabet's two lookups.
#pragma once

struct tesk_fixed_string;

// 'A'..'Z' 0-25, 'a'..'z' 26-51, '0'..'9' 52-61, '+' 62, '/' 63, else 0.
int base64_char_value(int c);
// The character of value 0..63; any value above 63 gives '='.
char base64_value_char(int value);

// Appends the base64 text of length bytes; 1 if the string holds at most
// 5998 characters afterwards (so nothing was dropped).
int tesk_base64_encode(tesk_fixed_string *out, const void *bytes, int length);
int tesk_base64_encode_string(tesk_fixed_string *out, const char *text);
// Decodes text into buffer: the number of bytes decoded, 0 on failure
// (including a text that does not fit).
int tesk_base64_decode(unsigned char *buffer, int size, const char *text);
// Appends the decoded bytes; 1 if the string holds at most 5998 characters.
int tesk_base64_decode_append(tesk_fixed_string *out, const char *text);
