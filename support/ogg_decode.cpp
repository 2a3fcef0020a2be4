// Whole-file Ogg Vorbis decoding on the integer decoder's file interface.
// The PCM size is computed in 64 bits before the one exact allocation, so a
// broken or hostile stream length can neither wrap past the limit nor reach
// malloc with a bogus size.
#include "ogg_decode.h"

#include "library_log.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tremor/ivorbisfile.h>

namespace {

enum { LOG_CATEGORY = 8, READ_CHUNK = 4096, MESSAGE_SIZE = 1024 };

// Reads the whole stream into buffer (expected bytes); the byte count read,
// or -1 on a decoding error.
long long read_pcm(OggVorbis_File *vf, char *buffer, long long expected)
{
  char chunk[READ_CHUNK];
  long long total = 0;
  while (total < expected) {
    int bitstream = 0;
    long got = ov_read(vf, chunk, (int)sizeof chunk, &bitstream);
    if (got == 0)
      break;
    if (got < 0) {
      TESK_LOG(64, LOG_CATEGORY, "Warning in tesk_ogg_decode_from_file_to_memory() - error in ogg bitstream.");
      return -1;
    }
    if (total + got > expected) {
      TESK_LOG(128, LOG_CATEGORY,
               "Warning in tesk_ogg_decode_from_file_to_memory() - read data past end of buffer?  "
               "Got %lld, expected %lld.",
               total + got, expected);
      got = (long)(expected - total);
    }
    memcpy(buffer + total, chunk, (size_t)got);
    total += got;
  }
  return total;
}

// Steps after the decoder is open; the caller clears the decoder.
int decode_opened(OggVorbis_File *vf, int maximum_bytes, tesk_decoded_sound *sound)
{
  ov_pcm_seek(vf, 0);
  vorbis_info *info = ov_info(vf, -1);
  if (!info) {
    TESK_LOG(64, LOG_CATEGORY, "Warning in tesk_ogg_decode_from_file_to_memory() - unable to fetch vfile info.");
    return TESK_OGG_BAD_STREAM;
  }
  sound->rate = (int)info->rate;
  sound->channels = info->channels;

  long long samples = ov_pcm_total(vf, -1);
  if (samples < 0 || info->channels <= 0) {
    TESK_LOG(64, LOG_CATEGORY, "Warning in tesk_ogg_decode_from_file_to_memory() - error in ogg bitstream.");
    return TESK_OGG_BAD_STREAM;
  }
  // channels is at most 255 (one byte in the stream header); a sample count
  // too large for the 64-bit product is far above any limit anyway.
  long long expected = samples > INT64_MAX / 512 ? INT64_MAX : samples * info->channels * 2;
  if (expected > maximum_bytes) {
    TESK_LOG(64, LOG_CATEGORY,
             "Warning in tesk_ogg_decode_from_file_to_memory() - file is too large for constraint, "
             "estimated size %lld.",
             expected);
    return TESK_OGG_TOO_LARGE;
  }

  char *buffer = (char *)malloc(expected > 0 ? (size_t)expected : 1);
  if (!buffer) {
    TESK_LOG(2, LOG_CATEGORY, "Error in tesk_ogg_decode_from_file_to_memory() - unable to allocate %lld bytes.",
             expected);
    return TESK_OGG_TOO_LARGE;
  }
  long long total = read_pcm(vf, buffer, expected);
  if (total < 0) {
    free(buffer);
    return TESK_OGG_BAD_STREAM;
  }
  if (total != expected)
    TESK_LOG(128, LOG_CATEGORY,
             "Warning in tesk_ogg_decode_from_file_to_memory() - done reading, total size %lld, "
             "expected %lld.",
             total, expected);
  sound->data = (int16_t *)buffer;
  sound->bytes = (int)total;
  return TESK_OGG_OK;
}

}  // namespace

int tesk_ogg_decode_from_file_to_memory(const char *path, int maximum_bytes, tesk_decoded_sound *sound)
{
  if (maximum_bytes < 1024) {
    library_log("tesk_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.", 2, LOG_CATEGORY);
    return TESK_OGG_TOO_LARGE;
  }
  FILE *file = path ? fopen(path, "rb") : nullptr;
  if (!file) {
    TESK_LOG(64, LOG_CATEGORY, "Warning in tesk_ogg_decode_from_file_to_memory() - unable to open file '%s'.",
             path ? path : "(null)");
    return TESK_OGG_CANNOT_OPEN;
  }
  OggVorbis_File vf;
  memset(&vf, 0, sizeof vf);
  if (ov_open(file, &vf, nullptr, 0) < 0) {
    TESK_LOG(64, LOG_CATEGORY, "Warning in tesk_ogg_decode_from_file_to_memory() - not an Ogg bitstream?");
    fclose(file);
    return TESK_OGG_BAD_STREAM;
  }
  int result = decode_opened(&vf, maximum_bytes, sound);
  ov_clear(&vf);
  return result;
}

// The fade length in values for milliseconds, or 0 when the fade does not apply.
static long long fade_length(const tesk_decoded_sound &sound, int milliseconds)
{
  if (!sound.data || sound.channels <= 0)
    return 0;
  long long n = (long long)milliseconds * sound.rate * sound.channels / 1000;
  long long frames = sound.bytes / sound.channels / 2;
  return n <= 0 || n > frames ? 0 : n;
}

void tesk_decoded_sound::fade_in(int milliseconds)
{
  long long n = fade_length(*this, milliseconds);
  for (long long k = 0; k < n; k++)
    data[k] = (int16_t)(data[k] * k / n);
}

void tesk_decoded_sound::fade_out(int milliseconds)
{
  long long n = fade_length(*this, milliseconds);
  long long last = bytes / 2 - 1;
  for (long long k = 0; k < n; k++)
    data[last - k] = (int16_t)(data[last - k] * k / n);
}
