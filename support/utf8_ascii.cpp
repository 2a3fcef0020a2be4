// UTF-8 decoding and transliteration to ASCII through the fixed table in
// utf8_ascii_table.cpp. Nothing allocates; malformed UTF-8 never fails.
#include "utf8_ascii.h"

const char *utf8_decode_char(const char *position, unsigned *code_point)
{
  const unsigned char *p = reinterpret_cast<const unsigned char *>(position);
  if (!p || *p == 0)
    return nullptr;
  unsigned c = *p++;
  unsigned value;
  int more;
  if (c < 0x80) {
    value = c;
    more = 0;
  } else if ((c & 0xC0) == 0x80) {  // continuation byte where a sequence should start
    value = c & 0x3F;
    more = 0;
  } else if ((c & 0xE0) == 0xC0) {
    value = c & 0x1F;
    more = 1;
  } else if ((c & 0xF0) == 0xE0) {
    value = c & 0x0F;
    more = 2;
  } else if ((c & 0xF8) == 0xF0) {
    value = c & 0x07;
    more = 3;
  } else {
    value = '.';
    more = 0;
  }
  // A byte that is not a continuation byte (the NUL included) ends the
  // sequence early and is left for the next call.
  while (more-- > 0 && (*p & 0xC0) == 0x80)
    value = (value << 6) | (*p++ & 0x3F);
  if (code_point)
    *code_point = value;
  return reinterpret_cast<const char *>(p);
}

char ascii_control_map(unsigned code_point)
{
  switch (code_point) {
    case 9:
    case 10:
    case 13:
      return (char)code_point;
    case 17:
      return '-';
    case 18:
    case 19:
      return '"';
    case 20:
    case 21:
      return '\'';
    default:
      return 0;
  }
}

const char *unicode_to_ascii_lookup(int code_point)
{
  int lo = 0, hi = tesk_utf8_ascii_table_size - 1;
  if (code_point < 0)
    return nullptr;
  unsigned key = (unsigned)code_point;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    unsigned code = tesk_utf8_ascii_table[mid].code;
    if (code == key)
      return tesk_utf8_ascii_table[mid].text;
    if (code < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

// Walks the code points of a UTF-8 text and hands each ASCII piece to emit:
// either one byte (text null) or a table text. emit returns false to stop.
template <class Emit>
static void transliterate(const char *utf8, Emit emit)
{
  if (!utf8)
    return;
  unsigned cp = 0;
  const char *p = utf8;
  while ((p = utf8_decode_char(p, &cp)) != nullptr) {
    if (cp == 0)
      return;
    bool go_on;
    if (cp >= 32 && cp <= 126) {
      go_on = emit((char)cp, nullptr);
    } else if (cp < 128) {
      char c = ascii_control_map(cp);
      go_on = c ? emit(c, nullptr) : true;
    } else {
      const char *text = cp <= 0x7FFFFFFFu ? unicode_to_ascii_lookup((int)cp) : nullptr;
      go_on = text ? emit(0, text) : emit('.', nullptr);
    }
    if (!go_on)
      return;
  }
}

void utf8_to_ascii(const char *utf8, tesk_fixed_string *out)
{
  if (!out)
    return;
  transliterate(utf8, [out](char c, const char *text) {
    if (text)
      out->append(text);
    else
      out->append_char(c);
    return true;
  });
}

int utf8_to_ascii_buffer(const char *utf8, char *buffer, int size)
{
  if (!buffer || size <= 0)
    return 0;
  int n = 0;
  int room = size - 1;
  if (room > 0) {
    transliterate(utf8, [buffer, room, &n](char c, const char *text) {
      if (!text) {
        buffer[n++] = c;
      } else {
        while (*text && n < room)
          buffer[n++] = *text++;
      }
      return n < room;
    });
  }
  buffer[n] = 0;
  return n;
}
