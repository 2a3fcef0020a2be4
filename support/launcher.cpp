// Process launching: the browser launcher and the fork/exec helpers. Work in
// a forked child is limited to async-signal-safe calls: everything it needs
// is prepared before the fork, it reports with write(2) and leaves with _exit.
#include "launcher.h"
#include "fixed_string.h"
#include "library_log.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

volatile sig_atomic_t tesk_shell_command_running = 0;

static const char *const browser_program = "firefox";
// The longest address handed to the browser; a longer one is cut.
static const size_t browser_url_limit = 1013;

// Closes every inherited descriptor from 3 up except keep.
static void close_inherited_descriptors(int keep)
{
#ifdef SYS_close_range
  if (keep < 3) {
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0)
      return;
  } else {
    bool ok = true;
    if (keep > 3)
      ok = syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u) == 0;
    if (ok && syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u) == 0)
      return;
  }
#endif
  long limit = sysconf(_SC_OPEN_MAX);
  if (limit < 0 || limit > 65536)
    limit = 65536;
  for (int fd = 3; fd < limit; fd++)
    if (fd != keep)
      close(fd);
}

// Writes the decimal digits of n without any library call that may allocate.
static size_t format_int(char *out, long n)
{
  char digits[24];
  size_t k = 0;
  bool negative = n < 0;
  unsigned long v = negative ? 0ul - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  size_t len = 0;
  if (negative)
    out[len++] = '-';
  while (k)
    out[len++] = digits[--k];
  return len;
}

static void write_all(int fd, const void *data, size_t length)
{
  const char *p = static_cast<const char *>(data);
  while (length > 0) {
    ssize_t n = write(fd, p, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    p += n;
    length -= static_cast<size_t>(n);
  }
}

static void log_failure(int error) { TESK_LOG(2, 1, "tesk_http_fork() failed with errno %d.", error); }

// Finds an executable program on PATH (or takes a name with a '/' as it is).
static bool find_program(const char *name, tesk_fixed_string *found)
{
  if (strchr(name, '/')) {
    found->assign(name);
    return access(name, X_OK) == 0;
  }
  const char *path = getenv("PATH");
  if (!path || !*path)
    path = "/usr/local/bin:/usr/bin:/bin";
  while (*path) {
    const char *end = strchr(path, ':');
    size_t n = end ? static_cast<size_t>(end - path) : strlen(path);
    found->clear();
    if (n == 0)
      found->append(".");
    for (size_t i = 0; i < n; i++)
      found->append_char(path[i]);
    found->append("/");
    found->append(name);
    struct stat st;
    if (!found->is_truncated() && stat(found->text(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(found->text(), X_OK) == 0)
      return true;
    path += n;
    if (*path == ':')
      path++;
  }
  return false;
}

// True when the address starts with a scheme such as "https://".
static bool has_scheme(const char *url)
{
  const char *p = url;
  if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
    return false;
  while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' ||
         *p == '-' || *p == '.')
    p++;
  return strncmp(p, "://", 3) == 0;
}

// True for an address whose scheme is one a web page may be opened with.
static bool web_scheme(const char *url)
{
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

int tesk_http_fork(const char *url)
{
  if (!url)
    url = "";
  // Addresses come from game text: only web pages are handed to the browser,
  // never a local file or any other handler.
  if (has_scheme(url) && !web_scheme(url)) {
    library_log("tesk_http_fork() refused an address that is not http or https.", 2, 1);
    return 0;
  }
  // Everything the children need is made here, before any fork.
  tesk_fixed_string program;
  if (!find_program(browser_program, &program)) {
    log_failure(ENOENT);
    return 0;
  }
  tesk_fixed_string address;
  if (!has_scheme(url))
    address.append("http://");
  for (const char *p = url; *p && static_cast<size_t>(address.length()) < browser_url_limit; p++)
    address.append_char(*p);
  char *const argv[] = {const_cast<char *>(browser_program), address.text(), nullptr};

  // The browser reports a failed exec through a close-on-exec pipe: end of
  // file means it started, an errno means it did not.
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) {
    log_failure(errno);
    return 0;
  }
  fflush(nullptr);
  tesk_shell_command_running = 1;
  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    tesk_shell_command_running = 0;
    close(status_pipe[0]);
    close(status_pipe[1]);
    log_failure(error);
    return 0;
  }
  if (child == 0) {
    // First child: a new session, then the browser in a grandchild, so the
    // browser is never our child and we need not wait for it.
    close(status_pipe[0]);
    setsid();
    pid_t browser = fork();
    if (browser < 0) {
      int error = errno;
      write_all(status_pipe[1], &error, sizeof error);
      _exit(1);
    }
    if (browser == 0) {
      close_inherited_descriptors(status_pipe[1]);
      execv(program.text(), argv);
      int error = errno;
      write_all(status_pipe[1], &error, sizeof error);
      _exit(127);
    }
    _exit(0);
  }

  close(status_pipe[1]);
  int error = 0;
  size_t got = 0;
  while (got < sizeof error) {
    ssize_t n = read(status_pipe[0], reinterpret_cast<char *>(&error) + got, sizeof error - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    got += static_cast<size_t>(n);
  }
  close(status_pipe[0]);
  // The first child exits at once; its status is ours to collect.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  tesk_shell_command_running = 0;
  if (got == sizeof error) {
    log_failure(error);
    return 0;
  }
  return 1;
}

int tesk_is_boot_file_bad(const char *path)
{
  FILE *f = path ? fopen(path, "rb") : nullptr;
  if (!f) {
    TESK_LOG(256, 1, "tesk_is_boot_file_bad() - cannot open image file '%s'.", path ? path : "(null)");
    return 1;
  }
  char probe[100];
  size_t n = fread(probe, 1, sizeof probe, f);
  fclose(f);
  if (n > 99)
    return 0;
  TESK_LOG(2, 1, "tesk_is_boot_file_bad() - image '%s' is too small to be valid.", path);
  return 1;
}

static void log_exec_error(const char *what, int code, int error, const char *path)
{
  TESK_LOG(2, 1, "%s  Return code %d, error code %d. Filename: %s", what, code, error, path);
}

// Makes the image executable by its owner and announces it ("<announce>path'");
// 0 (logged as chmod_error) when chmod fails.
static int prepare_image(const char *path, const char *chmod_error, const char *announce)
{
  int rc = chmod(path, 0700);
  if (rc != 0) {
    log_exec_error(chmod_error, rc, errno, path);
    return 0;
  }
  TESK_LOG(256, 1, "%s%s'", announce, path);
  return 1;
}

int tesk_fork_exec(const char *path, char *const argv[])
{
  if (!path || !argv)
    return 0;
  if (!prepare_image(path, "Error in tesk_fork_exec(), chmod failed.", "tesk_fork_exec() - trying to run image '"))
    return 0;

  // The child's failure report, made ready before the fork.
  static const char failed[] = "Error in tesk_fork_exec(), exec failed.  Return code 0, error code ";
  tesk_fixed_string tail;
  tail.assign(". Filename: ");
  tail.append(path);
  tail.append("\n");
  fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    log_exec_error("Error in tesk_fork_exec(), fork failed.", static_cast<int>(child), errno, path);
    return 0;
  }
  if (child == 0) {
    setsid();
    execv(path, argv);
    int error = errno;
    char number[24];
    size_t digits = format_int(number, error);
    write_all(2, failed, sizeof failed - 1);
    write_all(2, number, digits);
    write_all(2, tail.text(), static_cast<size_t>(tail.length()));
    _exit(1);
  }
  return 1;
}

int tesk_boot_exec(const char *path, char *const argv[])
{
  if (!path || !argv)
    return 0;
  if (!prepare_image(path, "Error in tesk_boot_exec(), chmod failed.", "tesk_boot_exec() - trying to boot image '"))
    return 0;
  fflush(nullptr);
  int rc = execv(path, argv);
  log_exec_error("Error in tesk_boot_exec(), exec failed.", rc, errno, path);
  fflush(nullptr);
  return 0;
}
