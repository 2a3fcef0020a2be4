// The sound pack: turns a sound name from the server's "sound" tag into a
// decoded sound, found in the player's replacements, a pack beside the
// start-up directory or the pack the updater keeps, decoded once and kept for
// the run, and played through the mixer. GUI thread only.
#pragma once

#include <cstdint>

#include "sound_mixer.h"

struct tesk_fixed_string;

// Sound record states.
enum {
  TESK_SOUND_NOT_LOADED = 0,
  TESK_SOUND_LOADED = 3,
  TESK_SOUND_CUSTOM = 5,
  TESK_SOUND_UNUSABLE = 99,
};

// One record per sound name ever asked for; never freed, so a record pointer
// (and its data, once loaded) stays valid for the whole run.
struct tesk_sound_data {
  int16_t *data = nullptr;  // decoded PCM, interleaved for two channels
  int64_t bytes = 0;
  int channels = 0;
  char key[1000] = {0};  // "soundpack/" + name + ".ogg"
  tesk_sound_data *next = nullptr;
  int state = TESK_SOUND_NOT_LOADED;
  tesk_play_count_lock play_lock;  // the playouts of this sound that exist
};

namespace tesk_soundpack {

// Longest sound name whose key still ends in ".ogg" inside the record.
enum { MAX_NAME = 985 };
// The registry holds at most this many records; names beyond it are not
// kept, so a sender cannot grow it without bound.
enum { MAX_SOUNDS = 4096 };

// 1 when name may name a sound: components of [A-Za-z0-9_.-] joined by single
// "/", none of them "." or "..", not absolute, at most MAX_NAME bytes.
int is_sound_name(const char *name);
// The "sound" tag: plays the sound named by the payload's first word.
void parse_audio_tag(const char *payload);
// The record of a playable sound, loading it on first use; null when there
// is none (unknown, refused or unusable).
tesk_sound_data *get_sound_data(const tesk_fixed_string &name);
// 0 when path cannot be opened; 1 when it was, the record then being in state
// 3 (loaded) or 99 (unusable).
int load_from_file(tesk_sound_data *record, const char *path);
// The record for key, made when new; null only when the registry is full.
tesk_sound_data *find_or_create_sound(const char *key);

}  // namespace tesk_soundpack
