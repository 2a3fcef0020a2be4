// This process's resident memory in bytes, read from /proc (0 when it cannot
// be read), for the benchmarks that report memory growth.
#pragma once

#include <cstdio>
#include <unistd.h>

inline long resident_bytes()
{
  long pages = 0, resident = 0;
  FILE *f = fopen("/proc/self/statm", "r");
  if (!f)
    return 0;
  if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
    resident = 0;
  fclose(f);
  return resident * sysconf(_SC_PAGESIZE);
}
