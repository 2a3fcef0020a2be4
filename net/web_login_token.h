// The web login token: three texts the game server sends (account name,
// public key, private key) from which signed session paths for the game's
// web pages are built. One process-wide store, main-loop thread only.
#pragma once

struct tesk_fixed_string;

// Empties the store, then keeps the three texts only when all are non-empty.
void tesk_client_set_web_login_token(const char *name, const char *public_key, const char *private_key);
void tesk_client_clear_web_login_token();
const char *tesk_client_get_web_login_name();
// Appends "session/<public>/<signature>/<nonce>/<name>"; 1, or 0 (nothing
// appended) while the token is incomplete.
int tesk_client_make_session_path(tesk_fixed_string *dest);
