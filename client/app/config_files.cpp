// Paths, leaf elements and the safe whole-file save of the configuration files.
#include "config_files.h"

#include "client_config_dir.h"
#include "client_debug_log.h"
#include "file_helpers.h"
#include "server_config.h"
#include "xml_writer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string config_path(const std::string &file)
{
  const char *directory = tesk_client_get_config_directory();
  // Without a configuration directory the path is empty, and an empty path is never treated as a
  // client file below.
  if (!directory)
    return std::string();
  return std::string(directory) + "/" + file;
}

int config_is_client_file(const std::string &path)
{
  static const char *const own[] = {CONFIG_SYSTEM_FILE,  TESK_SERVER_CONFIG_FILE, "sound_version.cfg",
                                    "bootname.txt",      "soundpack/download.lck"};
  if (path.empty())
    return 0;
  // The debug log is checked first, and then each own file is compared as the same file, so a
  // different path to one of them also matches.
  if (tesk_client_debug_logfile_is(path.c_str()))
    return 1;
  for (const char *name : own)
    if (tesk_same_file(config_path(name).c_str(), path.c_str()))
      return 1;
  return 0;
}

int config_save_file(const std::string &path, const std::function<void(tesk_xml_writer *)> &body)
{
  std::string temporary = path + ".tmp";
  // O_TRUNC discards a temporary left over from an earlier failed save. O_NOFOLLOW makes the open
  // fail when the temporary name is a symbolic link.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  FILE *file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!file) {
    if (fd >= 0) {
      close(fd);
      unlink(temporary.c_str());
    }
    fflush(nullptr);
    return CONFIG_OPEN_FAILED;
  }
  {
    // The writer is destroyed at the end of this block, before the stream is flushed and closed.
    tesk_xml_file_writer writer(file);
    body(&writer);
  }
  int failed = fflush(file) != 0 || ferror(file);
  // fclose is evaluated before the earlier result, so the stream is always closed even when the
  // flush failed.
  failed = (fclose(file) != 0) || failed;
  // The rename happens only after a clean write and close, so a failed save never replaces path.
  if (!failed && rename(temporary.c_str(), path.c_str()) != 0)
    failed = 1;
  if (failed)
    unlink(temporary.c_str());
  fflush(nullptr);
  return failed ? CONFIG_WRITE_FAILED : CONFIG_SAVED;
}

void config_write_leaf(tesk_xml_writer *writer, const char *key, const char *value)
{
  writer->write_tag(key, 0);
  writer->write_string(value);
  writer->end_tag(nullptr, 0);
}

void config_write_int_leaf(tesk_xml_writer *writer, const char *key, int value)
{
  // 16 bytes hold any 32-bit int, for example "-2147483648" is 11 characters plus the terminator.
  char number[16];
  snprintf(number, sizeof number, "%d", value);
  config_write_leaf(writer, key, number);
}
