// A run of bytes gathered for one consumer, at most Limit bytes. While the
// run is one stretch of its source it only points there; a byte of its own or
// a second stretch copies it into its own buffer. Parsers that hand text on in
// runs so pass most of it without copying, in the same pieces as before.
#pragma once

#include <cstring>

template <int Limit>
class tesk_gathered_run {
 public:
  tesk_gathered_run() : at(buf), n(0) {}
  tesk_gathered_run(const tesk_gathered_run &) = delete;
  tesk_gathered_run &operator=(const tesk_gathered_run &) = delete;

  const char *data() const { return at; }
  int size() const { return n; }
  int room() const { return Limit - n; }
  bool full() const { return n >= Limit; }
  void clear()
  {
    at = buf;
    n = 0;
  }
  // Adds length bytes at p (at most room()); p stays valid until the run is
  // taken and cleared.
  void add_span(const char *p, int length)
  {
    if (length <= 0 || length > Limit - n)
      return;
    if (n == 0) {
      at = p;
    } else if (at != buf && at + n == p) {
      // The next bytes of the same stretch.
    } else {
      own();
      memcpy(buf + n, p, (size_t)length);
    }
    n += length;
  }
  void add_byte(char c)
  {
    if (n >= Limit)
      return;
    own();
    buf[n] = c;
    n++;
  }

 private:
  // Moves the run into its own buffer.
  void own()
  {
    if (at != buf && n > 0)
      memmove(buf, at, (size_t)n);
    at = buf;
  }

  char buf[Limit];
  const char *at;
  int n;
};
