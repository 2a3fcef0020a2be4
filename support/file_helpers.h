// Thin wrappers over the file system: working directory, unlink, recursive
// directory creation, a writeability probe and file tests.
#pragma once
#include <cstdint>

struct tesk_fixed_string;

struct tesk_file_info {
  int is_directory;
  int is_file;
  int64_t size;  // bytes
  int64_t mtime; // seconds since the epoch
};

char *tesk_getcwd(char *buffer, int size);
int tesk_chdir(const char *path);
int tesk_unlink(const char *path);
// Creates every directory named before a separator ('/' or '\'); 1 if they
// all exist afterwards. On failure the path up to the failing component is
// appended to error (when given).
int tesk_recursive_mkdir(const char *path, int mode, tesk_fixed_string *error);
// 1 if the directory exists or was created (mode 0700, with its parents) and
// a file can be created in it; on failure the failing path goes to error.
int tesk_create_and_check_writeable_directory(const char *path, int mode, tesk_fixed_string *error);
int tesk_file_exists(const char *path);
int tesk_is_directory(const char *path);
int tesk_is_regular_file(const char *path);
// 1 when a and b name one file: the same text, or two names of one file
// on disk (a link, another spelling of its path).
int tesk_same_file(const char *a, const char *b);
// 1 with out filled; 0 if stat fails or out is null.
int tesk_filename_get_file_info(const char *path, tesk_file_info *out);
