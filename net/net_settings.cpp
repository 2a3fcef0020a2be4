// Deployment settings: built-in defaults and the reader of the "key value"
// settings file. The client only ever reads the file.
#include "net_settings.h"

#include "ssl_startup.h"
#include "tesk_hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int settings_category = 51;
const int max_file_size = 65536;

tesk_net_settings current;
bool current_ready = false;

void ensure_ready()
{
  if (!current_ready) {
    tesk_net_settings_defaults(&current);
    current_ready = true;
  }
}

void warn(const char *text) { library_log(text, 4, settings_category); }

// Keeps a key for a message: at most 40 printable bytes.
void printable_key(char *dest, size_t size, const char *key, int n)
{
  size_t j = 0;
  for (int i = 0; i < n && j + 1 < size && i < 40; i++) {
    unsigned char c = (unsigned char)key[i];
    dest[j++] = (c >= 32 && c < 127) ? (char)c : '.';
  }
  dest[j] = 0;
}

int set_text(char *dest, size_t size, const char *value, int n)
{
  if (n <= 0 || (size_t)n >= size)
    return 0;
  for (int i = 0; i < n; i++)
    if ((unsigned char)value[i] < 32)
      return 0;
  memcpy(dest, value, (size_t)n);
  dest[n] = 0;
  return 1;
}

int same_key(const char *key, int n, const char *name) { return (int)strlen(name) == n && !memcmp(key, name, (size_t)n); }

int set_switch(int *dest, const char *value, int n)
{
  if (same_key(value, n, "on") || same_key(value, n, "1") || same_key(value, n, "yes")) {
    *dest = 1;
    return 1;
  }
  if (same_key(value, n, "off") || same_key(value, n, "0") || same_key(value, n, "no")) {
    *dest = 0;
    return 1;
  }
  return 0;
}

int is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One line without its line feed; 1 applied (or nothing to apply), 0 refused.
int apply_line(tesk_net_settings *out, const char *line, int n)
{
  int i = 0;
  while (i < n && is_blank(line[i]))
    i++;
  if (i == n || line[i] == '#')
    return 1;
  int key_start = i;
  while (i < n && !is_blank(line[i]))
    i++;
  int key_len = i - key_start;
  const char *key = line + key_start;
  while (i < n && is_blank(line[i]))
    i++;
  int end = n;
  while (end > i && is_blank(line[end - 1]))
    end--;
  const char *value = line + i;
  int value_len = end - i;

  int known = 1, ok = 0;
  if (same_key(key, key_len, "game_host"))
    ok = set_text(out->game_host, sizeof out->game_host, value, value_len);
  else if (same_key(key, key_len, "game_port"))
    ok = tesk_net_settings_parse_port(&out->game_port, value, value_len);
  else if (same_key(key, key_len, "client_password"))
    ok = set_text(out->client_password, sizeof out->client_password, value, value_len);
  else if (same_key(key, key_len, "web_host"))
    ok = set_text(out->web_host, sizeof out->web_host, value, value_len);
  else if (same_key(key, key_len, "web_db_host"))
    ok = set_text(out->web_db_host, sizeof out->web_db_host, value, value_len);
  else if (same_key(key, key_len, "web_db_port"))
    ok = tesk_net_settings_parse_port(&out->web_db_port, value, value_len);
  else if (same_key(key, key_len, "soundpack_host"))
    ok = set_text(out->soundpack_host, sizeof out->soundpack_host, value, value_len);
  else if (same_key(key, key_len, "soundpack_port"))
    ok = tesk_net_settings_parse_port(&out->soundpack_port, value, value_len);
  else if (same_key(key, key_len, "tls_ca_file"))
    ok = set_text(out->tls_ca_file, sizeof out->tls_ca_file, value, value_len);
  else if (same_key(key, key_len, "tls_verify"))
    ok = set_switch(&out->tls_verify, value, value_len);
  else
    known = 0;
  if (ok)
    return 1;

  char name[48], text[160];
  printable_key(name, sizeof name, key, key_len);
  if (!known)
    snprintf(text, sizeof text, "Warning in tesk_net_settings_parse(), unknown setting '%s' ignored.", name);
  else
    snprintf(text, sizeof text, "Warning in tesk_net_settings_parse(), bad value for setting '%s' ignored.", name);
  warn(text);
  return 0;
}

} // namespace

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
  if (port < 1 || port > 65535)
    return 0;
  *dest = port;
  return 1;
}

void tesk_net_settings_defaults(tesk_net_settings *out)
{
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
  tesk_net_settings_defaults(&current);
  current_ready = true;
}

void tesk_net_settings_set(const tesk_net_settings *values)
{
  if (!values)
    return;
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

int tesk_net_settings_parse(tesk_net_settings *out, const char *text, int n)
{
  if (!out || !text || n <= 0)
    return 0;
  int refused = 0, start = 0;
  for (int i = 0; i <= n; i++) {
    if (i == n || text[i] == '\n') {
      if (i > start && !apply_line(out, text + start, i - start))
        refused++;
      start = i + 1;
    }
  }
  return refused;
}

int tesk_net_settings_load(const char *path)
{
  ensure_ready();
  if (!path)
    return 0;
  FILE *f = fopen(path, "rb");
  if (!f) {
    if (errno == ENOENT)
      return 0;
    char text[700];
    snprintf(text, sizeof text, "Error in tesk_net_settings_load(), unable to read '%s'.", path);
    library_log(text, 2, settings_category);
    return -1;
  }
  char *data = (char *)malloc(max_file_size);
  int n = data ? (int)fread(data, 1, max_file_size, f) : 0;
  int too_big = data && n == max_file_size && fgetc(f) != EOF;
  int failed = !data || ferror(f);
  fclose(f);
  if (failed || too_big) {
    free(data);
    char text[700];
    snprintf(text, sizeof text, "Error in tesk_net_settings_load(), unable to read '%s'.", path);
    library_log(text, 2, settings_category);
    return -1;
  }
  tesk_net_settings_parse(&current, data, n);
  // The file may hold the password: leave no copy behind.
  volatile char *wipe = data;
  for (int i = 0; i < n; i++)
    wipe[i] = 0;
  free(data);
  return 1;
}

void tesk_net_settings_apply_tls()
{
  ensure_ready();
  ssl_set_verify_ca_file(current.tls_ca_file);
  ssl_set_verify_peer(current.tls_verify);
  if (!current.tls_verify)
    library_log("Warning in tesk_net_settings_apply_tls(), server certificate checks are switched off.", 4, 5);
}
