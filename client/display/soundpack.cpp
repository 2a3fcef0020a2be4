// Finding, loading and playing sound-pack sounds. A name from the server
// becomes a path only after the name rule and the shared path check; paths
// that would be cut are not opened.
#include "soundpack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "bitmap_log.h"
#include "client_config_dir.h"
#include "fixed_string.h"
#include "ogg_decode.h"
#include "safe_path.h"

namespace {

// PLAYOUT_LIMIT caps how many playouts of one sound may exist at once, and OUTPUT_RATE is the only
// sample rate a decoded file may have.
enum { DECODE_LIMIT = 1764000, OUTPUT_RATE = 44100, PLAYOUT_LIMIT = 3 };

struct sound_registry {
  // Guards both the list and count, so lookups and inserts from different threads cannot race.
  std::mutex mutex;
  tesk_sound_data *head = nullptr;
  int count = 0;
};

sound_registry &registry()
{
  static sound_registry *r = new sound_registry;  // lives for the whole run
  return *r;
}

// Tries one file for record: load_from_file's result, 0 for a cut path.
int load_path(tesk_sound_data *record, const tesk_fixed_string &path)
{
  return path.is_truncated() ? 0 : tesk_soundpack::load_from_file(record, path.text());
}

}  // namespace

namespace tesk_soundpack {

// Length is checked before any character is read. MAX_NAME follows from the record's key: 10 bytes
// of "soundpack/", 985 of name and 4 of ".ogg" make 999, which leaves the terminator inside
// key[1000].
int is_sound_name(const char *name)
{
  size_t length = strlen(name);
  if (length == 0 || length > MAX_NAME)
    return 0;
  for (size_t i = 0; i < length; i++) {
    char c = name[i];
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '.' || c == '-' || c == '/';
    if (!plain)
      return 0;
  }
  // The character loop only narrows the alphabet; rejecting absolute paths, "." and ".."
  // components and empty components is left to the shared path check.
  return tesk_is_safe_relative_path(name);
}

tesk_sound_data *find_or_create_sound(const char *key)
{
  sound_registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // A key already present returns its record even when the registry is full, so each key has at
  // most one record.
  for (tesk_sound_data *record = r.head; record; record = record->next)
    if (strcmp(record->key, key) == 0)
      return record;
  if (r.count >= MAX_SOUNDS)
    return nullptr;
  tesk_sound_data *record = new tesk_sound_data;
  // New records go on the front of the list, which is never shortened, so a returned pointer stays
  // valid for the whole run.
  snprintf(record->key, sizeof record->key, "%s", key);
  record->next = r.head;
  r.head = record;
  r.count++;
  return record;
}

int load_from_file(tesk_sound_data *record, const char *path)
{
  // Opening the file first separates a missing file (0, record untouched) from one that exists but
  // fails to decode (1, record marked unusable).
  FILE *probe = fopen(path, "rb");
  if (!probe)
    return 0;
  fclose(probe);

  tesk_decoded_sound sound;
  memset(&sound, 0, sizeof sound);
  int result = tesk_ogg_decode_from_file_to_memory(path, DECODE_LIMIT, &sound);
  if (result == TESK_OGG_CANNOT_OPEN) {
    TESK_DRAW_LOG(2, "Error in tesk_soundpack::load_from_file() - cannot open '%s'.\n", path);
    return 0;
  }
  // Marked unusable before the checks, so every later return of 1 except success leaves the record
  // unusable, and get_sound_data will not retry it.
  record->state = TESK_SOUND_UNUSABLE;
  if (result == TESK_OGG_BAD_STREAM) {
    TESK_DRAW_LOG(2, "Error in tesk_soundpack::load_from_file() - bad file format for '%s'.\n", path);
    return 1;
  }
  if (result != TESK_OGG_OK) {
    TESK_DRAW_LOG(2, "Error in tesk_soundpack::load_from_file() - file '%s' exceeds available decode space.\n", path);
    return 1;
  }
  if (sound.rate != OUTPUT_RATE) {
    TESK_DRAW_LOG(2, "Error in tesk_soundpack::load_from_file() - file '%s' had unusable sample rate %d.\n", path,
                  sound.rate);
    free(sound.data);
    return 1;
  }
  if (sound.channels != 1 && sound.channels != 2) {
    TESK_DRAW_LOG(2, "Error in tesk_soundpack::load_from_file() - file '%s' had unusable channel count %d.\n", path,
                  sound.channels);
    free(sound.data);
    return 1;
  }
  sound.fade_in(5);
  sound.fade_out(5);
  // The record takes the decoded buffer; it is not freed afterwards, since records live for the
  // run.
  record->data = sound.data;
  record->bytes = sound.bytes;
  record->channels = sound.channels;
  record->state = TESK_SOUND_LOADED;
  return 1;
}

tesk_sound_data *get_sound_data(const tesk_fixed_string &name)
{
  if (!is_sound_name(name.text()))
    return nullptr;
  tesk_fixed_string key("soundpack/");
  key.append(name.text());
  key.append(".ogg");
  tesk_sound_data *record = find_or_create_sound(key.text());
  // Unusable is final, so a file that decoded badly once is never opened again.
  if (!record || record->state == TESK_SOUND_UNUSABLE)
    return nullptr;
  if (record->state == TESK_SOUND_LOADED)
    return record;
  if (record->state == TESK_SOUND_CUSTOM) {
    TESK_DRAW_LOG(3, "tesk_soundpack::get_sound_data() - got custom sound '%s'.\n", name.text());
    return record;
  }

  // Three places are tried in order: the player's custom folder, the pack beside the start
  // directory, then the pack in the config directory. A file that opens at any step ends the
  // search, even when it turns out unusable.
  const char *cfg = tesk_client_get_config_directory();
  const char *slash = strchr(name.text(), '/');
  tesk_fixed_string custom(cfg);
  custom.append("/soundpack/custom/");
  // Only the part after the first slash is used here, so "weather/rain" looks for
  // "<config>/soundpack/custom/rain.ogg".
  custom.append(slash ? slash + 1 : name.text());
  custom.append(".ogg");
  if (load_path(record, custom)) {
    if (record->state == TESK_SOUND_LOADED) {
      record->state = TESK_SOUND_CUSTOM;
      TESK_DRAW_LOG(3, "tesk_soundpack::get_sound_data() - got custom sound '%s'.\n", name.text());
      return record;
    }
    // The custom file existed but failed to decode; load_from_file left the record unusable, so
    // the state is put back to let the normal locations be tried.
    record->state = TESK_SOUND_NOT_LOADED;
  } else {
    TESK_DRAW_LOG(3,
                  "tesk_soundpack::get_sound_data() - unable to open custom soundpack file '%s'.  Falling back to "
                  "normal locations.\n",
                  key.text());
  }

  tesk_fixed_string beside(tesk_client_get_start_directory());
  beside.append("/");
  beside.append(key.text());
  if (load_path(record, beside)) {
    TESK_DRAW_LOG(2, "tesk_soundpack::get_sound_data() - got SVN soundpack file '%s'.\n", beside.text());
  } else {
    TESK_DRAW_LOG(2,
                  "tesk_soundpack::get_sound_data() - unable to open SVN soundpack file '%s'.  Falling back to normal "
                  "locations.\n",
                  key.text());
    tesk_fixed_string updated(cfg);
    updated.append("/");
    updated.append(key.text());
    if (!load_path(record, updated)) {
      TESK_DRAW_LOG(3, "tesk_soundpack::get_sound_data() - file '%s' not found.\n", key.text());
      // No file opened, so the state is still not loaded and the next request searches all three
      // places again.
      return nullptr;
    }
  }
  if (record->state == TESK_SOUND_LOADED) {
    TESK_DRAW_LOG(3, "tesk_soundpack::get_sound_data() - loaded sound '%s'.\n", key.text());
    return record;
  }
  TESK_DRAW_LOG(3, "tesk_soundpack::get_sound_data() - file '%s' failed decode.\n", key.text());
  return nullptr;
}

void parse_audio_tag(const char *payload)
{
  tesk_fixed_string name;
  name.append_word(payload);
  tesk_sound_data *record = get_sound_data(name);
  if (!record) {
    TESK_DRAW_LOG(1, "tesk_soundpack::parse_audio_tag - no sound available for '%s'\n", payload ? payload : "");
    return;
  }
  // Finished playouts are removed first so they no longer count against PLAYOUT_LIMIT.
  reap_finished_sounds();
  int playing;
  {
    std::lock_guard<std::mutex> lock(record->play_lock.mutex);
    // Only the count is read under the lock; the new sound is added after it is released, and its
    // constructor receives the same play_lock.
    playing = record->play_lock.count;
  }
  if (playing >= PLAYOUT_LIMIT) {
    TESK_DRAW_LOG(3, "tesk_soundpack::parse_audio_tag() - too many simultaneous playouts of '%s'\n", record->key);
    return;
  }
  if (record->channels == 1)
    add_sound(new tesk_pcm_mono_sound(record->data, record->bytes, &record->play_lock));
  else
    add_sound(new tesk_pcm_stereo_sound(record->data, record->bytes, &record->play_lock));
}

}  // namespace tesk_soundpack
