// Password-hash text: make/check/regenerate round trips, malformed
// references, splitting, and that no message ever carries a digest.
#include "password_hash.h"
#include "fixed_string.h"
#include "sha256.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <string>

// Builds a reference through the library and copies its text into a std::string, so tests can
// compare it and take substrings.
static std::string make(const char *salt, const char *password)
{
  tesk_fixed_string s;
  tesk_password_make_hash(&s, salt, password);
  return s.text();
}

// Wraps test_log_contains; the tests use it to check that no log line holds part of a digest.
static bool log_mentions(const std::string &fragment) { return test_log_contains(fragment); }

TEST(PasswordHash, MakeCheckRoundTrip)
{
  std::string h = make("s4lt", "Secret99");
  tesk_fixed_string expect;
  // The hashed text is the length field, salt and password joined by colons, without the leading
  // "00". The field "20" is hex for 32, so 32 hex digits of the digest are kept.
  tesk_sha256_hex_append(&expect, "20:s4lt:Secret99", 32);
  // The stored reference is therefore version, length, salt and digest, joined by colons.
  EXPECT_EQ(h, std::string("00:20:s4lt:") + expect.text());
  EXPECT_EQ(tesk_check_password_hash(h.c_str(), "Secret99"), 1);
  // A one-letter case change or a missing last character fails, and so do an empty or null
  // password or reference, each giving 0.
  EXPECT_EQ(tesk_check_password_hash(h.c_str(), "secret99"), 0);
  EXPECT_EQ(tesk_check_password_hash(h.c_str(), "Secret9"), 0);
  EXPECT_EQ(tesk_check_password_hash(h.c_str(), ""), 0);
  EXPECT_EQ(tesk_check_password_hash(h.c_str(), nullptr), 0);
  EXPECT_EQ(tesk_check_password_hash("", "x"), 0);
  EXPECT_EQ(tesk_check_password_hash(nullptr, "x"), 0);
  // Null parts take part as "(null)".
  EXPECT_EQ(make(nullptr, "pw").substr(0, 13), "00:20:(null):");
  // Upper-case hex in the length field reads the same.
  std::string shorter = "00:0A:salt:";
  tesk_fixed_string d;
  // "0A" is read as hex 10, so only 10 digest characters are kept. The length field is hashed
  // exactly as written, upper case included.
  tesk_sha256_hex_append(&d, "0A:salt:pw", 10);
  EXPECT_EQ(tesk_check_password_hash((shorter + d.text()).c_str(), "pw"), 1);
}

TEST(PasswordHash, RegenerateFromHeader)
{
  std::string h = make("abc", "hunter22");
  tesk_fixed_string h1, final_hash, regenerated;
  // The header is everything before the last colon: version, length and salt, without the digest.
  ASSERT_EQ(tesk_password_extract_h1_header(&h1, h.c_str()), 1);
  EXPECT_STREQ(h1.text(), "00:20:abc");
  ASSERT_EQ(tesk_password_extract_final_hash(&final_hash, h.c_str()), 1);
  // Rebuilding from the header and the same password must give the stored digest, 32 characters
  // long because the field is 0x20.
  ASSERT_EQ(tesk_password_regenerate_final_hash_from_h1(&regenerated, h1.text(), "hunter22"), 1);
  EXPECT_STREQ(regenerated.text(), final_hash.text());
  EXPECT_EQ(regenerated.length(), 32);
  // A length above 64 gives the whole digest only.
  tesk_fixed_string wide;
  // 0xff is 255, but a SHA-256 hex digest has only 64 characters, so the output stops at 64.
  EXPECT_EQ(tesk_password_regenerate_final_hash_from_h1(&wide, "00:ff:x", "pw"), 1);
  EXPECT_EQ(wide.length(), 64);
}

TEST(PasswordHash, MalformedReferencesNeverMatch)
{
  // d is the digest a well-formed "00:20:s:" reference would hold for "pw". Each malformed case
  // below embeds it, so a match could only come from how the reference is parsed.
  tesk_fixed_string good_digest;
  tesk_sha256_hex_append(&good_digest, "20:s:pw", 32);
  std::string d = good_digest.text();
  // Each case pairs a broken reference with the exact warning it must log. Every quoted part stops
  // before the digest, and for "00:21" the declared 0x21 (33) is checked against the real 32.
  struct {
    std::string reference;
    const char *message;
  } cases[] = {
    {"00:20:s", "Warning in tesk_check_password_hash(), got malformed reference input '00:20'"},
    {"00:20:s:" + d + ":x", "Warning in tesk_check_password_hash(), got malformed reference input '00:20:s'"},
    {"nocolons", "Warning in tesk_check_password_hash(), got malformed reference input ''"},
    {"000:20:s:" + d, "Warning in tesk_check_password_hash(), got bad version or length field in reference input '000:20:s'"},
    {"00:2:s:" + d, "Warning in tesk_check_password_hash(), got bad version or length field in reference input '00:2:s'"},
    {"01:20:s:" + d, "Warning in tesk_check_password_hash(), got bad version for reference input '01:20:s'"},
    {"00:21:s:" + d,
     "Warning in tesk_check_password_hash(), declared length of 33 did not match real length of 32 for reference input '00:21:s'"},
    // A zero declared length or an empty digest would let any password in.
    {"00:00:s:", "Warning in tesk_check_password_hash(), got malformed reference input '00:00:s'"},
    {"00:zz:s:", "Warning in tesk_check_password_hash(), got malformed reference input '00:zz:s'"},
    {"00:20:s:", "Warning in tesk_check_password_hash(), got malformed reference input '00:20:s'"},
  };
  for (auto &c : cases) {
    test_log_clear();
    // Even the correct password "pw" must be refused when the reference is malformed.
    EXPECT_EQ(tesk_check_password_hash(c.reference.c_str(), "pw"), 0) << c.reference;
    EXPECT_TRUE(test_log_has(c.message, 2, 1)) << c.reference;
    // No log line may contain even the first 8 characters of the digest.
    EXPECT_FALSE(log_mentions(d.substr(0, 8))) << c.reference;
  }
  // The well-formed version of these references does match, so each failure above comes from the
  // malformation alone.
  EXPECT_EQ(tesk_check_password_hash(("00:20:s:" + d).c_str(), "pw"), 1);
}

TEST(PasswordHash, RegenerateRejectsBadHeaders)
{
  // Shared prefix of the warnings below; a header that still carries a digest is quoted only up to
  // its last colon.
  const char *here = "Warning in tesk_password_regenerate_final_hash_from_h1(), ";
  struct {
    const char *h1;
    std::string message;
  } cases[] = {
    {"", std::string(here) + "got malformed h1 input ''"},
    {"00:20", std::string(here) + "got malformed h1 input '00:20'"},
    {"00:20:s:0123456789abcdef", std::string(here) + "got malformed h1 input '00:20:s'"},
    {"0:20:s", std::string(here) + "got bad version or length field in h1 input '0:20:s'"},
    {"02:20:s", std::string(here) + "got bad version for h1 input '02:20:s'"},
  };
  for (auto &c : cases) {
    test_log_clear();
    tesk_fixed_string out;
    EXPECT_EQ(tesk_password_regenerate_final_hash_from_h1(&out, c.h1, "pw"), 0) << c.h1;
    // A rejected header leaves the output empty, not partly filled.
    EXPECT_EQ(out.length(), 0);
    EXPECT_TRUE(test_log_has(c.message, 2, 1)) << c.h1;
  }
  // The digest-like tail of the third case never reaches the log.
  EXPECT_FALSE(log_mentions("0123456789abcdef"));
  tesk_fixed_string out;
  test_log_clear();
  // Null arguments are logged as errors, not warnings, with a message that names the argument.
  EXPECT_EQ(tesk_password_regenerate_final_hash_from_h1(&out, nullptr, "pw"), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_password_regenerate_final_hash_from_h1(), NULL h1.", 2, 1));
  EXPECT_EQ(tesk_password_regenerate_final_hash_from_h1(&out, "00:20:s", nullptr), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_password_regenerate_final_hash_from_h1(), NULL password.", 2, 1));
}

TEST(PasswordHash, ExtractParts)
{
  tesk_fixed_string s;
  // The split is at the last colon, so extra colons stay in the header.
  EXPECT_EQ(tesk_password_extract_h1_header(&s, "a:b:c:d"), 1);
  EXPECT_STREQ(s.text(), "a:b:c");
  s.clear();
  test_log_clear();
  EXPECT_EQ(tesk_password_extract_final_hash(&s, ":abc"), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_password_extract_final_hash(), malformed full_hash.", 2, 1));
  test_log_clear();
  EXPECT_EQ(tesk_password_extract_final_hash(&s, "a:"), 0);
  EXPECT_TRUE(test_log_entries().empty());
  EXPECT_EQ(tesk_password_extract_final_hash(&s, "a:b:c:d"), 1);
  EXPECT_STREQ(s.text(), "d");
  EXPECT_EQ(tesk_password_extract_h1_header(&s, ""), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_password_extract_h1_header(), malformed full_hash.", 2, 1));
  // A text with no colon has no header, so extraction fails.
  EXPECT_EQ(tesk_password_extract_h1_header(&s, "abc"), 0);
  EXPECT_EQ(tesk_password_extract_h1_header(&s, nullptr), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_password_extract_h1_header(), NULL full_hash.", 2, 1));
  EXPECT_EQ(tesk_password_extract_final_hash(&s, nullptr), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_password_extract_final_hash(), NULL full_hash.", 2, 1));
}

TEST(PasswordHash, Acceptability)
{
  // The table shows that acceptance depends on case and not on length alone. "Password" passes
  // while "password" fails, and the 9-character "123456789" fails while the 8-character "kq7vlmzt"
  // passes.
  struct {
    const char *password;
    int ok;
  } cases[] = {
    {"zq9!x", 0},      {"", 0},           {"password", 0},  {"123456", 0}, {"qwerty", 0},
    {"zxcvbn", 0},     {"000000", 0},     {"Password", 1},  {"tr0ub4dor&3", 1},
    {"123456789", 0},  {"kq7vlmzt", 1},   {"welcome", 0},   {"yankees", 0},
  };
  for (auto &c : cases)
    EXPECT_EQ(tesk_password_is_acceptable(c.password), c.ok) << c.password;
  EXPECT_EQ(tesk_password_is_acceptable(nullptr), 0);
}
