// Base64 encoding and decoding over the standard alphabet.
#include "base64.h"
#include "fixed_string.h"

#include <cstring>

static const char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Fits when at most 5998 characters are held, one short of the cap.
static int holds_room(const tesk_fixed_string *out) { return out->len <= tesk_fixed_string::max_chars - 1; }

// Each alphabet character maps to its 6-bit value, so 'c' gives 2 + 26 = 28. Any other character,
// '=' and whitespace included, gives 0, so the decoders read it as zero bits instead of rejecting
// it.
int base64_char_value(int c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return 0;
}

// This is the inverse of base64_char_value, so 28 gives base64_alphabet[28] = 'c'.
char base64_value_char(int value)
{
  if (value < 0 || value > 63)
    return '=';
  return base64_alphabet[value];
}

// Padding stops once the string is full.
static void append_padding(tesk_fixed_string *out, int count)
{
  for (int i = 0; i < count && out->len < tesk_fixed_string::max_chars; i++)
    out->append_char('=');
}

int tesk_base64_encode(tesk_fixed_string *out, const void *bytes, int length)
{
  if (!out || !bytes)
    return 0;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  int i = 0;
  // Each full group of three bytes becomes four characters. For example, "Man" packs to 0x4D616E,
  // which splits into 19, 22, 5 and 46, giving "TWFu". When length is zero or negative, neither
  // this loop nor the tail branches append anything.
  for (; i + 3 <= length; i += 3) {
    unsigned v = (unsigned)p[i] << 16 | (unsigned)p[i + 1] << 8 | p[i + 2];
    out->append_char(base64_value_char((v >> 18) & 63));
    out->append_char(base64_value_char((v >> 12) & 63));
    out->append_char(base64_value_char((v >> 6) & 63));
    out->append_char(base64_value_char(v & 63));
  }
  int rest = length - i;
  // One leftover byte gives 8 bits, which need two characters (the second carries 4 zero bits) and
  // two '=' signs. For example, "M" encodes as "TQ==".
  if (rest == 1) {
    unsigned v = (unsigned)p[i] << 16;
    out->append_char(base64_value_char((v >> 18) & 63));
    out->append_char(base64_value_char((v >> 12) & 63));
    append_padding(out, 2);
  } else if (rest == 2) {
    // Two leftover bytes give 16 bits, which make three characters and one '='. For example, "Ma"
    // encodes as "TWE=".
    unsigned v = (unsigned)p[i] << 16 | (unsigned)p[i + 1] << 8;
    out->append_char(base64_value_char((v >> 18) & 63));
    out->append_char(base64_value_char((v >> 12) & 63));
    out->append_char(base64_value_char((v >> 6) & 63));
    append_padding(out, 1);
  }
  return holds_room(out);
}

int tesk_base64_encode_string(tesk_fixed_string *out, const char *text)
{
  if (!text)
    return 0;
  size_t n = strlen(text);
  // The length is clamped so the cast to int stays defined. Longer text has only its first
  // 0x7FFFFFFF bytes encoded.
  if (n > 0x7FFFFFFF)
    n = 0x7FFFFFFF;
  return tesk_base64_encode(out, text, static_cast<int>(n));
}

int tesk_base64_decode(unsigned char *buffer, int size, const char *text)
{
  // Empty text, or text that starts with '=', returns 0 just like a null argument, so 0 means
  // either failure or nothing to decode.
  if (!buffer || !text || !*text || size <= 0 || *text == '=')
    return 0;
  int written = 0;
  unsigned bits = 0;
  int nbits = 0;
  // Decoding stops at the first '=' or at the terminator, so anything after the padding is
  // ignored.
  for (const char *p = text; *p && *p != '='; p++) {
    // This check runs before each further character, even one that would not complete a byte. With
    // size 3, "TWFu" decodes to 3 bytes, but "TWFuT" returns 0.
    if (written >= size)
      return 0; // full and more input follows
    bits = (bits << 6) | static_cast<unsigned>(base64_char_value(static_cast<unsigned char>(*p)));
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      buffer[written++] = static_cast<unsigned char>((bits >> nbits) & 0xFF);
      // This masks off the bits already emitted. bits therefore never holds more than 13 bits, and
      // the shift cannot overflow.
      bits &= (1u << nbits) - 1;
    }
  }
  return written;
}

// Unlike tesk_base64_decode, empty text or a leading '=' is not treated as failure here. The
// result only reports whether the string still has room.
int tesk_base64_decode_append(tesk_fixed_string *out, const char *text)
{
  if (!out || !text)
    return 0;
  unsigned bits = 0;
  int nbits = 0;
  for (const char *p = text; *p && *p != '='; p++) {
    bits = (bits << 6) | static_cast<unsigned>(base64_char_value(static_cast<unsigned char>(*p)));
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      out->append_char(static_cast<char>((bits >> nbits) & 0xFF));
      bits &= (1u << nbits) - 1;
    }
  }
  return holds_room(out);
}
