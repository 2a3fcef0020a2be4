// The value of one hexadecimal digit, either case; bad for anything else
// (callers choose what a bad digit reads as: -1 to stop, 0 to go on).
#pragma once

inline int tesk_hex_digit(int c, int bad = -1)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return bad;
}
