// Choosing, creating and entering the client configuration directory.
#include "client_config_dir.h"

#include "file_helpers.h"
#include "fixed_string.h"
#include "library_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// set_up writes this pointer and the getters read it without a lock.
char *config_directory = nullptr;
// start_directory is filled once under start_mutex and kept for the life of the process.
char *start_directory = nullptr;
std::mutex start_mutex;

const int log_category = 81;

void log81(const char *text, int bits) { library_log(text, bits, log_category); }

// A directory outside the home directory (the working directory may be
// anyone's, the temporary area is shared) is used only when it is a real
// directory (not a link) owned by this user that nobody else may write to.
int private_directory(const char *path)
{
  struct stat st;
  // lstat does not follow links, so a symlink fails the S_ISDIR test below.
  if (lstat(path, &st) != 0)
    return 0;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int try_candidate(const tesk_fixed_string &path, int must_be_private)
{
  // A truncated path would name a different directory, so that candidate is rejected.
  if (path.is_truncated())
    return 0;
  if (must_be_private) {
    struct stat st;
    // An existing path that fails the privacy test is refused before anything is created. A
    // missing one is created next and then tested at the return.
    if (lstat(path.text(), &st) == 0 && !private_directory(path.text())) {
      TESK_LOG(256, log_category, "Checking config directory: %s [FAIL]", path.text());
      return 0;
    }
  }
  if (!tesk_client_check_config_directory(path.text()))
    return 0;
  // The privacy test is repeated after creation because the path may have appeared between the two
  // checks.
  return !must_be_private || private_directory(path.text());
}

}  // namespace

int tesk_client_check_config_directory(const char *path)
{
  int ok = tesk_create_and_check_writeable_directory(path, 0700, nullptr);
  TESK_LOG(256, log_category, "Checking config directory: %s%s", path ? path : "(null)", ok ? "" : " [FAIL]");
  return ok;
}

const char *tesk_client_get_start_directory()
{
  std::lock_guard<std::mutex> lock(start_mutex);
  if (!start_directory) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)))
      cwd[0] = 0;
    start_directory = safe_strdup(cwd);
  }
  return start_directory;
}

int tesk_client_set_up_config_directory(const char *base_name)
{
  if (!base_name)
    return 0;
  // A second set-up is logged but not refused; it goes on and replaces the stored path.
  if (config_directory) {
    log81("Error in tesk_client_set_up_config_directory(), attempt to change config directory path after initial "
          "configuration.",
          4);
    TESK_LOG(256, log_category, "Old path '%s', new base name '%s'", config_directory, base_name);
  }
  const char *home = getenv("HOME");
  if (!home) {
    log81("Error in tesk_client_set_up_config_directory(), unable to fetch home directory - please set HOME "
          "environment variable and restart.",
          4);
    return 0;
  }
  // For base_name "foo" and HOME "/home/u", the candidates are "/home/u/.foo", ".foo", "/tmp/foo"
  // and "foo". Only the first one is exempt from the privacy test.
  tesk_fixed_string candidates[4];
  candidates[0].assign(home);
  candidates[0].append("/.");
  candidates[0].append(base_name);
  candidates[1].assign(".");
  candidates[1].append(base_name);
  candidates[2].assign("/tmp/");
  candidates[2].append(base_name);
  candidates[3].assign(base_name);
  int chosen = -1;
  // The first candidate that passes is chosen, and later ones are not tried.
  for (int i = 0; i < 4 && chosen < 0; i++)
    if (try_candidate(candidates[i], i > 0))
      chosen = i;
  if (chosen < 0) {
    log81("tesk_client_set_up_config_directory() - Giving up.  Cannot create config directory.", 16);
    return 0;
  }
  // Kept absolute: later paths are built as "directory/file" after the chdir.
  tesk_fixed_string path;
  // A relative candidate gets the current directory as a prefix. At the root no slash is added, so
  // ".foo" becomes "/.foo".
  if (candidates[chosen].buf[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd))) {
      log81("tesk_client_set_up_config_directory() - Giving up.  Cannot create config directory.", 16);
      return 0;
    }
    path.assign(cwd);
    if (strcmp(cwd, "/") != 0)
      path.append("/");
  }
  path.append(candidates[chosen].text());
  if (path.is_truncated()) {
    log81("tesk_client_set_up_config_directory() - Giving up.  Cannot create config directory.", 16);
    return 0;
  }
  // The old string is freed only after the new path has been fully built.
  free_and_null(&config_directory);
  config_directory = safe_strdup(path.text());
  TESK_LOG(256, log_category, "tesk_client_set_up_config_directory() - got final config directory '%s'",
           config_directory ? config_directory : "(null)");
  return 1;
}

const char *tesk_client_get_config_directory() { return config_directory; }

int tesk_client_cd_to_config_directory()
{
  if (!config_directory)
    return 0;
  // The start directory is recorded before the chdir, so it keeps the directory the process
  // started in.
  tesk_client_get_start_directory();
  if (chdir(config_directory) == 0)
    return 1;
  // Any other errno also returns 0, but without a message.
  switch (errno) {
    case EACCES:
      log81("Error in tesk_client_cd_to_config_directory(), failed due to access permissions.", 4);
      break;
    case ENOTDIR:
      log81("Error in tesk_client_cd_to_config_directory(), target path is not a directory.", 4);
      break;
    case ENOENT:
      log81("Error in tesk_client_cd_to_config_directory(), target path does not exist.", 4);
      break;
    default:
      break;
  }
  return 0;
}
