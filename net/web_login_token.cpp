// The web login token store and its signed session paths.
#include "web_login_token.h"

#include "fixed_string.h"
#include "random.h"
#include "sha256.h"

namespace {

tesk_fixed_string token_name;
tesk_fixed_string token_public_key;
tesk_fixed_string token_private_key;

void wipe(tesk_fixed_string &s)
{
  // The writes go through a volatile pointer so the zeroing of the whole buffer is kept. clear
  // then resets the length.
  volatile char *p = s.buf;
  for (int i = 0; i < tesk_fixed_string::buffer_size; i++)
    p[i] = 0;
  s.clear();
}

} // namespace

void tesk_client_clear_web_login_token()
{
  token_name.clear();
  token_public_key.clear();
  // Only the private key is zeroed byte by byte. The name and the public key are just emptied.
  wipe(token_private_key);
}

void tesk_client_set_web_login_token(const char *name, const char *public_key, const char *private_key)
{
  // Clearing first means a call with any missing text leaves the store empty rather than keeping
  // the old token.
  tesk_client_clear_web_login_token();
  if (!name || !*name || !public_key || !*public_key || !private_key || !*private_key)
    return;
  token_name.assign(name);
  token_public_key.assign(public_key);
  token_private_key.assign(private_key);
}

const char *tesk_client_get_web_login_name() { return token_name.text(); }

int tesk_client_make_session_path(tesk_fixed_string *dest)
{
  // With any part missing, dest is left untouched and the result is 0.
  if (!dest || !token_name.length() || !token_public_key.length() || !token_private_key.length())
    return 0;
  tesk_fixed_string nonce;
  tesk_random_base32_string(&nonce, 12);
  tesk_fixed_string signed_text;
  signed_text.append(token_private_key.text());
  signed_text.append(":");
  signed_text.append(nonce.text());
  tesk_fixed_string signature;
  tesk_sha256_hex_append(&signature, signed_text.text(), 12);
  // signed_text holds the private key, so it is zeroed before the local goes away.
  wipe(signed_text);
  dest->append("session/");
  dest->append(token_public_key.text());
  dest->append("/");
  dest->append(signature.text());
  dest->append("/");
  dest->append(nonce.text());
  dest->append("/");
  dest->append(token_name.text());
  return 1;
}
