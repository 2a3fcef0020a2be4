// Clock readings and the millisecond sleep.
#include "time_helpers.h"
#include "tesk_hooks.h"

#include <sys/time.h>
#include <time.h>

int64_t tesk_gettimeofday_seconds()
{
  struct timeval tv;
  // On failure the reading is 0, logged with level bits 4.
  if (gettimeofday(&tv, nullptr) != 0) {
    library_log("Error in tesk_gettimeofday_seconds(), syscall failed.", 4, 1);
    return 0;
  }
  return static_cast<int64_t>(tv.tv_sec);
}

int64_t tesk_gettimeofday_useconds()
{
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) {
    library_log("Error in tesk_gettimeofday_useconds(), syscall failed.", 4, 1);
    return 0;
  }
  // Example: 2 s and 5 us give 2000005.
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + static_cast<int64_t>(tv.tv_usec);
}

void tesk_sleep_ms(int ms)
{
  if (ms <= 0)
    return;
  struct timespec ts;
  // The split keeps tv_nsec below one second: 1500 ms becomes 1 s and 500000000 ns. Zero or
  // negative values return without sleeping.
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  nanosleep(&ts, nullptr);
}
