// SHA-256: the published FIPS 180-4 vectors, every way of splitting the
// input across update calls, and the hex helpers.
#include "sha256.h"
#include "fixed_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static std::string hex_of(const uint8_t d[32])
{
  static const char hex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 32; i++) {
    // The high nibble is written first, so each byte gives two hex digits in the usual order.
    s += hex[d[i] >> 4];
    s += hex[d[i] & 15];
  }
  return s;
}

// Feeds each listed piece in turn, then whatever is left of data. An empty list hashes the whole
// input in one update.
static std::string digest_in_pieces(const std::string &data, const std::vector<size_t> &pieces)
{
  tesk_sha256_context ctx;
  tesk_sha256_init(&ctx);
  size_t at = 0;
  for (size_t n : pieces) {
    tesk_sha256_update(&ctx, data.data() + at, static_cast<uint32_t>(n));
    at += n;
  }
  tesk_sha256_update(&ctx, data.data() + at, static_cast<uint32_t>(data.size() - at));
  uint8_t d[32];
  tesk_sha256_final(&ctx, d);
  return hex_of(d);
}

TEST(Sha256, FipsVectors)
{
  struct {
    std::string input;
    const char *digest;
  } cases[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (auto &c : cases) {
    // The input size is printed on failure instead of the input, which can be a million
    // characters.
    EXPECT_EQ(digest_in_pieces(c.input, {}), c.digest) << c.input.size();
    // 64 hex digits plus the terminator.
    char hex[65];
    tesk_sha256_hex(hex, c.input.c_str());
    EXPECT_STREQ(hex, c.digest);
  }
}

TEST(Sha256, SplitUpdatesGiveTheSameDigest)
{
  std::string data;
  // Byte values are i*7+3 and wrap past 255, so every byte value occurs.
  for (int i = 0; i < 300; i++)
    data += static_cast<char>(i * 7 + 3);
  std::string whole = digest_in_pieces(data, {});
  // Every single split point, and uneven runs crossing block boundaries.
  for (size_t cut = 0; cut <= data.size(); cut++)
    ASSERT_EQ(digest_in_pieces(data, {cut}), whole) << cut;
  // The pieces add up to 299, including a zero-length update, and the last byte goes in the final
  // update.
  EXPECT_EQ(digest_in_pieces(data, {1, 62, 1, 64, 0, 65, 3, 63, 40}), whole);
  EXPECT_EQ(digest_in_pieces(data, std::vector<size_t>(299, 1)), whole);
  // Lengths around the padding boundary.
  for (size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
    std::string a = data.substr(0, n);
    EXPECT_EQ(digest_in_pieces(a, {n / 2}), digest_in_pieces(a, {})) << n;
  }
}

TEST(Sha256, UpdateKeepsContextFields)
{
  tesk_sha256_context ctx;
  tesk_sha256_init(&ctx);
  std::string data(150, 'x');
  tesk_sha256_update(&ctx, data.data(), 10);
  // Ten bytes are less than one block, so they stay pending and nothing is counted yet.
  EXPECT_EQ(ctx.count, 0u);
  EXPECT_EQ(ctx.pending, 10u);
  tesk_sha256_update(&ctx, data.data(), 140);
  // 150 bytes in all make two full 64-byte blocks (128 counted), leaving 22 pending.
  EXPECT_EQ(ctx.count, 128u);
  EXPECT_EQ(ctx.pending, 22u);
  // A null pointer is ignored even with a nonzero length.
  tesk_sha256_update(&ctx, nullptr, 5);
  EXPECT_EQ(ctx.pending, 22u);
}

TEST(Sha256, HexAppendCounts)
{
  tesk_fixed_string s;
  tesk_sha256_hex_append(&s, "abc", 0);
  EXPECT_EQ(s.length(), 0);
  // The count is in hex characters: 8 gives the first 8, 70 stops at all 64, and 0 or a negative
  // count appends nothing.
  tesk_sha256_hex_append(&s, "abc", 8);
  EXPECT_STREQ(s.text(), "ba7816bf");
  s.clear();
  tesk_sha256_hex_append(&s, "abc", 70);
  EXPECT_STREQ(s.text(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  s.clear();
  tesk_sha256_hex_append(&s, "abc", -3);
  EXPECT_EQ(s.length(), 0);
}
