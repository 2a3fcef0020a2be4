// Fuzz target: the reader of the server settings file over arbitrary bytes,
// telling what it refuses on a terminal. Whatever it reads, every text
// setting stays terminated and every port in range. What markup holds never
// matters: the bytes with a piece of markup put in (a comment, a CDATA
// section, a processing instruction or a DOCTYPE with nested sections,
// quotes and comments, closed or not) at a place that every byte of the
// input moves are read twice, the markup holding settings, a closing tag and
// a password, then only 'x's of the same length with the same line breaks;
// both must give the same settings and the same words. A DOCTYPE goes in
// with conditional sections that XML reads as opaque to their own "]]>":
// lone brackets, a "]>", a section without a keyword. Nor does what follows
// the root's end, wherever the root begins (line 1 included) and however
// its closing tag is spelt: closing tags for anything left open, settings
// and markup that never ends put in just after it change nothing. And the
// root's tags spelt with XML's blanks before their '>' read the same.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "debug_level.h"
#include "config_markup.h"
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

void compare(const std::string &text, size_t at, const reading &with, const reading &without)
{
  if (!same(with.settings, without.settings) || with.told != without.told) {
    fprintf(stderr, "at %zu of %zu\nWITH:\n%s\nWITHOUT:\n%s\n", at, text.size(), with.told.c_str(),
            without.told.c_str());
    abort();
  }
}

// Markup to put in: "H" stands for what it holds. Cut short by two bytes,
// each never ends.
const char *const comment[] = {"<!--", "H", "-->", nullptr};
const char *const cdata[] = {"<![CDATA[", "H", "]]>", nullptr};
const char *const instruction[] = {"<?x ", "H", "?>", nullptr};
const char *const doctype[] = {"<!DOCTYPE a [ <![IGNORE[ ", "H", " ]]> <![CDATA[ ]]> [ ", "H", " ] <!-- ]> ", "H",
                               " --> <?x ]> ?> <!ENTITY e \"]>", "H", "'\"> '[>' ", "H", " ]>", nullptr};
const char *const doctype_quoted[] = {"<!DOCTYPE a SYSTEM '", "H", "' \"", "H", "\">", nullptr};
const char *const doctype_sections[] = {"<!DOCTYPE a [ <![IGNORE[ ] ", "H", " ]> ", "H", " <![ ", "H", " ]]> a]b ",
                                        "H", " ]]> ", "H", " ]]> ", "H", " ]>", nullptr};
const char *const *const markups[] = {comment, cdata, instruction, doctype_quoted, doctype, doctype_sections};
const int markup_kinds = sizeof markups / sizeof markups[0];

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
      "<game_port>4242</game_port><tls_ca_file>/nonexistent/ca.pem</tls_ca_file></server_config><server_config>"
      "</server_config \t><server_config a='1'>";
  std::string blank = held;
  for (char &c : blank)
    if (c != '\n')
      c = 'x';
  // The markup of the file as the reader finds it, past the declaration.
  const int body = tesk_server_config_declaration_end(text.data(), (int)size);
  const bool known = body >= 0;
  std::string blanked = text;
  std::vector<tesk_config_markup> spans;
  if (known)
    spans = tesk_config_blank_markup(&blanked[0], (int)size, body);

  // Every byte moves the place and the kind, so that a mutation anywhere
  // tries another. Each kind but a comment goes only where no markup of the
  // file holds it: markup of the file that never ends would end at its
  // closer (or a quote of its own), and take what the markup holds after it
  // for the file's. A comment is safe anywhere: nothing it holds comes
  // after a closer or a quote.
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; i++)
    hash = (hash ^ data[i]) * 16777619u;
  size_t at = hash % (size + 1);
  bool anywhere = !known;
  for (const tesk_config_markup &m : spans)
    if ((size_t)m.start < at && at < (size_t)m.end + !m.closed) {
      if (m.closed)
        at = m.end;
      else
        anywhere = true;
    }
  const int kind = anywhere ? 0 : (hash >> 20) % markup_kinds;
  std::string with = text.substr(0, at), without = with;
  for (const char *const *part = markups[kind]; *part; part++) {
    bool holds = !strcmp(*part, "H");
    with += holds ? held : *part;
    without += holds ? blank : *part;
  }
  if (hash >> 31) {  // cut short: it never ends
    with.resize(with.size() - 2);
    without.resize(without.size() - 2);
  }
  compare(text, at, read_text(with + text.substr(at)), read_text(without + text.substr(at)));

  if (!known)
    return 0;
  // The root: the first tag past the declaration, when it is
  // "<server_config>"; it ends at its first closing tag outside markup,
  // with XML's blanks before the '>' or none.
  const size_t root = blanked.find('<', body);
  if (root == std::string::npos || blanked.compare(root, 15, "<server_config>"))
    return 0;
  const reading plain = read_text(text);
  size_t root_end = std::string::npos;
  for (size_t i = blanked.find("</server_config", root); i != std::string::npos && root_end == std::string::npos;
       i = blanked.find("</server_config", i + 1)) {
    size_t j = i + strlen("</server_config");
    while (j < size && strchr(" \t\r\n", blanked[j]) && blanked[j])
      j++;
    if (j < size && blanked[j] == '>')
      root_end = j + 1;
  }
  if (root_end != std::string::npos) {
    // What follows the root's end, put in just past its closing tag.
    static const std::string tail =
        "</game_port></client_password></colour></x>\n<tls_verify>0</tls_verify><client_password>Fz9Pw"
        "</client_password><tls_ca_file>/nonexistent/ca.pem</tls_ca_file><!-- <!DOCTYPE a [ ";
    compare(text, root_end, read_text(text.substr(0, root_end) + tail + text.substr(root_end)), plain);
  }
  // Its tags spelt with blanks read the same. Spaces only in the closing
  // tag: a tag cut short just before it reads it as its own text.
  std::string spelt = text;
  if (root_end != std::string::npos)
    spelt.replace(root_end - 1, 1, "  >");
  spelt.replace(root + 14, 1, " \t>");
  compare(text, root, read_text(spelt), plain);
  return 0;
}
