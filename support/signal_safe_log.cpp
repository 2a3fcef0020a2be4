// Signal-safe log file: open, dup, write and close only on the success path.
#include "signal_safe_log.h"

#include "own_file.h"
#include "tesk_hooks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

static const int recursion_limit = 25;

// Shared temporary directory: anyone may have planted a link or a file of
// their own under the name, so only our own regular file is taken there.
static int open_log_path(const char *path)
{
  if (strncmp(path, "/tmp/", 5) == 0)
    return tesk_open_own_file(path, 1, 0644);
  return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

int tesk_signal_safe_logfile::open(const char *path)
{
  close();
  if (!path)
    return 0;
  int d = open_log_path(path);
  if (d < 0)
    return 0;
  fd.store(d);
  return 1;
}

int tesk_signal_safe_logfile::replace_file(const char *path)
{
  int current = fd.load();
  if (!path || current < 0)
    return 0;
  int d = open_log_path(path);
  if (d < 0)
    return 0;
  int ok = dup3(d, current, O_CLOEXEC) >= 0;
  ::close(d);
  return ok;
}

int tesk_signal_safe_logfile::open_stdout()
{
  close();
  int d = fcntl(1, F_DUPFD_CLOEXEC, 0);
  if (d < 0)
    return 0;
  fd.store(d);
  return 1;
}

void tesk_signal_safe_logfile::close()
{
  int d = fd.exchange(-1);
  if (d >= 0)
    ::close(d);
}

// Writes all of len bytes, retrying after signals and finishing partial writes.
static int write_all(int d, const char *p, size_t len)
{
  while (len > 0) {
    ssize_t n = ::write(d, p, len);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return 0;
    }
    if (n == 0)
      return 0;
    p += n;
    len -= (size_t)n;
  }
  return 1;
}

int tesk_signal_safe_logfile::write(const char *text)
{
  int level = ++depth;
  if (level == recursion_limit)
    library_log("Error in tesk_signal_safe_logfile::write(), recursion limiter triggered.", 2, 10);
  if (level > recursion_limit) {
    --depth;
    return 0;
  }
  if (!text)
    text = "(null)";
  int saved_errno = errno;
  int ok = write_all(fd.load(), text, strlen(text));
  errno = saved_errno;
  if (!ok) {
    int expected = 0;
    if (write_failed.compare_exchange_strong(expected, 1))
      library_log("Error in tesk_signal_safe_logfile::write(), write failed.", 2, 10);
    --depth;
    return 0;
  }
  write_failed.store(0);
  --depth;
  return 1;
}

static char *signal_safe_itoa_digits(int value, char *p, char *end)
{
  // value is zero or negative here: remainders are taken as absolute values
  // so that the most negative int needs no negation.
  if (value <= -10)
    p = signal_safe_itoa_digits(value / 10, p, end);
  int digit = value % 10;
  if (digit < 0)
    digit = -digit;
  if (p < end)
    *p++ = (char)('0' + digit);
  return p;
}

char *signal_safe_itoa(int value, char *buf, int size)
{
  if (!buf || size <= 0)
    return buf;
  char *p = buf;
  char *end = buf + size - 1;
  if (value < 0) {
    if (p < end)
      *p++ = '-';
    p = signal_safe_itoa_digits(value, p, end);
  } else {
    p = signal_safe_itoa_digits(-value, p, end);
  }
  *p = 0;
  return buf;
}

int tesk_signal_safe_logfile::write_int(int value)
{
  char text[72];
  signal_safe_itoa(value, text, (int)sizeof(text));
  return write(text);
}
