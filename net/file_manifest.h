// File manifests: the list of files the updater installed (name, hash text,
// size) with a name index and its text file format, the parser of one
// manifest line, and the name check every listed name passes before it
// becomes a path.
#pragma once

#include "pointer_hash_table.h"

struct qal_file_manifest_entry {
  char *name; // owned; relative to the destination directory
  char *hash; // owned; null for exclude-list entries
  int size;   // bytes
  qal_file_manifest_entry *next;
};

// Local manifest lines are read into a buffer of this size.
enum { qal_manifest_line_buffer = 1024 };

// Bounds of a listed name, far past what a real pack's names look like
// ("combat/hit.ogg"): bytes and '/'-separated components.
enum { TESK_MANIFEST_MAX_NAME_BYTES = 255, TESK_MANIFEST_MAX_NAME_DEPTH = 8 };

qal_file_manifest_entry *qal_manifest_entry_new(const char *name, const char *hash, int size);
void qal_manifest_entry_free(qal_file_manifest_entry *entry);
void qal_manifest_free_list(qal_file_manifest_entry **list);
// A malloc'd copy of text (free it with free); null for null or when out of
// memory.
char *qal_manifest_copy_text(const char *text);

// Parses one line. 1 when the line is fine: *entry is the new entry, or null
// for an empty or comment line. 0 for a bad line (logged with the context).
int qal_parse_manifest_line(const char *line, const char *context, qal_file_manifest_entry **entry);

// 1 when the name (after one leading '/' is dropped) is a safe relative path
// and the entry's manifest line fits the local reader.
int qal_manifest_name_is_safe(const char *name, const char *hash, int size);

// 1 when the name (after one leading '/' is dropped) has at most
// TESK_MANIFEST_MAX_NAME_BYTES bytes and TESK_MANIFEST_MAX_NAME_DEPTH
// components.
int qal_manifest_name_within_bounds(const char *name);

class qal_file_manifest {
 public:
  qal_file_manifest_entry *entries;
  tesk_void_pointer_hash_table index;

  qal_file_manifest();
  ~qal_file_manifest();
  qal_file_manifest(const qal_file_manifest &) = delete;
  qal_file_manifest &operator=(const qal_file_manifest &) = delete;

  // Appends the entries of a manifest file: the number read, or -1 when the
  // file cannot be opened or a line is bad (entries before it stay).
  int load_file(const char *path);
  // Writes the whole list; 1 on success, 0 when the file cannot be written.
  int save_file(const char *path);
  qal_file_manifest_entry *find(const char *name);
  // Updates the entry of that name, or adds one at the head of the list.
  void set_entry(const char *name, const char *hash, int size);
  // Removes every entry whose file under directory is not a regular file;
  // the number of entries left.
  int drop_missing_files(const char *directory);
  void clear();

 private:
  void add(qal_file_manifest_entry *entry, int at_head);
  qal_file_manifest_entry *tail();
};
