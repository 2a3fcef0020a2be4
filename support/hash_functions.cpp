// One-at-a-time hashes: the mixing step per byte and the final avalanche.
#include "hash_functions.h"

#include <cstring>

static const uint32_t hash_start = 0x5D3B915Du;

static inline uint32_t hash_step(uint32_t h, unsigned char b)
{
  h += b;
  h += h << 10;
  h ^= h >> 6;
  return h;
}

static inline uint32_t hash_finish(uint32_t h)
{
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

uint32_t tesk_string_hash(const char *text)
{
  uint32_t h = hash_start;
  uint32_t length = 0;
  if (text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    for (; *p; p++, length++)
      h = hash_step(h, *p);
  }
  // The length is fed as four bytes, lowest first, so a length of 300 (0x12C) adds 0x2C, 0x01, 0,
  // 0. A null text and an empty one both hash as length 0.
  for (int i = 0; i < 4; i++)
    h = hash_step(h, static_cast<unsigned char>((length >> (8 * i)) & 0xFF));
  return hash_finish(h);
}

uint32_t tesk_data_hash(const void *bytes, unsigned length)
{
  // Unsigned addition wraps, so the seed is defined for every length. A null bytes pointer hashes
  // the seed alone.
  uint32_t h = hash_start + length;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  if (p)
    for (unsigned i = 0; i < length; i++)
      h = hash_step(h, p[i]);
  return hash_finish(h);
}
