// Salted password-hash text "00:LL:salt:digest": LL is two hex digits giving
// how many characters of the hex SHA-256 of "LL:salt:password" are kept
// (new hashes keep 32). "00:LL:salt" is the h1 header a server sends so that
// a client can compute the digest without the stored hash. Messages quote
// at most the h1 header of a hash, never a digest or a password.
#pragma once

struct tesk_fixed_string;

// Appends "00:20:" salt ':' and 32 digest characters.
void tesk_password_make_hash(tesk_fixed_string *out, const char *salt, const char *password);
// 1 if the password matches the reference hash text.
int tesk_check_password_hash(const char *reference, const char *password);
// Appends the digest for the password under the h1 header; 1 on success.
int tesk_password_regenerate_final_hash_from_h1(tesk_fixed_string *out, const char *h1, const char *password);
// Appends everything before the last ':'; 1 on success.
int tesk_password_extract_h1_header(tesk_fixed_string *out, const char *full_hash);
// Appends everything after the last ':'; 1 if anything was appended.
int tesk_password_extract_final_hash(tesk_fixed_string *out, const char *full_hash);
// 1 if the password is at least 6 characters and not a common one.
int tesk_password_is_acceptable(const char *password);
