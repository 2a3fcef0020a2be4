// Deployment settings: the built-in defaults and the settings in force.
#include "net_settings.h"

#include "ssl_startup.h"
#include "tesk_hooks.h"

#include <cstdio>
#include <cstring>

namespace {

// The settings in force. The code reads them only after ensure_ready, reset or set has run, so the
// first read sees the built-in defaults rather than the zero-initialised struct.
tesk_net_settings current;
// Becomes true in ensure_ready, reset and set. Once it is true, ensure_ready never loads the
// defaults again, so values given to set are kept.
bool current_ready = false;

void ensure_ready()
{
  if (!current_ready) {
    tesk_net_settings_defaults(&current);
    current_ready = true;
  }
}

} // namespace

// Reads exactly n bytes of value, so value need not be NUL-terminated. The cap of five digits
// keeps port below 100000, so port * 10 cannot overflow an int. For example, "080" with n 3 gives
// 80, while "+80" fails on the sign.
int tesk_net_settings_parse_port(int *dest, const char *value, int n)
{
  if (n <= 0 || n > 5)
    return 0;
  int port = 0;
  for (int i = 0; i < n; i++) {
    if (value[i] < '0' || value[i] > '9')
      return 0;
    port = port * 10 + (value[i] - '0');
  }
  // Zero and values above 65535 are refused after all digits are read. For example, "0" and
  // "65536" both return 0 and leave *dest as it was.
  if (port < 1 || port > 65535)
    return 0;
  *dest = port;
  return 1;
}

void tesk_net_settings_defaults(tesk_net_settings *out)
{
  // Zeroing first clears every byte, including the tail of each text array. Each snprintf then
  // cuts a default that is too long and always terminates the text.
  memset(out, 0, sizeof *out);
  snprintf(out->game_host, sizeof out->game_host, "%s", TESK_DEFAULT_GAME_HOST);
  out->game_port = TESK_DEFAULT_GAME_PORT;
  snprintf(out->client_password, sizeof out->client_password, "%s", TESK_DEFAULT_CLIENT_PASSWORD);
  snprintf(out->web_host, sizeof out->web_host, "%s", TESK_DEFAULT_WEB_HOST);
  snprintf(out->web_db_host, sizeof out->web_db_host, "%s", TESK_DEFAULT_WEB_DB_HOST);
  out->web_db_port = TESK_DEFAULT_WEB_DB_PORT;
  snprintf(out->soundpack_host, sizeof out->soundpack_host, "%s", TESK_DEFAULT_SOUNDPACK_HOST);
  out->soundpack_port = TESK_DEFAULT_SOUNDPACK_PORT;
  out->tls_ca_file[0] = 0;
  out->tls_verify = 1;
}

const tesk_net_settings &tesk_net_settings_get()
{
  ensure_ready();
  return current;
}

void tesk_net_settings_reset()
{
  // Unlike ensure_ready, this always overwrites, so any values stored by set are lost.
  tesk_net_settings_defaults(&current);
  current_ready = true;
}

void tesk_net_settings_set(const tesk_net_settings *values)
{
  if (!values)
    return;
  // Copies the whole struct. The ports and tls_verify are taken as they are, with no range check
  // here.
  current = *values;
  // Every text stays terminated whatever the caller left in it.
  current.game_host[sizeof current.game_host - 1] = 0;
  current.client_password[sizeof current.client_password - 1] = 0;
  current.web_host[sizeof current.web_host - 1] = 0;
  current.web_db_host[sizeof current.web_db_host - 1] = 0;
  current.soundpack_host[sizeof current.soundpack_host - 1] = 0;
  current.tls_ca_file[sizeof current.tls_ca_file - 1] = 0;
  current_ready = true;
}

void tesk_net_settings_apply_tls()
{
  // Without this call, a process that never loaded settings would hand over the zeroed tls_verify
  // instead of the default of 1.
  ensure_ready();
  ssl_set_verify_ca_file(current.tls_ca_file);
  ssl_set_verify_peer(current.tls_verify);
  if (!current.tls_verify)
    library_log("Warning in tesk_net_settings_apply_tls(), server certificate checks are switched off.", 4, 5);
}
