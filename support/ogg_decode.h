// Ogg Vorbis decoding: a whole file decoded at once into 16-bit PCM in
// memory (integer decoder), refused when its PCM would exceed a caller's
// limit, plus linear fades for the ends of the decoded sound.
#pragma once

#include <cstdint>

struct tesk_decoded_sound {
  int16_t *data;  // interleaved host-order samples, malloc'd; the user frees it
  int bytes;      // length of data in bytes
  int rate;       // samples per second per channel
  int channels;

  // Scale the first (last) n values, n = milliseconds * rate * channels / 1000,
  // linearly from 0 (towards 0). Nothing happens without data, or when n is
  // not above 0 or is larger than the frame count.
  void fade_in(int milliseconds);
  void fade_out(int milliseconds);
};

// Results of tesk_ogg_decode_from_file_to_memory.
enum {
  TESK_OGG_OK = 0,
  TESK_OGG_CANNOT_OPEN = 1,
  TESK_OGG_BAD_STREAM = 2,
  TESK_OGG_TOO_LARGE = 3,
};

// Decodes the file at path. The caller clears sound first; rate and channels
// are set once the stream is known, data and bytes only on success (result 0).
// A maximum below 1024 bytes, a stream whose PCM exceeds the maximum, or a
// buffer that cannot be allocated gives 3.
int tesk_ogg_decode_from_file_to_memory(const char *path, int maximum_bytes, tesk_decoded_sound *sound);
