// SHA-256 compression, padding and hex output.
#include "sha256.h"
#include "fixed_string.h"

#include <cstring>

static const uint32_t round_constants[64] = {
  0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
  0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
  0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
  0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
  0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
  0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
  0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
  0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be in 1..31. At 0 the left shift would be by 32, which C++ does not define. All calls
// here use 2..25.
static inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void tesk_sha256_init(tesk_sha256_context *ctx)
{
  static const uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // count and pending both start at zero, so a new context hashes from an empty message.
  ctx->count = 0;
  memcpy(ctx->state, initial, sizeof initial);
  memset(ctx->block, 0, sizeof ctx->block);
  ctx->pending = 0;
}

void tesk_sha256_transform(tesk_sha256_context *ctx, const uint8_t block[64])
{
  uint32_t w[64];
  // Input bytes are read big-endian: byte 0 becomes the top 8 bits of w[0].
  for (int i = 0; i < 16; i++)
    w[i] = (uint32_t)block[4 * i] << 24 | (uint32_t)block[4 * i + 1] << 16 | (uint32_t)block[4 * i + 2] << 8 |
           (uint32_t)block[4 * i + 3];
  for (int i = 16; i < 64; i++) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
  uint32_t e = ctx->state[4], f = ctx->state[5], g = ctx->state[6], h = ctx->state[7];
  for (int i = 0; i < 64; i++) {
    uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    uint32_t ch = (e & f) ^ (~e & g);
    uint32_t t1 = h + s1 + ch + round_constants[i] + w[i];
    uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    uint32_t t2 = s0 + maj;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The round results are added to the previous state rather than replacing it, so each block
  // builds on all the blocks before it.
  ctx->state[0] += a;
  ctx->state[1] += b;
  ctx->state[2] += c;
  ctx->state[3] += d;
  ctx->state[4] += e;
  ctx->state[5] += f;
  ctx->state[6] += g;
  ctx->state[7] += h;
}

void tesk_sha256_update(tesk_sha256_context *ctx, const void *bytes, uint32_t length)
{
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  // Null or empty input leaves the context unchanged.
  if (!p || length == 0)
    return;
  // Complete a pending partial block first.
  if (ctx->pending > 0) {
    uint32_t room = static_cast<uint32_t>(64 - ctx->pending);
    uint32_t take = length < room ? length : room;
    memcpy(ctx->block + ctx->pending, p, take);
    ctx->pending += take;
    p += take;
    length -= take;
    // The block is still partial after taking all of the input. It is compressed only once a later
    // call fills it to 64.
    if (ctx->pending < 64)
      return;
    tesk_sha256_transform(ctx, ctx->block);
    memset(ctx->block, 0, sizeof ctx->block);
    ctx->pending = 0;
    ctx->count += 64;
  }
  // Whole blocks straight from the input.
  while (length >= 64) {
    tesk_sha256_transform(ctx, p);
    ctx->count += 64;
    p += 64;
    length -= 64;
  }
  if (length > 0) {
    // pending is zero here, either because it started at zero or because the block above was just
    // flushed, so the tail is copied to the start of block.
    memcpy(ctx->block, p, length);
    ctx->pending = length;
  }
}

void tesk_sha256_final(tesk_sha256_context *ctx, uint8_t out[32])
{
  // Total message length in bits, taken before any padding is fed in.
  uint64_t bits = (ctx->count + ctx->pending) * 8;
  uint8_t pad[72];
  // After 0x80, the zeros and the 8-byte length, the pending bytes are brought to a whole number
  // of blocks. pending = 10 gives pad_len 46 and 54 bytes, making 64. pending = 60 gives pad_len
  // 60 and 68 bytes, making 128. The largest case, pending = 56, needs all 72 bytes of pad.
  size_t pad_len = (ctx->pending < 56) ? 56 - ctx->pending : 120 - ctx->pending;
  memset(pad, 0, sizeof pad);
  pad[0] = 0x80;
  for (int i = 0; i < 8; i++)
    pad[pad_len + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  tesk_sha256_update(ctx, pad, static_cast<uint32_t>(pad_len + 8));
  for (int i = 0; i < 8; i++) {
    // Each state word is emitted big-endian, giving the 32-byte digest.
    out[4 * i] = static_cast<uint8_t>(ctx->state[i] >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(ctx->state[i] >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(ctx->state[i] >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(ctx->state[i]);
  }
}

void tesk_sha256_hex(char out[65], const char *text)
{
  tesk_sha256_bytes_hex(out, text, text ? strlen(text) : 0);
}

void tesk_sha256_bytes_hex(char out[65], const void *bytes, size_t n)
{
  static const char hex[] = "0123456789abcdef";
  tesk_sha256_context ctx;
  tesk_sha256_init(&ctx);
  // n may exceed 32 bits: feed the bytes in slices.
  const char *p = static_cast<const char *>(bytes);
  while (p && n > 0) {
    // Slices of 2^30 fit the uint32_t length and are a multiple of 64, so only the last slice can
    // leave a partial block. With null bytes the loop never runs, and the digest is that of empty
    // input.
    uint32_t slice = n > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(n);
    tesk_sha256_update(&ctx, p, slice);
    p += slice;
    n -= slice;
  }
  uint8_t digest[32];
  tesk_sha256_final(&ctx, digest);
  for (int i = 0; i < 32; i++) {
    // The high nibble comes first, so byte 0xA5 prints as "a5".
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  out[64] = 0;
}

void tesk_sha256_hex_append(tesk_fixed_string *out, const char *text, int count)
{
  if (!out)
    return;
  char hex[65];
  tesk_sha256_hex(hex, text);
  // A count of zero or below appends nothing, and a count above 64 is cut to the full digest.
  if (count > 64)
    count = 64;
  for (int i = 0; i < count; i++)
    out->append_char(hex[i]);
}
