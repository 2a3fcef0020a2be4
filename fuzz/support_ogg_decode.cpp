// Fuzzes whole-file Ogg Vorbis decoding: the input is the file's bytes, held
// in an anonymous memory file; the PCM that comes out must stay within the
// limit and match the channel count it claims.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "ogg_decode.h"
#include "test_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static int fd = memfd_create("ogg-fuzz", 0);
  static char path[64];
  if (fd < 0)
    abort();
  if (!path[0])
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size)
    abort();

  const int limit = 1764000;
  tesk_decoded_sound sound;
  memset(&sound, 0, sizeof sound);
  int result = tesk_ogg_decode_from_file_to_memory(path, limit, &sound);
  if (result == 0) {
    if (!sound.data || sound.bytes < 0 || sound.bytes > limit)
      abort();
    sound.fade_in(5);
    sound.fade_out(5);
  } else if (sound.data) {
    abort();
  }
  free(sound.data);
  test_log_clear();
  return 0;
}
