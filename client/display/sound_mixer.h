// The mixer: sound sources, the active list the audio thread mixes from and
// the finished list the GUI thread empties. A source is handed to add_sound
// as soon as it is made and plays from then on; when it runs out, the audio
// thread moves it to the finished list and the GUI thread destroys it at the
// next reap, so the audio thread never frees memory.
#pragma once

#include <cstdint>
#include <mutex>

struct tesk_sound_source {
  tesk_sound_source *next = nullptr;  // link of the list the source is on
  // One stereo frame: 1 while the source has more, 0 once it is done (the
  // samples written with 0 are not used).
  virtual int next_sample(int16_t *left, int16_t *right) = 0;
  virtual ~tesk_sound_source() {}
};

// Decaying noise burst of 352 samples: the button click.
struct tesk_noise_burst_sound : tesk_sound_source {
  int remaining = 352, length = 352, level = 0;
  uint32_t seed = 689052;
  int next_sample(int16_t *left, int16_t *right) override;
};

// Triangle wave between about -8192 and 8192, 661 samples: the walk bump.
struct tesk_blip_sound : tesk_sound_source {
  int remaining = 661, length = 661, limit = 8192, step = 74;
  int16_t value = 0;
  int next_sample(int16_t *left, int16_t *right) override;
};

// White noise for a number of milliseconds.
struct tesk_white_noise_sound : tesk_sound_source {
  int remaining;
  explicit tesk_white_noise_sound(int milliseconds);
  int next_sample(int16_t *left, int16_t *right) override;
};

// The play-count lock of a decoded sound and the count it guards: the number
// of playouts of that sound that exist. Changed on the GUI thread only.
struct tesk_play_count_lock {
  std::mutex mutex;
  int count = 0;
};

// Playout of decoded 16-bit PCM (not owned; never changed while playing).
// It counts itself in lock (when given) from construction to destruction.
struct tesk_pcm_sound : tesk_sound_source {
  int64_t position = 0;  // byte offset of the next frame
  int64_t size;          // bytes
  const int16_t *samples;
  tesk_play_count_lock *lock;
  tesk_pcm_sound(const int16_t *data, int64_t bytes, tesk_play_count_lock *play_lock);
  ~tesk_pcm_sound() override;
};

struct tesk_pcm_mono_sound : tesk_pcm_sound {
  using tesk_pcm_sound::tesk_pcm_sound;
  int next_sample(int16_t *left, int16_t *right) override;
};

struct tesk_pcm_stereo_sound : tesk_pcm_sound {
  using tesk_pcm_sound::tesk_pcm_sound;
  int next_sample(int16_t *left, int16_t *right) override;
};

// Pushes source at the head of the active list, then reaps (GUI thread). With
// output off the reap destroys it at once, so nothing accumulates.
void add_sound(tesk_sound_source *source);
// With output off destroys every active source; then destroys every finished
// one (GUI thread).
void reap_finished_sounds();
// One stereo frame: the sum of every active source through the soft limiter
// (audio thread; allocates and frees nothing).
void mix_sample(int16_t *left, int16_t *right);
// The limiter curve from a sum of samples to one 16-bit sample.
int16_t soft_limit_sample(int sum);

// Output state shared by the mixer and the audio stream. enabled: output is
// wanted and a stream was started; starting: started, no callback yet.
int tesk_audio_is_enabled();
int tesk_audio_is_starting();
void tesk_audio_set_flags(int enabled, int starting);
void tesk_audio_clear_starting();
// Headless seam: output counts as on (or off) without any stream, so the
// mixer can be driven through mix_sample alone.
void tesk_audio_set_enabled_without_stream(int enabled);

// Lengths of the two lists, for the debug state and tests.
int tesk_sound_active_count();
int tesk_sound_finished_count();
