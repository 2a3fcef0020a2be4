// Fuzz target: the reader of the server settings file over arbitrary bytes,
// telling what it refuses on a terminal (here /dev/null). Whatever it reads,
// every text setting stays terminated and every port in range.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debug_level.h"
#include "server_config.h"
#include "test_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_debug_level = 0;  // keep the run quiet
  test_log_clear();       // the hooks keep every message: one input's at a time
  if (size > 65536)
    return 0;
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  static FILE *terminal = fopen("/dev/null", "w");
  tesk_server_config_parse((const char *)data, (int)size, &s, terminal);
  if (!memchr(s.game_host, 0, sizeof s.game_host) || !memchr(s.client_password, 0, sizeof s.client_password) ||
      !memchr(s.tls_ca_file, 0, sizeof s.tls_ca_file) || !memchr(s.web_host, 0, sizeof s.web_host) ||
      !memchr(s.web_db_host, 0, sizeof s.web_db_host) || !memchr(s.soundpack_host, 0, sizeof s.soundpack_host))
    abort();
  if (s.game_port < 1 || s.game_port > 65535 || s.web_db_port < 1 || s.web_db_port > 65535 ||
      s.soundpack_port < 1 || s.soundpack_port > 65535 || (s.tls_verify != 0 && s.tls_verify != 1))
    abort();
  return 0;
}
