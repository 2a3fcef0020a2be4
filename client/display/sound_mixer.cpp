// The mixer's two lists, the output flags and the per-frame mix. The only
// nesting of the two list mutexes is active then finished, in mix_sample;
// the GUI thread takes each alone.
#include "sound_mixer.h"

#include <atomic>

namespace {

std::mutex active_mutex;
tesk_sound_source *active_head = nullptr;
std::mutex finished_mutex;
tesk_sound_source *finished_head = nullptr;

std::atomic<int> enabled{0};
std::atomic<int> starting{0};

// Destroys every source of a detached list.
void destroy_list(tesk_sound_source *source)
{
  while (source) {
    tesk_sound_source *next = source->next;
    delete source;
    source = next;
  }
}

int list_length(std::mutex &mutex, tesk_sound_source *const &head)
{
  std::lock_guard<std::mutex> lock(mutex);
  int n = 0;
  for (tesk_sound_source *s = head; s; s = s->next)
    n++;
  return n;
}

}  // namespace

int tesk_audio_is_enabled() { return enabled.load(); }
int tesk_audio_is_starting() { return starting.load(); }

void tesk_audio_set_flags(int enabled_value, int starting_value)
{
  enabled.store(enabled_value);
  starting.store(starting_value);
}

void tesk_audio_clear_starting() { starting.store(0); }
void tesk_audio_set_enabled_without_stream(int value) { enabled.store(value); }

void add_sound(tesk_sound_source *source)
{
  if (!source)
    return;
  {
    std::lock_guard<std::mutex> lock(active_mutex);
    source->next = active_head;
    active_head = source;
  }
  reap_finished_sounds();
}

void reap_finished_sounds()
{
  // Lists are detached under their lock and destroyed outside it, so a
  // destructor (a playout giving back its count) never runs under a mixer lock.
  tesk_sound_source *doomed = nullptr;
  if (!enabled.load()) {
    std::lock_guard<std::mutex> lock(active_mutex);
    doomed = active_head;
    active_head = nullptr;
  }
  destroy_list(doomed);
  {
    std::lock_guard<std::mutex> lock(finished_mutex);
    doomed = finished_head;
    finished_head = nullptr;
  }
  destroy_list(doomed);
}

void mix_sample(int16_t *left, int16_t *right)
{
  int sum_left = 0, sum_right = 0;
  {
    std::lock_guard<std::mutex> lock(active_mutex);
    tesk_sound_source **link = &active_head;
    for (tesk_sound_source *source = active_head; source;) {
      tesk_sound_source *next = source->next;
      int16_t l = 0, r = 0;
      if (source->next_sample(&l, &r)) {
        sum_left += l;
        sum_right += r;
        link = &source->next;
      } else {
        *link = next;
        std::lock_guard<std::mutex> finished_lock(finished_mutex);
        source->next = finished_head;
        finished_head = source;
      }
      source = next;
    }
  }
  *left = soft_limit_sample(sum_left);
  *right = soft_limit_sample(sum_right);
}

int16_t soft_limit_sample(int s)
{
  if (s > 262143)
    return 32767;
  if (s >= 131072)
    return (int16_t)((s >> 5) + 24576);
  if (s >= 65536)
    return (int16_t)((s >> 4) + 20480);
  if (s >= 32768)
    return (int16_t)((s >> 3) + 16384);
  if (s >= 16384)
    return (int16_t)((s >> 2) + 12288);
  if (s >= -16383)
    return (int16_t)s;
  if (s >= -32767)
    return (int16_t)((s >> 2) - 12288);
  if (s >= -65535)
    return (int16_t)((s >> 3) - 16384);
  if (s >= -131071)
    return (int16_t)((s >> 4) - 20480);
  if (s >= -262143)
    return (int16_t)((s >> 5) - 24575);
  return -32767;
}

int tesk_sound_active_count() { return list_length(active_mutex, active_head); }
int tesk_sound_finished_count() { return list_length(finished_mutex, finished_head); }
