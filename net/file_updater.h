// Keeps a local directory in step with a file list published on an HTTP
// server: fetches the gzip-compressed remote list, compares it with the local
// manifest of what was installed before, downloads what differs into a
// temporary file, moves each download into place and records it. The list
// gives each file's SHA-256 (64 lowercase hex digits); a download whose
// content has another digest replaces nothing and makes no folder. Every
// listed name passes the shared safe-path check before it touches the disk.
#pragma once

#include "file_manifest.h"
#include "fixed_string.h"
#include "http_downloader.h"

#include <cstdint>
#include <zlib.h>

typedef void (*tesk_updater_file_progress)(void *user_data, int received, int expected);
typedef void (*tesk_updater_overall_progress)(void *user_data, double done_bytes, double total_bytes);
typedef void (*tesk_updater_message)(void *user_data, const char *text);
// 0 keeps the file from being updated.
typedef int (*tesk_updater_filter)(const char *name);

// Result codes of tesk_file_updater::update.
enum {
  TESK_UPDATE_DONE = 0,
  TESK_UPDATE_NO_TEMPORARY_FILE = 1,
  TESK_UPDATE_NO_DESTINATION = 2,
  TESK_UPDATE_NO_MANIFEST = 3,
  TESK_UPDATE_FETCH_FAILED = 4,
  TESK_UPDATE_UNWRITEABLE = 5,
  TESK_UPDATE_SAVE_FAILED = 6 // the local manifest could not be saved; try again later
};

// Bounds of what a list may install: one file, and all the files the
// manifest records together. Entries past them are not downloaded.
enum { TESK_UPDATE_MAX_FILE_BYTES = 16 << 20, TESK_UPDATE_MAX_PACK_BYTES = 512 << 20 };

// Bounds of one inflated remote list; a list past either fails the fetch.
// Names past the name bounds of file_manifest.h are dropped from the list.
enum { TESK_REMOTE_LIST_MAX_BYTES = 8 << 20, TESK_REMOTE_LIST_MAX_ENTRIES = 20000 };

// Downloads the remote list and inflates it (zlib or gzip) into entries.
class http_fetch_remote_manifest_data {
 public:
  tesk_fixed_string line;
  qal_file_manifest_entry *entries; // in arrival order
  qal_file_manifest_entry *tail;
  int count;
  int names_dropped;                // entries whose names were past the name bounds
  long long inflated_bytes;         // list text produced so far
  z_stream stream;
  int stream_ready;
  int stream_ended;
  int failed;
  void *user_data;
  tesk_updater_file_progress progress_callback;
  int http_port;

  http_fetch_remote_manifest_data();
  ~http_fetch_remote_manifest_data();
  http_fetch_remote_manifest_data(const http_fetch_remote_manifest_data &) = delete;
  http_fetch_remote_manifest_data &operator=(const http_fetch_remote_manifest_data &) = delete;

  // The entry count, or -1 when the download or the list failed.
  int fetch(const char *host, const char *remote_directory, const char *list_name);

  // Pieces of a fetch, usable without a server: start a new list, feed
  // compressed bytes (1 or 0), and finish (the count, or -1 when the
  // compressed stream did not end or the last line is bad).
  int begin();
  int download_data_callback(const unsigned char *bytes, int length);
  int end();

 private:
  int take_text(const unsigned char *text, int length);
  int take_line();
  void free_entries();
};

class tesk_file_updater {
 public:
  qal_file_manifest_entry *exclude_list;
  qal_file_manifest manifest;
  char *manifest_path;
  char *temporary_file;
  char *destination_path;
  int manifest_dirty;
  int64_t last_save_time;
  int verbose;
  int pause;                 // milliseconds after each file attempt
  double current_file_bytes;
  void *user_data;
  tesk_updater_file_progress file_progress_callback;
  tesk_updater_overall_progress overall_progress_callback;
  tesk_updater_message message_callback;
  tesk_updater_filter filter_callback;
  int manifest_entries_loaded;
  int manifest_entries_kept;
  int remote_records;
  int files_skipped;
  int files_to_update;
  int files_updated;
  int downloads_failed;
  int files_not_stored;
  double total_bytes;
  double done_bytes;
  double progress_bytes;
  double updated_bytes;
  int http_port;             // port of the file server (80)
  int save_failed;           // a manifest save failed during this run
  long long max_file_bytes;  // TESK_UPDATE_MAX_FILE_BYTES
  long long max_pack_bytes;  // TESK_UPDATE_MAX_PACK_BYTES
  int files_refused;         // listed entries over a bound or without a SHA-256

  tesk_file_updater();
  ~tesk_file_updater();
  tesk_file_updater(const tesk_file_updater &) = delete;
  tesk_file_updater &operator=(const tesk_file_updater &) = delete;

  int load_current_manifest(const char *path);
  int load_exclude_manifest(const char *path);
  int set_temporary_file(const char *path);
  int set_destination_path(const char *path);
  // One update run; a TESK_UPDATE_ code.
  int update(const char *host, const char *remote_directory, const char *list_name);
  void send_message(const char *text);
  void mark_manifest_saved();

  // Forwards one downloader progress report (used by the downloads).
  void file_progress(int received, int expected);

 private:
  void verbose_message(const char *text);
  int on_exclude_list(const char *name);
  int download_file(const char *host, const char *remote_directory, const qal_file_manifest_entry *entry);
  // 1 when the entry may be downloaded with the pack at installed bytes.
  int within_bounds(const qal_file_manifest_entry *remote, const qal_file_manifest_entry *local,
                    long long *installed);
  // Puts the verified download in place at target, making the folders of
  // its name (from index folders_from on); 0 with the message set when not.
  int install_download(tesk_fixed_string *target, int folders_from, const char *name, tesk_fixed_string *message);
  void progress_report();
  int periodic_save();
  int save_manifest();
};
