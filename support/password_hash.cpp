// The password-hash text: making, checking and splitting salted hashes, and
// the acceptability test for new passwords.
#include "password_hash.h"
#include "fixed_string.h"
#include "hex_digit.h"
#include "library_log.h"
#include "sha256.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Common passwords refused for new accounts, in ascending order.
static const char *const common_passwords[] = {
  "000000", "1111", "111111", "11111111", "112233", "121212", "121314", "123123", "123321", "1234",
  "12345", "123456", "1234567", "12345678", "123456789", "1234567890", "131313", "159753",
  "1qaz2wsx", "222222", "333333", "444444", "555555", "654321", "666666", "696969", "777777",
  "888888", "987654321", "999999", "aaaaaa", "abc123", "abcd1234", "abcdef", "abcdefg", "access",
  "admin", "andrew", "angel", "angels", "arsenal", "asdfgh", "asdfghjkl", "ashley", "babygirl",
  "banana", "baseball", "batman", "buster", "butterfly", "changeme", "charlie", "cheese",
  "chelsea", "chocolate", "computer", "cookie", "daniel", "default", "diamond", "dragon", "flower",
  "football", "freedom", "ginger", "golden", "harley", "hello", "hockey", "iloveyou", "internet",
  "jennifer", "jessica", "jordan", "joshua", "killer", "letmein", "liverpool", "login", "lovely",
  "loveme", "master", "matthew", "michael", "monkey", "mustang", "orange", "passw0rd", "password",
  "password1", "pepper", "princess", "purple", "qazwsx", "qweasd", "qwerty", "qwertyuiop",
  "robert", "secret", "shadow", "silver", "soccer", "starwars", "summer", "sunshine", "superman",
  "thomas", "tigger", "trustno1", "welcome", "whatever", "winter", "yankees", "zxcvbn",
};

// Reads the two-character length field as a hex number, high digit first: "20" gives 2 * 16 + 0 =
// 32 kept digest characters.
static int declared_length(const tesk_fixed_string &field)
{
  return tesk_hex_digit(field.text()[0], 0) * 16 + tesk_hex_digit(field.text()[1], 0);
}

// The part of a hash text that may be shown: the text before its third ':'
// and before its last ':', so a digest (always after the last ':') is never
// quoted; a text without ':' shows nothing.
static void append_quotable_header(tesk_fixed_string *out, const char *text)
{
  // Example: for "00:20:salt:digest" the third ':' is also the last one, so "00:20:salt" is
  // copied; for an h1 text "00:20:salt" the copy stops at the last ':' and shows only "00:20".
  const char *last = strrchr(text, ':');
  if (!last)
    return;
  int colons = 0;
  for (const char *p = text; p < last; p++) {
    if (*p == ':' && ++colons == 3)
      return;
    out->append_char(*p);
  }
}

// Compares every byte whatever the first difference, so the time taken does
// not tell how much of a guess was right.
static int same_digest(const tesk_fixed_string &a, const tesk_fixed_string &b)
{
  // A length difference ends the check at once; otherwise the XOR of every byte pair is ORed into
  // diff, which stays 0 only if all pairs matched.
  if (a.length() != b.length())
    return 0;
  unsigned char diff = 0;
  for (int i = 0; i < a.length(); i++)
    diff |= static_cast<unsigned char>(a.text()[i] ^ b.text()[i]);
  return diff == 0;
}

static void warn_with_header(const char *function, const char *what, const char *text)
{
  // Returns before building the message when level 2 is not wanted, so the header is only scanned
  // for text that will be logged.
  if (!library_log_wanted(2))
    return;
  tesk_fixed_string message;
  message.assign("Warning in ");
  message.append(function);
  message.append(", ");
  message.append(what);
  message.append(" '");
  append_quotable_header(&message, text);
  message.append("'");
  library_log(message.text(), 2, 1);
}

// The text whose hex SHA-256 is the digest: "LL:salt:password".
static void make_digest_input(tesk_fixed_string *input, const char *length_field, const char *salt,
                              const char *password)
{
  // The length field goes in as given, so a hash is tied to its own LL text: length "20", salt
  // "salt" and password "pw" give the input "20:salt:pw".
  input->assign(length_field);
  input->append(":");
  input->append(salt);
  input->append(":");
  input->append(password);
}

void tesk_password_make_hash(tesk_fixed_string *out, const char *salt, const char *password)
{
  if (!out)
    return;
  tesk_fixed_string input;
  // New hashes always use the length field "20", which is 32 in hex and matches the 32 digest
  // characters asked for below; the two must change together.
  make_digest_input(&input, "20", salt, password);
  tesk_fixed_string digest;
  tesk_sha256_hex_append(&digest, input.text(), 32);
  // out is appended to and not cleared, so the caller passes an empty string to get a lone hash.
  out->append("00:20:");
  out->append(salt);
  out->append(":");
  out->append(digest.text());
}

int tesk_check_password_hash(const char *reference, const char *password)
{
  static const char *const here = "tesk_check_password_hash()";
  // An empty reference or an empty password is refused outright rather than hashed.
  if (!reference || !*reference || !password || !*password)
    return 0;
  tesk_fixed_string fields[4];
  int colons = 0;
  int digest_chars = 0;
  // Splits on ':' into version, length, salt and digest. Characters after a fourth ':' are skipped
  // so the index never passes 3, and the colon count then rejects the text below. digest_chars
  // counts the digest characters seen.
  for (const char *p = reference; *p; p++) {
    if (*p == ':') {
      colons++;
      continue;
    }
    if (colons > 3)
      continue;
    fields[colons].append_char(*p);
    if (colons == 3)
      digest_chars++;
  }
  if (colons != 3) {
    warn_with_header(here, "got malformed reference input", reference);
    return 0;
  }
  // Example: "00:20:abc:" followed by 32 hex characters passes these checks with length 32 and
  // digest_chars 32.
  if (fields[0].length() != 2 || fields[1].length() != 2) {
    warn_with_header(here, "got bad version or length field in reference input", reference);
    return 0;
  }
  if (strcmp(fields[0].text(), "00") != 0) {
    warn_with_header(here, "got bad version for reference input", reference);
    return 0;
  }
  int length = declared_length(fields[1]);
  // A zero length or an empty digest would match any password.
  if (length == 0 || digest_chars == 0) {
    warn_with_header(here, "got malformed reference input", reference);
    return 0;
  }
  // The declared length must equal the stored digest length, since the recomputed digest is cut to
  // exactly length characters before the comparison.
  if (digest_chars != length) {
    char what[128];
    snprintf(what, sizeof what, "declared length of %d did not match real length of %d for reference input",
             length, digest_chars);
    warn_with_header(here, what, reference);
    return 0;
  }
  tesk_fixed_string input;
  // The stored length text and salt are reused, so a hash made with another LL value still checks.
  make_digest_input(&input, fields[1].text(), fields[2].text(), password);
  tesk_fixed_string digest;
  tesk_sha256_hex_append(&digest, input.text(), length);
  return same_digest(digest, fields[3]);
}

int tesk_password_regenerate_final_hash_from_h1(tesk_fixed_string *out, const char *h1, const char *password)
{
  static const char *const here = "tesk_password_regenerate_final_hash_from_h1()";
  if (!h1) {
    library_log("Error in tesk_password_regenerate_final_hash_from_h1(), NULL h1.", 2, 1);
    return 0;
  }
  if (!password) {
    library_log("Error in tesk_password_regenerate_final_hash_from_h1(), NULL password.", 2, 1);
    return 0;
  }
  // Only the first three fields are kept; a valid h1 has exactly 2 colons, so "00:20:salt" passes
  // and a full hash with 3 colons is refused below.
  tesk_fixed_string fields[3];
  int colons = 0;
  for (const char *p = h1; *p; p++) {
    if (*p == ':') {
      colons++;
      continue;
    }
    if (colons < 3)
      fields[colons].append_char(*p);
  }
  // The header is quoted up to its third ':' so a full hash passed by
  // mistake never shows its digest.
  tesk_fixed_string shown;
  int seen = 0;
  for (const char *p = h1; *p; p++) {
    if (*p == ':' && ++seen == 3)
      break;
    shown.append_char(*p);
  }
  const char *what = nullptr;
  // The checks run in this order, so the first one that fails names the message.
  if (!*h1 || colons != 2)
    what = "got malformed h1 input '";
  else if (fields[0].length() != 2 || fields[1].length() != 2)
    what = "got bad version or length field in h1 input '";
  else if (strcmp(fields[0].text(), "00") != 0)
    what = "got bad version for h1 input '";
  if (what) {
    TESK_LOG(2, 1, "Warning in %s, %s%s'", here, what, shown.text());
    return 0;
  }
  tesk_fixed_string input;
  make_digest_input(&input, fields[1].text(), fields[2].text(), password);
  // out may be null, in which case only the validation result is returned. The digest length comes
  // from the h1's own length field, 32 for "20".
  if (out)
    tesk_sha256_hex_append(out, input.text(), declared_length(fields[1]));
  return 1;
}

// Shared by the two extractors: the position of the last ':' or null after
// reporting a malformed text.
static const char *last_separator(const char *full_hash, const char *function)
{
  if (!full_hash) {
    TESK_LOG(2, 1, "Error in %s(), NULL full_hash.", function);
    return nullptr;
  }
  const char *last = strrchr(full_hash, ':');
  // A ':' in the first position is refused as well, since the header before it would be empty.
  if (!last || last == full_hash) {
    TESK_LOG(2, 1, "Error in %s(), malformed full_hash.", function);
    return nullptr;
  }
  return last;
}

int tesk_password_extract_h1_header(tesk_fixed_string *out, const char *full_hash)
{
  const char *last = last_separator(full_hash, "tesk_password_extract_h1_header");
  if (!last)
    return 0;
  if (out)
    for (const char *p = full_hash; p < last; p++)
      out->append_char(*p);
  return 1;
}

int tesk_password_extract_final_hash(tesk_fixed_string *out, const char *full_hash)
{
  const char *last = last_separator(full_hash, "tesk_password_extract_final_hash");
  // A text ending in ':' has an empty final hash and gives 0.
  if (!last || !last[1])
    return 0;
  if (out)
    for (const char *p = last + 1; *p; p++)
      out->append_char(*p);
  return 1;
}

static int compare_entries(const void *key, const void *entry)
{
  // key is the password itself, while entry points at one element of the array, a const char
  // pointer, hence the two different casts.
  return strcmp(static_cast<const char *>(key), *static_cast<const char *const *>(entry));
}

int tesk_password_is_acceptable(const char *password)
{
  // Passwords under 6 characters are refused before the list is searched.
  if (!password || strlen(password) < 6)
    return 0;
  const size_t n = sizeof common_passwords / sizeof common_passwords[0];
  // bsearch needs the list in strcmp order; an entry out of order can make lookups fail. The match
  // is exact and case-sensitive, so "Password" is not refused.
  if (bsearch(password, common_passwords, n, sizeof common_passwords[0], compare_entries))
    return 0;
  return 1;
}
