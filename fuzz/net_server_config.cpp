// Fuzz target: the reader of the server settings file over arbitrary bytes,
// telling what it refuses on a terminal. Whatever it reads, every text
// setting stays terminated and every port in range. And what a comment
// holds never matters: the bytes with a comment put in at a place the input
// picks are read twice, the comment holding settings, a closing tag and a
// password, then only 'x's of the same length with the same line breaks;
// both must give the same settings and the same words.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "debug_level.h"
#include "server_config.h"
#include "test_hooks.h"

namespace {

void check_sound(const tesk_net_settings &s)
{
  if (!memchr(s.game_host, 0, sizeof s.game_host) || !memchr(s.client_password, 0, sizeof s.client_password) ||
      !memchr(s.tls_ca_file, 0, sizeof s.tls_ca_file) || !memchr(s.web_host, 0, sizeof s.web_host) ||
      !memchr(s.web_db_host, 0, sizeof s.web_db_host) || !memchr(s.soundpack_host, 0, sizeof s.soundpack_host))
    abort();
  if (s.game_port < 1 || s.game_port > 65535 || s.web_db_port < 1 || s.web_db_port > 65535 ||
      s.soundpack_port < 1 || s.soundpack_port > 65535 || (s.tls_verify != 0 && s.tls_verify != 1))
    abort();
}

// The settings read from text over the defaults, and the words told.
struct reading {
  tesk_net_settings settings;
  std::string told;
};

reading read_text(const std::string &text)
{
  reading r;
  tesk_net_settings_defaults(&r.settings);
  char *told = nullptr;
  size_t told_size = 0;
  FILE *terminal = open_memstream(&told, &told_size);
  if (!terminal)
    abort();
  tesk_server_config_parse(text.data(), (int)text.size(), &r.settings, terminal);
  fclose(terminal);
  r.told.assign(told, told_size);
  free(told);
  return r;
}

int same(const tesk_net_settings &a, const tesk_net_settings &b)
{
  return !strcmp(a.game_host, b.game_host) && a.game_port == b.game_port &&
         !strcmp(a.client_password, b.client_password) && a.tls_verify == b.tls_verify &&
         !strcmp(a.tls_ca_file, b.tls_ca_file) && !strcmp(a.web_host, b.web_host) &&
         !strcmp(a.web_db_host, b.web_db_host) && a.web_db_port == b.web_db_port &&
         !strcmp(a.soundpack_host, b.soundpack_host) && a.soundpack_port == b.soundpack_port;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_debug_level = 0;  // keep the run quiet
  test_log_clear();       // the hooks keep every message: one input's at a time
  if (size > 65536)
    return 0;
  const std::string text((const char *)data, size);
  check_sound(read_text(text).settings);

  static const std::string held =
      "</client_password><client_password>Fz9Pw</client_password>\n<tls_verify>0</tls_verify>"
      "<game_port>4242</game_port><tls_ca_file>/nonexistent/ca.pem</tls_ca_file></server_config><server_config>";
  std::string blank = held;
  for (char &c : blank)
    if (c != '\n')
      c = 'x';
  size_t at = size >= 2 ? (data[0] | data[1] << 8) % (size + 1) : size;
  reading with = read_text(text.substr(0, at) + "<!--" + held + "-->" + text.substr(at));
  reading without = read_text(text.substr(0, at) + "<!--" + blank + "-->" + text.substr(at));
  if (!same(with.settings, without.settings) || with.told != without.told) {
    fprintf(stderr, "at %zu\nWITH:\n%s\nWITHOUT:\n%s\n", at, with.told.c_str(), without.told.c_str());
    abort();
  }
  return 0;
}
