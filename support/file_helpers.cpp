// File-system helpers: directory trees, the writeability probe, file tests.
#include "file_helpers.h"
#include "fixed_string.h"
#include "random.h"
#include "tesk_hooks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char *tesk_getcwd(char *buffer, int size)
{
  if (!buffer || size <= 0)
    return nullptr;
  return getcwd(buffer, static_cast<size_t>(size));
}

int tesk_chdir(const char *path) { return path ? chdir(path) : -1; }

int tesk_unlink(const char *path) { return path ? unlink(path) : -1; }

static bool is_separator(char c) { return c == '/' || c == '\\'; }

int tesk_recursive_mkdir(const char *path, int mode, tesk_fixed_string *error)
{
  if (!path) {
    library_log("Error in tesk_recursive_mkdir(), NULL path.", 4, 1);
    return 0;
  }
  tesk_fixed_string built;
  const char *p = path;
  // A leading separator makes the built path absolute. A leading backslash also becomes '/'.
  if (is_separator(*p))
    built.append("/");
  while (*p) {
    while (is_separator(*p))
      p++;
    if (!*p)
      break;
    const char *start = p;
    while (*p && !is_separator(*p))
      p++;
    // For example, "a/b/c" creates "a" and "a/b" but not "c", while "a/b/c/" creates all three.
    // Doubled separators such as those in "a//b/" are skipped.
    if (!*p)
      break; // the last component is created only when a separator follows
    for (const char *c = start; c < p; c++)
      built.append_char(*c);
    // An existing entry counts as success, so running this again over the same path returns 1.
    if (mkdir(built.text(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      if (error)
        error->append(built.text());
      return 0;
    }
    // Separators are rebuilt as '/', so "a\b/" creates "a" and then "a/b".
    built.append("/");
  }
  return 1;
}

int tesk_create_and_check_writeable_directory(const char *path, int, tesk_fixed_string *error)
{
  if (!path) {
    library_log("Error in tesk_create_and_check_writeable_directory(), NULL path.", 4, 1);
    return 0;
  }
  tesk_fixed_string probe;
  // An empty path skips directory creation and probes the current working directory.
  if (*path) {
    probe.append(path);
    // The trailing separator makes tesk_recursive_mkdir create the last component too.
    probe.append("/");
    if (!tesk_recursive_mkdir(probe.text(), 0700, error))
      return 0;
  }
  // The probe name is "xx", a random part and ".qqq". Because of O_EXCL below, a name that already
  // exists makes the check fail rather than reuse that file.
  probe.append("xx");
  tesk_random_base32_string(&probe, 6);
  probe.append(".qqq");
  // A fresh file of our own: never an existing file or a link planted there.
  int fd = open(probe.text(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error)
      error->append(probe.text());
    return 0;
  }
  close(fd);
  // The probe file is removed again, so a successful check leaves nothing behind.
  unlink(probe.text());
  return 1;
}

int tesk_file_exists(const char *path)
{
  struct stat st;
  return path && stat(path, &st) == 0;
}

int tesk_is_directory(const char *path)
{
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int tesk_is_regular_file(const char *path)
{
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int tesk_same_file(const char *a, const char *b)
{
  if (!a || !b)
    return 0;
  // Equal texts give 1 without a stat, even when no such file exists.
  if (!strcmp(a, b))
    return 1;
  struct stat sa, sb;
  // Otherwise both paths must exist and share device and inode numbers.
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int tesk_filename_get_file_info(const char *path, tesk_file_info *out)
{
  if (!out) {
    library_log("Error in tesk_filename_get_file_info(), NULL dest.", 4, 1);
    return 0;
  }
  struct stat st;
  // On failure, out is left as it was.
  if (!path || stat(path, &st) != 0)
    return 0;
  out->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
  out->is_file = S_ISREG(st.st_mode) ? 1 : 0;
  out->size = static_cast<int64_t>(st.st_size);
  out->mtime = static_cast<int64_t>(st.st_mtime);
  return 1;
}
