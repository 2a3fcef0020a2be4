// Opening planted-file-proof: own regular files for writing, regular files
// for reading, never blocking on a FIFO.
#include "own_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int tesk_open_own_file(const char *path, int append, int mode)
{
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  // Non-blocking, so that a FIFO in the file's place cannot stall the open.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
  int fd = open(path, flags, mode);
  if (fd < 0)
    return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  if (!append && ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  fcntl(fd, F_SETFL, flags & O_APPEND);
  return fd;
}

int tesk_read_regular_file(const char *path, char *buffer, int size, int *length)
{
  if (length)
    *length = 0;
  if (!path || !buffer || size < 0)
    return -1;
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return errno == ENOENT ? 0 : -1;
  struct stat st;
  int error = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : st.st_size > size ? EFBIG : 0;
  if (error) {
    close(fd);
    errno = error;
    return -1;
  }
  int got = 0;
  for (;;) {
    // One byte past the size shows a file that grew since the check.
    int room = size - got;
    char extra;
    ssize_t n = room > 0 ? read(fd, buffer + got, (size_t)room) : read(fd, &extra, 1);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 || (room == 0 && n > 0)) {
      error = n > 0 ? EFBIG : errno;
      close(fd);
      errno = error;
      return -1;
    }
    if (n == 0)
      break;
    got += (int)n;
  }
  close(fd);
  if (length)
    *length = got;
  return 1;
}
