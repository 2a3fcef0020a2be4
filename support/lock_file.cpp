// Lock files with lockf, and the one process-wide lock.
#include "lock_file.h"

#include <fcntl.h>
#include <unistd.h>

static int global_lock_held = 0;
static int global_lock_fd = -1;

int tesk_lock_file(const char *path)
{
  if (!path)
    return -1;
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return -1;
  // F_TLOCK fails at once instead of waiting when another process holds the lock, and the
  // descriptor is closed so a failed attempt leaks nothing.
  if (lockf(fd, F_TLOCK, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int tesk_unlock_file(int fd)
{
  if (fd < 0)
    return 0;
  int released = lockf(fd, F_ULOCK, 0) == 0;
  close(fd);
  return released;
}

int tesk_global_lock(const char *path)
{
  int fd = tesk_lock_file(path);
  if (fd < 0)
    return 0;
  global_lock_fd = fd;
  global_lock_held = 1;
  return 1;
}

int tesk_global_unlock()
{
  if (!global_lock_held)
    return 0;
  // The flag and descriptor are cleared even when the release fails, so a second call returns 0.
  int result = tesk_unlock_file(global_lock_fd);
  global_lock_held = 0;
  global_lock_fd = -1;
  return result;
}
