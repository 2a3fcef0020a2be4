// SHA-256 (FIPS 180-4) with an incremental context, and its lowercase hex
// digest as used by the login handshake and the password-hash text.
#pragma once
#include <cstddef>
#include <cstdint>

struct tesk_fixed_string;

struct tesk_sha256_context {
  uint64_t count;     // bytes already compressed (a multiple of 64)
  uint32_t state[8];  // running hash value
  uint8_t block[64];  // pending partial block
  uint64_t pending;   // bytes waiting in block, 0..63
};

void tesk_sha256_init(tesk_sha256_context *ctx);
void tesk_sha256_update(tesk_sha256_context *ctx, const void *bytes, uint32_t length);
void tesk_sha256_final(tesk_sha256_context *ctx, uint8_t out[32]);
// Compresses one 64-byte block into the state.
void tesk_sha256_transform(tesk_sha256_context *ctx, const uint8_t block[64]);

// 64 lowercase hex characters and a terminator for the text's bytes.
void tesk_sha256_hex(char out[65], const char *text);
// The same for n bytes of any value.
void tesk_sha256_bytes_hex(char out[65], const void *bytes, size_t n);
// Appends the first count characters (at most 64) of the text's hex digest.
void tesk_sha256_hex_append(tesk_fixed_string *out, const char *text, int count);
