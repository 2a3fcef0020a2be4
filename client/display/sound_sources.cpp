// The next stereo frame of each kind of sound source.
#include "sound_mixer.h"

#include "random.h"

int tesk_noise_burst_sound::next_sample(int16_t *left, int16_t *right)
{
  // A linear congruential step. Its low 12 bits give noise in -2048 .. 2047, scaled by
  // remaining*2048/length so the burst fades from 2048 towards 0, while level loses a sixteenth
  // each sample to smooth it.
  seed = seed * 1103515245u + 12345u;
  level = level - (level >> 4) + ((int)(seed & 4095) - 2048) * (remaining * 2048 / length);
  *left = *right = (int16_t)(level / 4096);
  remaining--;
  return remaining > 0;
}

int tesk_blip_sound::next_sample(int16_t *left, int16_t *right)
{
  value = (int16_t)(value + step);
  // Direction flips only once value reaches or passes the limit, so each peak runs a step past it:
  // 74*111 = 8214.
  if (value >= limit)
    step = -step;
  if (value <= -limit)
    step = -step;
  *left = *right = value;
  remaining--;
  return remaining > 0;
}

// 44100 frames a second, so 100 ms gives 4410.
tesk_white_noise_sound::tesk_white_noise_sound(int milliseconds) : remaining((int)(milliseconds * 44100.0 / 1000)) {}

int tesk_white_noise_sound::next_sample(int16_t *left, int16_t *right)
{
  *left = (int16_t)((int)(tesk_random_u32() & 4095) - 2048);
  *right = (int16_t)((int)(tesk_random_u32() & 4095) - 2048);
  remaining--;
  return remaining > 0;
}

tesk_pcm_sound::tesk_pcm_sound(const int16_t *data, int64_t bytes, tesk_play_count_lock *play_lock)
    : size(bytes), samples(data), lock(play_lock)
{
  if (lock) {
    std::lock_guard<std::mutex> guard(lock->mutex);
    lock->count++;
  }
}

tesk_pcm_sound::~tesk_pcm_sound()
{
  if (lock) {
    std::lock_guard<std::mutex> guard(lock->mutex);
    lock->count--;
  }
}

int tesk_pcm_mono_sound::next_sample(int16_t *left, int16_t *right)
{
  // position counts bytes, so a mono frame needs two bytes left and a stereo frame four; trailing
  // bytes short of a frame are never read.
  if (position + 1 >= size)
    return 0;
  *left = *right = samples[position / 2];
  position += 2;
  return 1;
}

int tesk_pcm_stereo_sound::next_sample(int16_t *left, int16_t *right)
{
  if (position + 3 >= size)
    return 0;
  *left = samples[position / 2];
  *right = samples[position / 2 + 1];
  position += 4;
  return 1;
}
