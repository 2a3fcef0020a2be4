// Reader of "server.cfg", the server settings in the configuration XML
// dialect: the client's read-only file, and what the test world reads too.
#include "server_config.h"

#include "debug_level.h"
#include "own_file.h"
#include "xml_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int max_file_size = 65536;

// The XML reader over bytes in memory.
class memory_xml_reader : public tesk_xml_reader {
 public:
  memory_xml_reader(const char *bytes, int n) : data(bytes), size(n), at(0) {}
  int read_byte() override { return at < size ? (unsigned char)data[at++] : -1; }

 private:
  const char *data;
  int size;
  int at;
};

void wipe(char *bytes, size_t n)
{
  volatile char *p = bytes;
  for (size_t i = 0; i < n; i++)
    p[i] = 0;
}

void warn(const char *format, const char *what)
{
  TESK_DEBUG(1, format, what);
}

int set_text(char *dest, size_t size, const char *value)
{
  size_t n = strlen(value);
  if (n == 0 || n >= size)
    return 0;
  for (size_t i = 0; i < n; i++)
    if ((unsigned char)value[i] <= 32 || (unsigned char)value[i] > 126)
      return 0;
  memcpy(dest, value, n + 1);
  return 1;
}

// A path may hold spaces; it still has to be one printable line.
int set_path(char *dest, size_t size, const char *value)
{
  size_t n = strlen(value);
  if (n >= size)
    return 0;
  for (size_t i = 0; i < n; i++)
    if ((unsigned char)value[i] < 32 || (unsigned char)value[i] > 126)
      return 0;
  memcpy(dest, value, n + 1);
  return 1;
}

int set_port(int *dest, const char *value)
{
  return tesk_net_settings_parse_port(dest, value, (int)strlen(value));
}

int set_switch(int *dest, const char *value)
{
  if (!strcmp(value, "0") || !strcmp(value, "1")) {
    *dest = value[0] - '0';
    return 1;
  }
  return 0;
}

// One leaf element whose opening tag has been read. 1 applied, 0 refused.
int read_setting(memory_xml_reader &reader, const char *tag, tesk_net_settings *out)
{
  enum { value_size = 1024 };
  char value[value_size];
  value[0] = 0;
  int is_password = !strcmp(tag, "client_password");
  static const char *const known[] = {"game_host",   "game_port",      "client_password", "tls_verify",
                                      "tls_ca_file", "web_host",       "web_db_host",     "web_db_port",
                                      "soundpack_host", "soundpack_port"};
  int is_known = 0;
  for (const char *name : known)
    if (!strcmp(tag, name))
      is_known = 1;
  if (!is_known) {
    warn("Warning in tesk_server_config_parse(), unknown setting '%s' ignored.\n", tag);
    reader.skip_data();
    return 0;
  }
  if (!reader.read_data(value, value_size)) {
    wipe(value, sizeof value);
    warn("Warning in tesk_server_config_parse(), unreadable value for setting '%s' ignored.\n", tag);
    return 0;
  }
  int ok = 0;
  if (!strcmp(tag, "game_host"))
    ok = set_text(out->game_host, sizeof out->game_host, value);
  else if (!strcmp(tag, "game_port"))
    ok = set_port(&out->game_port, value);
  else if (is_password)
    ok = set_text(out->client_password, sizeof out->client_password, value);
  else if (!strcmp(tag, "tls_verify"))
    ok = set_switch(&out->tls_verify, value);
  else if (!strcmp(tag, "tls_ca_file"))
    ok = set_path(out->tls_ca_file, sizeof out->tls_ca_file, value);
  else if (!strcmp(tag, "web_host"))
    ok = set_text(out->web_host, sizeof out->web_host, value);
  else if (!strcmp(tag, "web_db_host"))
    ok = set_text(out->web_db_host, sizeof out->web_db_host, value);
  else if (!strcmp(tag, "web_db_port"))
    ok = set_port(&out->web_db_port, value);
  else if (!strcmp(tag, "soundpack_host"))
    ok = set_text(out->soundpack_host, sizeof out->soundpack_host, value);
  else if (!strcmp(tag, "soundpack_port"))
    ok = set_port(&out->soundpack_port, value);
  wipe(value, sizeof value);
  if (!ok)
    warn("Warning in tesk_server_config_parse(), bad value for setting '%s' ignored.\n", tag);
  return ok;
}

} // namespace

int tesk_server_config_parse(const char *text, int n, tesk_net_settings *out)
{
  if (!text || n <= 0 || !out)
    return 0;
  // The declaration line.
  char line[1000];
  int line_length = 0;
  int at = 0;
  while (at < n && text[at] != '\n') {
    if (line_length < (int)sizeof line - 1)
      line[line_length++] = text[at];
    at++;
  }
  if (line_length > 0 && line[line_length - 1] == '\r')
    line_length--;
  line[line_length] = 0;
  if (at < n)
    at++;

  memory_xml_reader reader(text + at, n - at);
  if (!reader.check_xml_header_string(line)) {
    warn("Warning in tesk_server_config_parse(), %s has no valid declaration line.\n", TESK_SERVER_CONFIG_FILE);
    return 0;
  }
  char tag[1000];
  if (!reader.read_tag(tag, sizeof tag) || strcmp(tag, "server_config") != 0) {
    warn("Warning in tesk_server_config_parse(), %s does not begin with <server_config>.\n",
         TESK_SERVER_CONFIG_FILE);
    return 0;
  }
  // Values go to a copy first, so a refused value never leaves half a text.
  tesk_net_settings work = *out;
  while (reader.read_tag(tag, sizeof tag))
    read_setting(reader, tag, &work);
  *out = work;
  wipe((char *)&work, sizeof work);
  return 1;
}

int tesk_server_config_load(const char *path, tesk_net_settings *out)
{
  if (!path || !out)
    return 0;
  // A regular file only, opened without blocking: a FIFO or a device in its
  // place must not stall the start-up.
  char *data = (char *)malloc(max_file_size);
  int n = 0;
  int found = data ? tesk_read_regular_file(path, data, max_file_size, &n) : -1;
  int result = -1;
  if (found == 0)
    result = 0;
  else if (found < 0)
    warn("Error in tesk_server_config_load(), unable to read '%s'.\n", path);
  else if (tesk_server_config_parse(data, n, out))
    result = 1;
  if (data) {
    // The file may hold the password: leave no copy behind.
    wipe(data, (size_t)max_file_size);
    free(data);
  }
  return result;
}

int tesk_server_config_apply(const char *path)
{
  tesk_net_settings settings;
  tesk_net_settings_defaults(&settings);
  int result = tesk_server_config_load(path, &settings);
  if (result == 1)
    TESK_DEBUG(2, "tesk_server_config_apply() - read server settings from '%s'.\n", path);
  tesk_net_settings_set(&settings);
  wipe((char *)&settings, sizeof settings);
  tesk_net_settings_apply_tls();
  return result;
}
