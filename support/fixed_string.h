// tesk_fixed_string: a text value of fixed capacity (5999 characters) that never
// allocates and never overflows. Appends are bounded by three truncation rules:
//   - append (text): a cut keeps 5999 characters and leaves len at 6000, the
//     truncation mark; a null text appends "(null)";
//   - append_char: the byte is dropped silently once the text is full;
//   - append_word / append_line: a cut stops at 5999 characters with len 5999.
// Numbers are appended by formatting them with "%d" into a small buffer first.
#pragma once

#include <cstring>

struct tesk_fixed_string {
  enum { buffer_size = 6000, max_chars = 5999, truncated = 6000 };

  char buf[buffer_size];
  int len;

  tesk_fixed_string() { clear(); }
  explicit tesk_fixed_string(const char *t)
  {
    clear();
    append(t);
  }
  tesk_fixed_string(const tesk_fixed_string &) = default;
  tesk_fixed_string &operator=(const tesk_fixed_string &) = default;
  ~tesk_fixed_string() { wipe(); }

  void clear()
  {
    len = 0;
    buf[0] = 0;
  }

  const char *text() const { return buf; }
  char *text() { return buf; }
  int length() const { return len; }
  int is_truncated() const { return len >= truncated; }

  // Rule 1. A source that lies inside this string is copied first.
  void append(const char *t)
  {
    if (!t)
      t = "(null)";
    if (points_inside(t)) {
      tesk_fixed_string copy(*this);
      append_from(copy.buf + (t - buf));
      return;
    }
    append_from(t);
  }

  // Rule 2.
  void append_char(char c)
  {
    if (len < 0 || len > max_chars - 1)
      return;
    buf[len++] = c;
    buf[len] = 0;
  }

  // Rule 3: the first word (up to NUL, space, tab or line feed).
  void append_word(const char *t) { append_until(t, 1); }
  // Rule 3: up to NUL or line feed.
  void append_line(const char *t) { append_until(t, 0); }

  void assign(const char *t)
  {
    if (points_inside(t)) {
      tesk_fixed_string copy(*this);
      clear();
      append_from(copy.buf + (t - buf));
      return;
    }
    clear();
    append(t);
  }

  // Copies other; a truncation mark is not carried over.
  void assign(const tesk_fixed_string &other)
  {
    int n = other.len;
    if (n > max_chars)
      n = max_chars;
    if (n < 0)
      n = 0;
    memmove(buf, other.buf, (size_t)n);
    buf[n] = 0;
    len = n;
  }

 private:
  bool points_inside(const char *t) const { return t && t >= buf && t < buf + buffer_size; }

  void append_from(const char *t)
  {
    if (len < 0)
      clear();
    if (len >= max_chars + 1) {
      len = truncated;
      buf[max_chars] = 0;
      return;
    }
    while (*t) {
      if (len >= max_chars) {
        buf[max_chars] = 0;
        len = truncated;
        return;
      }
      buf[len++] = *t++;
    }
    buf[len] = 0;
  }

  void append_until(const char *t, int stop_at_blank)
  {
    if (len < 0)
      clear();
    if (len >= max_chars) {
      len = max_chars;
      buf[max_chars] = 0;
      return;
    }
    if (!t)
      return;
    if (points_inside(t)) {
      tesk_fixed_string copy(*this);
      append_until(copy.buf + (t - buf), stop_at_blank);
      return;
    }
    while (*t && *t != '\n' && !(stop_at_blank && (*t == ' ' || *t == '\t'))) {
      if (len >= max_chars)
        break;
      buf[len++] = *t++;
    }
    buf[len] = 0;
  }

  // Overwrites the text with "dead" through volatile stores so that the
  // optimiser cannot drop them as dead stores of a dying object.
  void wipe()
  {
    volatile char *p = buf;
    p[0] = 'd';
    p[1] = 'e';
    p[2] = 'a';
    p[3] = 'd';
    p[4] = 0;
    volatile int *l = &len;
    *l = 4;
  }
};
