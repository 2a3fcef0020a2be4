// File manifest: entries, the line parser, and the manifest file format.
#include "file_manifest.h"

#include "file_helpers.h"
#include "fixed_string.h"
#include "hash_functions.h"
#include "library_log.h"
#include "safe_path.h"
#include "tagged_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { manifest_log_category = 12 };

// save_file writes these ahead of the entries, and the line parser treats each as a comment line.
static const char *const manifest_header[4] = {
    "# This is an automatically generated file - do not modify",
    "# It contains a list of the files currently managed by the",
    "# updater.  Changing or deleting it may cause your next",
    "# update to download far more things than it needs.",
};

char *qal_manifest_copy_text(const char *text)
{
  if (!text)
    return nullptr;
  size_t n = strlen(text);
  char *copy = (char *)malloc(n + 1);
  if (copy)
    memcpy(copy, text, n + 1);
  return copy;
}

// A null name becomes an empty name. A null hash stays null, but a failed copy of a given hash
// frees the entry and returns null. calloc leaves next null.
qal_file_manifest_entry *qal_manifest_entry_new(const char *name, const char *hash, int size)
{
  qal_file_manifest_entry *entry = (qal_file_manifest_entry *)calloc(1, sizeof *entry);
  if (!entry)
    return nullptr;
  entry->name = qal_manifest_copy_text(name ? name : "");
  entry->hash = qal_manifest_copy_text(hash);
  entry->size = size;
  if (!entry->name || (hash && !entry->hash)) {
    qal_manifest_entry_free(entry);
    return nullptr;
  }
  return entry;
}

void qal_manifest_entry_free(qal_file_manifest_entry *entry)
{
  if (!entry)
    return;
  free(entry->name);
  free(entry->hash);
  free(entry);
}

// Frees each entry in order and leaves *list null.
void qal_manifest_free_list(qal_file_manifest_entry **list)
{
  if (!list)
    return;
  while (*list) {
    qal_file_manifest_entry *gone = *list;
    *list = gone->next;
    qal_manifest_entry_free(gone);
  }
}

static int is_blank(char c) { return c == ' ' || c == '\t'; }
static int is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

static int syntax_error(const char *context, const char *what, const char *line)
{
  TESK_LOG(16, manifest_log_category, "Syntax error in %s%s", context, what);
  library_log(line, 16, manifest_log_category);
  return 0;
}

int qal_parse_manifest_line(const char *line, const char *context, qal_file_manifest_entry **entry)
{
  if (entry)
    *entry = nullptr;
  if (!line || !entry)
    return 0;
  if (!context)
    context = "(null)";
  const char *p = line;
  while (is_blank(*p))
    p++;
  if (!*p || *p == '#')
    return 1;
  // The first ten characters must be lowercase hex digits, and a longer hash is still accepted. A
  // shorter string fails at its terminator, so no read goes past it.
  for (int i = 0; i < 10; i++)
    if (!((p[i] >= '0' && p[i] <= '9') || (p[i] >= 'a' && p[i] <= 'f')))
      return syntax_error(context, " - bad or missing hash field for line:", line);
  tesk_fixed_string hash;
  hash.append_word(p);
  while (*p && !is_separator(*p))
    p++;
  while (is_separator(*p))
    p++;
  int size = 0;
  // The size needs a digit, optionally after one sign, so a negative size passes.
  if (!((p[0] >= '0' && p[0] <= '9') || ((p[0] == '-' || p[0] == '+') && p[1] >= '0' && p[1] <= '9')))
    return syntax_error(context, " - bad or missing file size for line:", line);
  errno = 0;
  long value = strtol(p, nullptr, 10);
  // strtol reports overflow through ERANGE; the INT bounds then catch values that fit in long but
  // not in int. Example: 3000000000 is rejected where long is 64-bit.
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
    return syntax_error(context, " - bad or missing file size for line:", line);
  size = (int)value;
  // The size token is skipped by the separator scan rather than by strtol's end pointer.
  while (*p && !is_separator(*p))
    p++;
  while (is_separator(*p))
    p++;
  // The name is the rest of the line as it stands, so it may contain spaces.
  if (!*p)
    return syntax_error(context, " - missing file name for line:", line);
  *entry = qal_manifest_entry_new(p, hash.text(), size);
  return *entry != nullptr;
}

int qal_manifest_name_is_safe(const char *name, const char *hash, int size)
{
  if (!name)
    return 0;
  const char *relative = name[0] == '/' ? name + 1 : name;
  if (!tesk_is_safe_relative_path(relative))
    return 0;
  // The line "hash size name" must come back whole through the local
  // reader, which takes at most qal_manifest_line_buffer - 1 characters and
  // cannot tell a line of exactly that length from a cut one.
  char number[32];
  // The size is measured at the ten-column width save_file writes. Example: a 40-character hash,
  // size 123 and a 20-byte name give 40+1+10+1+20 = 72, below 1023.
  int number_length = snprintf(number, sizeof number, "%10d", size);
  size_t line_length = (hash ? strlen(hash) : 0) + 1 + (size_t)number_length + 1 + strlen(name);
  return line_length < qal_manifest_line_buffer - 1;
}

int qal_manifest_name_within_bounds(const char *name)
{
  if (!name)
    return 0;
  const char *relative = name[0] == '/' ? name + 1 : name;
  // Depth counts slashes plus one, so "a/b/c" is 3 and nine components fail. A relative name of
  // 256 or more bytes fails at index 255.
  int depth = 1;
  size_t length = 0;
  for (; relative[length]; length++) {
    if (length >= TESK_MANIFEST_MAX_NAME_BYTES)
      return 0;
    if (relative[length] == '/' && ++depth > TESK_MANIFEST_MAX_NAME_DEPTH)
      return 0;
  }
  return 1;
}

// The index stores entries but is searched by name, so an entry and a key hash through the same
// string hash of the name.
static unsigned entry_hash(const void *thing) { return tesk_string_hash(((const qal_file_manifest_entry *)thing)->name); }
static unsigned name_hash(const void *key) { return tesk_string_hash((const char *)key); }
static int entry_matches(const void *thing, const void *key)
{
  return strcmp(((const qal_file_manifest_entry *)thing)->name, (const char *)key) == 0;
}

qal_file_manifest::qal_file_manifest() : entries(nullptr), index(entry_hash, name_hash, entry_matches) {}

qal_file_manifest::~qal_file_manifest() { clear(); }

void qal_file_manifest::clear()
{
  // The index is emptied before the entries are freed, so it never points at freed memory.
  index.clear();
  qal_manifest_free_list(&entries);
}

qal_file_manifest_entry *qal_file_manifest::find(const char *name)
{
  if (!name)
    return nullptr;
  return (qal_file_manifest_entry *)index.find(name);
}

qal_file_manifest_entry *qal_file_manifest::tail()
{
  qal_file_manifest_entry *last = entries;
  while (last && last->next)
    last = last->next;
  return last;
}

// Appending walks to the tail each time; a head insert is constant time.
void qal_file_manifest::add(qal_file_manifest_entry *entry, int at_head)
{
  if (at_head || !entries) {
    entry->next = entries;
    entries = entry;
  } else {
    tail()->next = entry;
  }
  index.add(entry);
}

void qal_file_manifest::set_entry(const char *name, const char *hash, int size)
{
  qal_file_manifest_entry *entry = find(name);
  if (entry) {
    // A failed copy keeps the old hash while the size still changes. A null hash is stored as
    // empty text, so entries made here never have a null hash.
    char *copy = qal_manifest_copy_text(hash ? hash : "");
    if (copy) {
      free(entry->hash);
      entry->hash = copy;
    }
    entry->size = size;
    return;
  }
  entry = qal_manifest_entry_new(name, hash ? hash : "", size);
  if (entry)
    add(entry, 1);
}

int qal_file_manifest::load_file(const char *path)
{
  FILE *file = path ? fopen(path, "r") : nullptr;
  if (!file)
    return -1;
  char line[qal_manifest_line_buffer];
  int count = 0;
  // New entries follow any already held. The tail is found once and then tracked as last.
  qal_file_manifest_entry *last = tail();
  while (fget_line(file, line, sizeof line) > 0) {
    qal_file_manifest_entry *entry = nullptr;
    if (!qal_parse_manifest_line(line, "file manifest", &entry)) {
      fclose(file);
      return -1;
    }
    if (!entry)
      continue;
    // Unsafe names and duplicates are dropped, and the first entry of a name wins. Only an unsafe
    // name that is not already listed is logged.
    if (!qal_manifest_name_is_safe(entry->name, entry->hash, entry->size) || find(entry->name)) {
      if (find(entry->name) == nullptr)
        library_log("Warning in qal_file_manifest::load_file(), skipping an entry with an unsafe file name.", 16,
                    manifest_log_category);
      qal_manifest_entry_free(entry);
      continue;
    }
    // Kept in file order, so that a save writes the same file again.
    if (last)
      last->next = entry;
    else
      entries = entry;
    last = entry;
    index.add(entry);
    count++;
  }
  fclose(file);
  return count;
}

static void log_save_failed(const char *path)
{
  TESK_LOG(16, manifest_log_category, "Error in qal_file_manifest::save_file() - unable to save file '%s'.", path);
}

int qal_file_manifest::save_file(const char *path)
{
  FILE *file = path ? fopen(path, "w") : nullptr;
  if (!file) {
    log_save_failed(path);
    return 0;
  }
  for (const char *line : manifest_header)
    fprintf(file, "%s\n", line);
  fprintf(file, "\n");
  for (const qal_file_manifest_entry *e = entries; e; e = e->next) {
    const char *hash = e->hash ? e->hash : "";
    int hash_length = (int)strlen(hash);
    // A hash under 20 characters is only logged; the line is written anyway.
    if (hash_length < 20) {
      TESK_LOG(32, manifest_log_category,
               "Error in qal_file_manifest::save_file(), file '%s' had short hash len of %d.\n", e->name, hash_length);
    }
    // The ten-column size matches the width qal_manifest_name_is_safe uses when it measures a
    // line.
    fprintf(file, "%s %10d %s\n", hash, e->size, e->name);
  }
  // A save that did not reach the disk whole is a failed save.
  int written = !ferror(file);
  // Buffered output may fail only when it is flushed on close, so the close result counts too.
  if (fclose(file) != 0)
    written = 0;
  if (!written) {
    log_save_failed(path);
  }
  return written;
}

int qal_file_manifest::drop_missing_files(const char *directory)
{
  int left = 0;
  // Walking through a pointer to each link unlinks a removed entry in place, with no previous
  // pointer. The entry leaves the index before it is freed.
  for (qal_file_manifest_entry **link = &entries; *link;) {
    qal_file_manifest_entry *entry = *link;
    tesk_fixed_string path;
    // With no directory, the name is tested as a path on its own.
    if (directory && directory[0]) {
      path.assign(directory);
      path.append("/");
    }
    path.append(entry->name);
    if (!tesk_is_regular_file(path.text())) {
      *link = entry->next;
      index.remove(entry);
      qal_manifest_entry_free(entry);
      continue;
    }
    left++;
    link = &entry->next;
  }
  return left;
}
