// File updater: remote list fetch and inflate, and the update run.
#include "file_updater.h"

#include "file_helpers.h"
#include "library_log.h"
#include "own_file.h"
#include "pointer_array.h"
#include "sha256.h"
#include "tagged_file.h"
#include "time_helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// inflate_buffer_size is the output window of one inflate call; a chunk that inflates to more than
// this is taken in several passes of the loop in download_data_callback.
enum { manifest_log_category = 12, inflate_buffer_size = 65536 };

// Names in messages come from outside: control bytes are shown as '?'.
static void append_name(tesk_fixed_string *out, const char *name)
{
  // A null name prints as "(null)"; only bytes below 0x20 and 0x7F are replaced, so "a\nb" shows
  // as "a?b" while bytes of 0x80 and above pass unchanged.
  for (const unsigned char *p = (const unsigned char *)(name ? name : "(null)"); *p; p++)
    out->append_char((*p < 0x20 || *p == 0x7F) ? '?' : (char)*p);
}

// ---- remote list ----

http_fetch_remote_manifest_data::http_fetch_remote_manifest_data()
    : entries(nullptr), tail(nullptr), count(0), names_dropped(0), inflated_bytes(0), stream_ready(0), stream_ended(0), failed(0), user_data(nullptr),
      progress_callback(nullptr), http_port(80)
{
  // A zeroed stream lets begin and the destructor tell an unused stream apart, since inflateEnd
  // runs only when stream_ready is set.
  memset(&stream, 0, sizeof stream);
}

http_fetch_remote_manifest_data::~http_fetch_remote_manifest_data()
{
  free_entries();
  // stream_ready is still set only when begin succeeded and end has not run, so inflateEnd is
  // never called on a stream zlib never set up.
  if (stream_ready)
    inflateEnd(&stream);
}

void http_fetch_remote_manifest_data::free_entries()
{
  qal_manifest_free_list(&entries);
  // tail and count are reset with the list so the next take_line starts a fresh list instead of
  // linking onto a freed entry.
  tail = nullptr;
  count = 0;
}

int http_fetch_remote_manifest_data::begin()
{
  // Every per-list field is reset here, so one object can fetch several lists in turn.
  free_entries();
  line.clear();
  names_dropped = 0;
  inflated_bytes = 0;
  // A stream left live by an earlier begin without end is ended before it is zeroed, otherwise
  // zlib's memory for it would be lost.
  if (stream_ready)
    inflateEnd(&stream);
  stream_ready = 0;
  stream_ended = 0;
  failed = 0;
  // zlib reads zalloc, zfree and opaque during inflateInit2, and zero there means its default
  // allocator.
  memset(&stream, 0, sizeof stream);
  // 15 + 32: a zlib or a gzip header, found automatically.
  if (inflateInit2(&stream, 15 + 32) != Z_OK)
    return 0;
  // Set only after a successful init; until then download_data_callback refuses every chunk.
  stream_ready = 1;
  return 1;
}

int http_fetch_remote_manifest_data::take_line()
{
  // A CRLF line arrives with its '\r' still on, so "name\r" is cut to "name" before parsing.
  if (line.length() > 0 && line.text()[line.length() - 1] == '\r') {
    line.text()[line.length() - 1] = 0;
    line.len--;
  }
  qal_file_manifest_entry *entry = nullptr;
  // The parser may succeed without giving an entry; such a line adds nothing, which is why every
  // later check first tests entry.
  int ok = qal_parse_manifest_line(line.text(), "downloaded data", &entry);
  // The buffer is emptied before any check so the next line starts empty whatever this one led to.
  line.clear();
  if (!ok) {
    // One bad line discards every entry taken so far; a partial list is never used.
    free_entries();
    return 0;
  }
  if (entry && !qal_manifest_name_within_bounds(entry->name)) {
    // Counted here and logged once when the list is complete.
    qal_manifest_entry_free(entry);
    // A name past the bounds costs only that entry; the rest of the list still loads.
    names_dropped++;
    return 1;
  }
  // Checked before linking: with 20000 entries held, the next real entry fails the whole list.
  if (entry && count >= TESK_REMOTE_LIST_MAX_ENTRIES) {
    qal_manifest_entry_free(entry);
    TESK_LOG(2, manifest_log_category,
             "Error in http_fetch_remote_manifest_data::download_data_callback(), list has more than %d entries.",
             (int)TESK_REMOTE_LIST_MAX_ENTRIES);
    free_entries();
    return 0;
  }
  if (entry) {
    if (tail)
      tail->next = entry;
    else
      entries = entry;
    // Keeping tail makes each append constant time and keeps the list in arrival order.
    tail = entry;
    count++;
  }
  return 1;
}

int http_fetch_remote_manifest_data::take_text(const unsigned char *text, int length)
{
  for (int i = 0; i < length; i++) {
    if (text[i] == '\n') {
      // A failing line stops the chunk at once; its remaining bytes are never parsed and the
      // caller marks the fetch failed.
      if (!take_line())
        return 0;
    } else {
      // Every byte but the line feed, '\r' included, is kept and dealt with by take_line.
      line.append_char((char)text[i]);
    }
  }
  return 1;
}

int http_fetch_remote_manifest_data::download_data_callback(const unsigned char *bytes, int length)
{
  // Once a chunk has failed, every later one is refused too, so the downloader sees 0 for the rest
  // of the body.
  if (failed || !stream_ready)
    return 0;
  // Empty chunks and anything after the stream end are accepted without touching zlib.
  if (stream_ended || length <= 0)
    return 1; // bytes after the end of the compressed stream are ignored
  // A fresh buffer per chunk; every break below leads to the free after the loop.
  unsigned char *buffer = (unsigned char *)malloc(inflate_buffer_size);
  if (!buffer) {
    failed = 1;
    return 0;
  }
  // The caller's bytes are only borrowed: next_in is cleared after the loop so no pointer to them
  // outlives this call.
  stream.next_in = (Bytef *)bytes;
  stream.avail_in = (uInt)length;
  int ok = 1;
  do {
    stream.next_out = buffer;
    stream.avail_out = inflate_buffer_size;
    int result = inflate(&stream, Z_NO_FLUSH);
    int produced = inflate_buffer_size - (int)stream.avail_out;
    inflated_bytes += produced;
    // The bound counts inflated text, not received bytes, and is checked before parsing: a 1 KB
    // chunk that inflates past 8 MB fails before any of it reaches take_text.
    if (inflated_bytes > TESK_REMOTE_LIST_MAX_BYTES) {
      TESK_LOG(2, manifest_log_category,
               "Error in http_fetch_remote_manifest_data::download_data_callback(), list is longer than %d bytes.",
               (int)TESK_REMOTE_LIST_MAX_BYTES);
      ok = 0;
      break;
    }
    if (produced > 0 && !take_text(buffer, produced)) {
      ok = 0;
      break;
    }
    // Output of the final call was already parsed above, so stopping here loses nothing.
    if (result == Z_STREAM_END) {
      stream_ended = 1;
      break;
    }
    // Z_BUF_ERROR here means no progress is possible with the input given; it is not a fault, and
    // the next chunk carries on.
    if (result == Z_BUF_ERROR)
      break;
    if (result != Z_OK) {
      library_log("Error in http_fetch_remote_manifest_data::download_data_callback(), ZLip inflate failed?", 2,
                  manifest_log_category);
      ok = 0;
      break;
    }
  } while (stream.avail_in > 0 || stream.avail_out == 0);
  free(buffer);
  stream.next_in = nullptr;
  stream.avail_in = 0;
  // failed makes end report -1 and makes every later chunk be refused.
  if (!ok) {
    free_entries();
    failed = 1;
  }
  return ok;
}

int http_fetch_remote_manifest_data::end()
{
  // end decides the result and releases zlib in every case; begin must run again before more data.
  int result = count;
  if (failed || !stream_ready) {
    result = -1;
  } else if (!stream_ended) {
    library_log("Error in http_fetch_remote_manifest_data::download_data_callback(), compressed data ended early.", 2,
                manifest_log_category);
    result = -1;
  } else if (line.length() > 0 && !take_line()) {
    result = -1; // a last line without a line feed is still a line
  } else {
    result = count;
  }
  // On -1 the entries are freed, so entries is null whenever end fails.
  if (result < 0)
    free_entries();
  else if (names_dropped > 0)
    TESK_LOG(2, manifest_log_category,
             "Warning in http_fetch_remote_manifest_data::end(), %d listed names longer than %d bytes or of more "
             "than %d components dropped.",
             names_dropped, (int)TESK_MANIFEST_MAX_NAME_BYTES, (int)TESK_MANIFEST_MAX_NAME_DEPTH);
  if (stream_ready)
    inflateEnd(&stream);
  stream_ready = 0;
  return result;
}

// user_data must be the fetcher itself; fetch sets it so.
static int fetch_data(void *user_data, const unsigned char *bytes, int length)
{
  return ((http_fetch_remote_manifest_data *)user_data)->download_data_callback(bytes, length);
}

static void fetch_progress(void *user_data, int received, int expected)
{
  // The fetcher's own user_data and callback belong to the caller and are passed on unchanged.
  http_fetch_remote_manifest_data *fetcher = (http_fetch_remote_manifest_data *)user_data;
  if (fetcher->progress_callback)
    fetcher->progress_callback(fetcher->user_data, received, expected);
}

int http_fetch_remote_manifest_data::fetch(const char *host, const char *remote_directory, const char *list_name)
{
  // begin failing means zlib could not be set up; nothing was fetched.
  if (!begin())
    return -1;
  tesk_fixed_string path;
  // remote_directory "pack" and list_name "list" give "pack/list"; a null or empty directory gives
  // "/list".
  if (remote_directory && remote_directory[0]) {
    path.assign(remote_directory);
    path.append("/");
  } else {
    path.assign("/");
  }
  path.append(list_name);
  int ok;
  {
    tesk_http_downloader downloader;
    downloader.data_callback = fetch_data;
    downloader.progress_callback = fetch_progress;
    downloader.user_data = this;
    // The compressed list is never longer than the text it inflates to by
    // more than zlib's small overhead.
    downloader.max_bytes = TESK_REMOTE_LIST_MAX_BYTES;
    // The download starts only when the connection is set; both report 0 on failure.
    ok = downloader.set_connection(host, http_port, 0) && downloader.download_to_callback(host, path.text());
  }
  if (!ok) {
    // failed is set first so end returns -1 and frees any entries, even when some data arrived
    // before the failure.
    failed = 1;
    end();
    return -1;
  }
  return end();
}

// ---- updater ----

tesk_file_updater::tesk_file_updater()
    : exclude_list(nullptr), manifest_path(nullptr), temporary_file(nullptr), destination_path(nullptr),
      manifest_dirty(0), last_save_time(0), verbose(0), pause(0), current_file_bytes(0), user_data(nullptr),
      file_progress_callback(nullptr), overall_progress_callback(nullptr), message_callback(nullptr),
      filter_callback(nullptr), manifest_entries_loaded(0), manifest_entries_kept(0), remote_records(0),
      files_skipped(0), files_to_update(0), files_updated(0), downloads_failed(0), files_not_stored(0),
      total_bytes(0), done_bytes(0), progress_bytes(0), updated_bytes(0), http_port(80), save_failed(0),
      max_file_bytes(TESK_UPDATE_MAX_FILE_BYTES), max_pack_bytes(TESK_UPDATE_MAX_PACK_BYTES), files_refused(0)
{
}

tesk_file_updater::~tesk_file_updater()
{
  // Each path is a copy owned by the updater, made by replace_path.
  free(manifest_path);
  free(temporary_file);
  free(destination_path);
  qal_manifest_free_list(&exclude_list);
}

void tesk_file_updater::send_message(const char *text)
{
  if (message_callback)
    message_callback(user_data, text);
}

void tesk_file_updater::verbose_message(const char *text)
{
  if (verbose)
    send_message(text);
}

// The time stamp is the base of periodic_save's ten-second interval.
void tesk_file_updater::mark_manifest_saved()
{
  manifest_dirty = 0;
  last_save_time = tesk_gettimeofday_seconds();
}

static void replace_path(char **field, const char *path)
{
  // The old copy is freed before the new one is made, so the argument must not be the field's own
  // text.
  free(*field);
  *field = qal_manifest_copy_text(path);
}

int tesk_file_updater::load_current_manifest(const char *path)
{
  // The path is kept even when loading fails, so a later save still writes there.
  replace_path(&manifest_path, path);
  int loaded = manifest.load_file(path);
  if (loaded < 0)
    return 0;
  manifest_entries_loaded = loaded;
  char text[200];
  tesk_fixed_string message;
  snprintf(text, sizeof text, "Loaded %d entries from current manifest file '", loaded);
  message.assign(text);
  message.append(path);
  message.append("'.");
  verbose_message(message.text());
  // Uses destination_path as set at this moment, so set_destination_path must come first or
  // entries are checked against "".
  manifest_entries_kept = manifest.drop_missing_files(destination_path ? destination_path : "");
  if (manifest_entries_kept < loaded) {
    snprintf(text, sizeof text, "Some files were deleted.  Only %d entries remain.", manifest_entries_kept);
    verbose_message(text);
  }
  return 1;
}

int tesk_file_updater::load_exclude_manifest(const char *path)
{
  // A null path or an unopenable file returns 0 and leaves the list as it was.
  FILE *file = path ? fopen(path, "r") : nullptr;
  if (!file)
    return 0;
  char line[qal_manifest_line_buffer];
  int count = 0;
  while (fget_line(file, line, sizeof line) > 0) {
    const char *name = line;
    // Leading spaces and tabs are skipped, so "  # note" counts as a comment line.
    while (*name == ' ' || *name == '\t')
      name++;
    if (!*name || *name == '#')
      continue;
    qal_file_manifest_entry *entry = qal_manifest_entry_new(name, nullptr, 0);
    // An entry that cannot be made is skipped without a message.
    if (!entry)
      continue;
    // Entries are prepended; order does not matter to on_exclude_list, and repeated calls add to
    // the same list.
    entry->next = exclude_list;
    exclude_list = entry;
    count++;
  }
  fclose(file);
  char text[200];
  snprintf(text, sizeof text, "Loaded %d entries from current exclude manifest file '", count);
  tesk_fixed_string message;
  message.assign(text);
  message.append(path);
  message.append("'.");
  verbose_message(message.text());
  return 1;
}

int tesk_file_updater::set_temporary_file(const char *path)
{
  // The field is replaced even for a null path, leaving temporary_file null and update refusing to
  // run.
  replace_path(&temporary_file, path);
  if (!path)
    return 0;
  // The result of making folders is not checked; a failure shows up as the open failing.
  tesk_recursive_mkdir(path, 0700, nullptr);
  // Only a file of our own: a link or someone else's file there is refused.
  int fd = tesk_open_own_file(path, 0, 0600);
  if (fd < 0)
    return 0;
  // Only a check that the file can be opened as ours; the descriptor is closed at once.
  close(fd);
  return 1;
}

int tesk_file_updater::set_destination_path(const char *path)
{
  replace_path(&destination_path, path);
  // The path is kept even when the check fails; update checks the directory again before
  // installing.
  return tesk_create_and_check_writeable_directory(path, 0700, nullptr);
}

int tesk_file_updater::on_exclude_list(const char *name)
{
  // An exact byte compare over the whole list, so each remote name costs one pass over all
  // excluded names.
  for (const qal_file_manifest_entry *e = exclude_list; e; e = e->next)
    if (strcmp(e->name, name) == 0)
      return 1;
  return 0;
}

int tesk_file_updater::save_manifest()
{
  if (manifest.save_file(manifest_path)) {
    mark_manifest_saved();
    return 1;
  }
  // The run stops here and reports it; the caller tries again later.
  if (!save_failed)
    send_message("Error - unable to save manifest file.  Bailing out.");
  save_failed = 1;
  return 0;
}

int tesk_file_updater::periodic_save()
{
  // After a failed save no retry is made in this run; update returns TESK_UPDATE_SAVE_FAILED.
  if (save_failed)
    return 0;
  if (!manifest_dirty) {
    // While nothing has changed the clock keeps moving, so the ten seconds count from the last
    // call before a change.
    last_save_time = tesk_gettimeofday_seconds();
    return 1;
  }
  // Strictly more than ten: saved at 100, a report at 110 does not save, one at 111 does.
  if (tesk_gettimeofday_seconds() - last_save_time > 10) {
    verbose_message("Saving file manifest.");
    return save_manifest();
  }
  return 1;
}

void tesk_file_updater::progress_report()
{
  periodic_save();
  // Overall progress is the finished files plus the bytes of the file in flight.
  progress_bytes = done_bytes + current_file_bytes;
  if (overall_progress_callback)
    overall_progress_callback(user_data, progress_bytes, total_bytes);
}

void tesk_file_updater::file_progress(int received, int expected)
{
  if (file_progress_callback)
    file_progress_callback(user_data, received, expected);
  // A report with received equal to expected is taken as the file's end: the partial count drops
  // to 0 and no overall report is made.
  if (received != expected) {
    current_file_bytes = received;
    progress_report();
  } else {
    current_file_bytes = 0;
  }
}

static void updater_file_progress(void *user_data, int received, int expected)
{
  ((tesk_file_updater *)user_data)->file_progress(received, expected);
}

int tesk_file_updater::download_file(const char *host, const char *remote_directory, const qal_file_manifest_entry *entry)
{
  // A leading slash is dropped so "/a/b" gives "dir/a/b" rather than "dir//a/b".
  const char *name = entry->name[0] == '/' ? entry->name + 1 : entry->name;
  tesk_fixed_string path;
  path.assign(remote_directory);
  path.append("/");
  path.append(name);
  tesk_fixed_string message;
  message.assign("Starting download of file '");
  append_name(&message, path.text());
  message.append("'.");
  verbose_message(message.text());
  int ok;
  {
    tesk_http_downloader downloader;
    downloader.progress_callback = updater_file_progress;
    downloader.user_data = this;
    // Never more than the list promised reaches the disk.
    downloader.max_bytes = entry->size > 0 ? entry->size : 0;
    ok = downloader.set_connection(host, http_port, 0) && downloader.download(host, path.text(), temporary_file);
  }
  // The partial count is cleared on success and failure alike, so a failed file leaves no bytes in
  // progress.
  current_file_bytes = 0;
  if (!ok)
    return 0;
  // A body cut short would otherwise be installed and never fetched again.
  struct stat info;
  // A missing or non-regular file yields -1, which never matches an entry's size since
  // within_bounds refuses negative sizes.
  long long size = stat(temporary_file, &info) == 0 && S_ISREG(info.st_mode) ? (long long)info.st_size : -1;
  // Received 1000 bytes where the list said 1024: the download fails and nothing is replaced.
  if (size != (long long)entry->size) {
    char text[200];
    snprintf(text, sizeof text, "' has %lld bytes, %d expected.", size, entry->size);
    message.assign("Downloaded file '");
    append_name(&message, entry->name);
    message.append(text);
    verbose_message(message.text());
    return 0;
  }
  return 1;
}

static void file_message(tesk_fixed_string *out, const char *before, const char *name, const char *after)
{
  out->assign(before);
  append_name(out, name);
  out->append(after);
}

// 1 when hash is a SHA-256 digest in lowercase hex.
static int is_sha256_text(const char *hash)
{
  // A null hash gives n of 0; uppercase hex is refused, as is any length but exactly 64.
  int n = 0;
  for (; hash && hash[n]; n++)
    if (!((hash[n] >= '0' && hash[n] <= '9') || (hash[n] >= 'a' && hash[n] <= 'f')))
      return 0;
  return n == 64;
}

// 1 when the file's SHA-256 is the hash text.
static int file_has_sha256(const char *path, const char *hash)
{
  FILE *file = fopen(path, "rb");
  if (!file)
    return 0;
  tesk_sha256_context context;
  tesk_sha256_init(&context);
  unsigned char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
    tesk_sha256_update(&context, buffer, (uint32_t)got);
  // A read error gives 0 even if the partial digest happened to match.
  int failed = ferror(file);
  fclose(file);
  uint8_t digest[32];
  tesk_sha256_final(&context, digest);
  static const char hex[] = "0123456789abcdef";
  char text[65];
  // Lowercase hex, the same form is_sha256_text demands, so strcmp compares like with like.
  for (int i = 0; i < 32; i++) {
    text[2 * i] = hex[digest[i] >> 4];
    text[2 * i + 1] = hex[digest[i] & 15];
  }
  text[64] = 0;
  return !failed && strcmp(text, hash) == 0;
}

int tesk_file_updater::within_bounds(const qal_file_manifest_entry *remote, const qal_file_manifest_entry *local,
                                     long long *installed)
{
  tesk_fixed_string message;
  const char *why = nullptr;
  // The pack total with this file swapped in: 500 MB installed, old copy 2 MB, new 3 MB gives 501
  // MB.
  long long after = *installed - (local ? local->size : 0) + remote->size;
  // The hash is checked first, then the file's size, then the pack total.
  if (!is_sha256_text(remote->hash))
    why = "' - the list gives no SHA-256 for it.";
  else if (remote->size < 0 || remote->size > max_file_bytes)
    why = "' - larger than a sound file may be.";
  else if (after > max_pack_bytes)
    why = "' - the pack would grow past its bound.";
  // A refused entry leaves installed unchanged, so later entries are judged without it.
  if (why) {
    file_message(&message, "Not updating file '", remote->name, why);
    send_message(message.text());
    files_refused++;
    return 0;
  }
  *installed = after;
  return 1;
}

// Makes the folders of target from the slash at or after index from on,
// top down. Returns 0 when one cannot be made; *made_from is the index of
// the slash ending the first folder made here (-1 when none was made).
static int make_folders(tesk_fixed_string *target, int from, int *made_from)
{
  *made_from = -1;
  // Each slash is briefly turned into a terminator to mkdir that prefix: from 5 in
  // "dest/a/b/f.bin" makes "dest/a", then "dest/a/b".
  char *text = target->text();
  for (int i = from; text[i]; i++) {
    if (text[i] != '/')
      continue;
    text[i] = 0;
    int made = mkdir(text, 0700) == 0;
    // An existing folder is not an error; errno is read only when mkdir failed.
    int failed = !made && errno != EEXIST;
    text[i] = '/';
    if (made && *made_from < 0)
      *made_from = i;
    if (failed)
      return 0;
  }
  return 1;
}

// Removes the folders of target from the slash at index from on, deepest
// first; rmdir leaves any folder that is not empty.
static void remove_folders(tesk_fixed_string *target, int from)
{
  char *text = target->text();
  // Scanning from the end removes deepest first; with made_from 8 in "dest/a/b/f.bin" only
  // "dest/a/b" goes, since "dest/a" already existed.
  for (int i = target->length() - 1; i >= from; i--) {
    if (text[i] != '/')
      continue;
    text[i] = 0;
    rmdir(text);
    text[i] = '/';
  }
}

int tesk_file_updater::install_download(tesk_fixed_string *target, int folders_from, const char *name,
                                        tesk_fixed_string *message)
{
  // Folders are made only for a download that is whole and matched its hash,
  // and go again when it cannot be put in place.
  int made_from;
  const char *why = nullptr;
  // Order matters: folders, then the old file, then the rename; each step runs only when the one
  // before succeeded.
  if (!make_folders(target, folders_from, &made_from))
    why = "' - cannot create directory.";
  else if (unlink(target->text()) != 0 && errno != ENOENT)
    why = "' - cannot remove old version.";
  else if (rename(temporary_file, target->text()) != 0)
    why = "' - cannot write new version.";
  if (!why)
    return 1;
  // made_from also covers folders made before a mkdir that failed; -1 means none were made here.
  if (made_from >= 0)
    remove_folders(target, made_from);
  file_message(message, "Unable to update file '", name, why);
  return 0;
}

int tesk_file_updater::update(const char *host, const char *remote_directory, const char *list_name)
{
  tesk_fixed_string message;
  char text[200];
  // Cleared per run so a failure from an earlier run does not stop this one.
  save_failed = 0;
  if (!manifest_path) {
    send_message("No manifest filename set.");
    return TESK_UPDATE_NO_MANIFEST;
  }
  if (!temporary_file) {
    send_message("No temporary download filename set.");
    return TESK_UPDATE_NO_TEMPORARY_FILE;
  }
  if (!destination_path) {
    send_message("No destination path set to store downloaded files.");
    return TESK_UPDATE_NO_DESTINATION;
  }

  // The fetched entries live in this local object; chosen holds pointers into them, so they are
  // valid only until update returns.
  http_fetch_remote_manifest_data fetcher;
  fetcher.http_port = http_port;
  fetcher.user_data = user_data;
  // Progress of the list download is reported through the per-file callback.
  fetcher.progress_callback = file_progress_callback;
  int records = fetcher.fetch(host, remote_directory, list_name);
  if (records < 0) {
    message.assign("Error fetching update file '");
    if (remote_directory && remote_directory[0]) {
      message.append(remote_directory);
      message.append("/");
    } else {
      message.append("/");
    }
    message.append(list_name);
    message.append("' from remote server, aborting update.");
    send_message(message.text());
    return TESK_UPDATE_FETCH_FAILED;
  }
  remote_records = records;
  snprintf(text, sizeof text, "Retrieved %d records from remote server.", records);
  verbose_message(text);

  // What the manifest records as installed; every download chosen keeps the
  // whole within max_pack_bytes.
  long long installed = 0;
  // Negative recorded sizes count as 0 in the total.
  for (const qal_file_manifest_entry *e = manifest.entries; e; e = e->next)
    installed += e->size > 0 ? e->size : 0;
  tesk_pointer_array chosen;
  for (qal_file_manifest_entry *remote = fetcher.entries; remote; remote = remote->next) {
    // Excluded names are skipped before any compare and reported even when not verbose.
    if (on_exclude_list(remote->name)) {
      file_message(&message, "Skipping file '", remote->name, "'.");
      send_message(message.text());
      files_skipped++;
      continue;
    }
    qal_file_manifest_entry *local = manifest.find(remote->name);
    int needed = 0;
    if (!local) {
      file_message(&message, "File '", remote->name, "' missing, should update.");
      verbose_message(message.text());
      needed = 1;
    } else if (local->size != remote->size || strcmp(local->hash ? local->hash : "", remote->hash) != 0) {
      snprintf(text, sizeof text, "Expected %8d, ", remote->size);
      message.assign(text);
      message.append(remote->hash);
      verbose_message(message.text());
      snprintf(text, sizeof text, "Previous %8d, ", local->size);
      message.assign(text);
      message.append(local->hash);
      message.append(" - file '");
      append_name(&message, remote->name);
      message.append("'");
      verbose_message(message.text());
      needed = 1;
    }
    // The filter sees only files already found needed.
    if (needed && filter_callback && !filter_callback(remote->name))
      needed = 0;
    // The bound check comes last so only files otherwise chosen count toward the pack total.
    if (needed && !within_bounds(remote, local, &installed))
      needed = 0;
    if (needed)
      chosen.push(remote);
  }

  files_to_update = chosen.count;
  // With nothing to do, the temporary file and destination are never touched.
  if (chosen.count == 0) {
    verbose_message("Everything appears to be up to date already.");
    return TESK_UPDATE_DONE;
  }
  if (chosen.count == 1) {
    send_message("One file to update.");
  } else {
    snprintf(text, sizeof text, "%d files to update.", chosen.count);
    send_message(text);
  }

  if (!temporary_file)
    return TESK_UPDATE_NO_TEMPORARY_FILE;
  tesk_fixed_string path_copy;
  path_copy.assign(temporary_file);
  // set_temporary_file frees temporary_file before reading its argument, so it gets a copy rather
  // than the field itself.
  if (!set_temporary_file(path_copy.text())) {
    send_message("Temporary file unwriteable.");
    return TESK_UPDATE_UNWRITEABLE;
  }
  if (!destination_path)
    return TESK_UPDATE_NO_DESTINATION;
  if (!tesk_create_and_check_writeable_directory(destination_path, 0700, nullptr)) {
    send_message("Download base path appears to be unwriteable.");
    return TESK_UPDATE_UNWRITEABLE;
  }

  for (int i = 0; i < chosen.count; i++)
    total_bytes += ((qal_file_manifest_entry *)chosen.data[i])->size;
  // Starts the save clock at the first download.
  mark_manifest_saved();

  for (int i = 0; i < chosen.count; i++) {
    const qal_file_manifest_entry *entry = (const qal_file_manifest_entry *)chosen.data[i];
    // Each name is checked again for safety right before it becomes a path on disk.
    if (!qal_manifest_name_is_safe(entry->name, entry->hash, entry->size)) {
      file_message(&message, "Unable to update file '", entry->name, "' - unsafe file name.");
      send_message(message.text());
      files_not_stored++;
      continue;
    }
    tesk_fixed_string target;
    // An empty destination makes the target relative to the current directory.
    if (destination_path[0]) {
      target.assign(destination_path);
      target.append("/");
    }
    // folders_from is the index just past "dest/", so the destination itself is never made or
    // removed here.
    int folders_from = target.length();
    target.append(entry->name[0] == '/' ? entry->name + 1 : entry->name);
    file_message(&message, "Updating file '", entry->name, "'.");
    verbose_message(message.text());
    // A null remote_directory becomes the text "(null)" in the request path.
    int ok = download_file(host, remote_directory ? remote_directory : "(null)", entry);
    // done_bytes grows whether or not the file arrived, so overall progress still reaches
    // total_bytes.
    done_bytes += entry->size;
    snprintf(text, sizeof text, "Received %10.0f / %10.0f bytes.", done_bytes, total_bytes);
    verbose_message(text);
    if (!ok) {
      file_message(&message, "Unable to update file '", entry->name, "' - download failed.");
      send_message(message.text());
      downloads_failed++;
    } else if (!file_has_sha256(temporary_file, entry->hash)) {
      // Checked before anything is replaced: the old file stays as it was.
      file_message(&message, "Unable to update file '", entry->name, "' - content does not match the list's hash.");
      send_message(message.text());
      downloads_failed++;
    } else if (!install_download(&target, folders_from, entry->name, &message)) {
      send_message(message.text());
      files_not_stored++;
    } else {
      // The manifest records a file only after the rename succeeded.
      manifest.set_entry(entry->name, entry->hash, entry->size);
      files_updated++;
      manifest_dirty = 1;
      updated_bytes += entry->size;
      // progress_report may save the manifest when more than ten seconds have passed.
      progress_report();
    }
    // A failed save ends the run at once, after the current file.
    if (save_failed)
      return TESK_UPDATE_SAVE_FAILED;
    // The pause follows every attempt, failed ones included.
    if (pause > 0)
      tesk_sleep_ms(pause);
  }

  // Changes not yet saved by periodic_save are written once at the end.
  if (manifest_dirty) {
    verbose_message("Saving file manifest due to completion.");
    if (!save_manifest())
      return TESK_UPDATE_SAVE_FAILED;
  }
  return TESK_UPDATE_DONE;
}
