// Reader of "server.cfg", the server settings in the configuration XML
// dialect: the client's read-only file, and what the test world reads too.
#include "server_config.h"

#include "debug_level.h"
#include "own_file.h"
#include "ssl_startup.h"
#include "xml_reader.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int max_file_size = 65536;

// Markup the dialect has no place for. What it holds is never read, and
// never shown: it is told by its kind and the line where it starts.
struct markup_kind {
  const char *opening;
  const char *closing;
  const char *name;
  const char *why;
};

const markup_kind markup_kinds[] = {
    {"<!--", "-->", "comment", "the file takes no comments"},
    {"<![CDATA[", "]]>", "CDATA section",
     "the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and &amp;"},
    {"<!DOCTYPE", ">", "DOCTYPE", "the file takes no DOCTYPE"},
    {"<?", "?>", "processing instruction", "the file takes none after its declaration line"},
};

// The kind of markup that the n bytes from a '<' begin with, or null. Given
// closed, whether its end follows in those bytes (a walk to the end when it
// does not); given end, the offset just past its end (n when not closed).
const markup_kind *markup_at(const char *bytes, int n, int *closed = nullptr, int *end = nullptr)
{
  for (const markup_kind &kind : markup_kinds) {
    int open = (int)strlen(kind.opening), close = (int)strlen(kind.closing);
    if (n < open || memcmp(bytes, kind.opening, open) != 0)
      continue;
    int found = 0, past = n;
    for (int i = open; i + close <= n && !found; i++)
      if (!memcmp(bytes + i, kind.closing, close)) {
        found = 1;
        past = i + close;
      }
    if (closed)
      *closed = found;
    if (end)
      *end = past;
    return &kind;
  }
  return nullptr;
}

// Markup found on the way: its kind (null for none), the line where it
// starts and whether it ends.
struct markup_found {
  const markup_kind *kind = nullptr;
  int line = 0;
  int closed = 0;
};

// The XML reader over bytes in memory, which can also tell the byte that
// ended the last block and where the last tag began, and find its way past a
// broken element. Nothing inside markup is ever taken for a tag on the way.
class memory_xml_reader : public tesk_xml_reader {
 public:
  memory_xml_reader(const char *bytes, int n)
      : data(bytes), size(n), at(0), open_at(-1), open_line(0), stepping(0), blank_to(0)
  {
  }
  int read_byte() override
  {
    if (at >= size)
      return -1;
    int c = (unsigned char)data[at++];
    if (c == '<' && stepping && at - 1 >= blank_to) {
      int closed = 0, end = 0;
      if (const markup_kind *kind = markup_at(data + at - 1, size - at + 1, &closed, &end)) {
        if (!stepped.kind)
          stepped = {kind, current_line(), closed};
        blank_to = at - 1 + end;
      }
    }
    if (at - 1 < blank_to)
      return c == '\n' ? c : ' ';  // the line count goes on through it
    if (c == '<') {
      open_at = at - 1;
      open_line = current_line();
    }
    return c;
  }
  // While stepping over markup, the reader hands on each comment, CDATA
  // section, DOCTYPE or processing instruction as blanks (its line breaks
  // kept), to the end of the file when it does not end; the first one
  // stepped over is kept in stepped.
  void step_over_markup(int on)
  {
    stepping = on;
    if (on)
      stepped = markup_found();
  }
  markup_found stepped;
  int last_byte() const { return at > 0 ? (unsigned char)data[at - 1] : -1; }
  int at_end() const { return at >= size; }
  int position() const { return at; }
  // The offset (-1 before any) and the line of the last '<' read.
  int last_open_at() const { return open_at; }
  int last_open_line() const { return open_line; }
  // Whether the last tag read is text.
  int last_tag_is(const std::string &text) const
  {
    return open_at >= 0 && open_at + (int)text.size() <= size && !memcmp(data + open_at, text.data(), text.size());
  }
  // Moves past the next tag that is text (a '<' just read included),
  // stepping over markup whole: a tag inside a comment is not it. 0 when
  // there is none (nothing moved), or when markup on the way does not end:
  // then *open is that markup, and the reader is at the end.
  int skip_past_tag(const std::string &text, markup_found *open)
  {
    for (int i = last_byte() == '<' ? at - 1 : at; i < size; i++) {
      if (data[i] != '<')
        continue;
      int closed = 0, end = 0;
      if (const markup_kind *kind = markup_at(data + i, size - i, &closed, &end)) {
        if (!closed) {
          *open = {kind, line_of(i), 0};
          move_to(size);
          return 0;
        }
        i += end - 1;
      } else if (i + (int)text.size() <= size && !memcmp(data + i, text.data(), text.size())) {
        move_to(i + (int)text.size());
        return 1;
      }
    }
    return 0;
  }
  void skip_rest() { at = size; }
  // Moves on to offset; the line count goes on past what was skipped.
  void move_to(int offset)
  {
    hide_texts(line_of(offset));
    at = offset;
  }
  // The offset of the '<' the next tag would be read from, -1 for none.
  int next_open_at() const
  {
    const void *found = at < size ? memchr(data + at, '<', size - at) : nullptr;
    return found ? (int)((const char *)found - data) : -1;
  }
  // The line of the byte at offset, at or past the next one.
  int line_of(int offset) const
  {
    int line = current_line();
    for (int i = at; i < offset && i < size; i++)
      line += data[i] == '\n';
    return line;
  }
  // The markup that begins at the '<' at offset, or null (see markup_at).
  const markup_kind *markup_from(int offset, int *closed = nullptr) const
  {
    return offset >= 0 && offset < size ? markup_at(data + offset, size - offset, closed) : nullptr;
  }

 private:
  const char *data;
  int size;
  int at;
  int open_at;
  int open_line;
  int stepping;  // markup is handed on as blanks
  int blank_to;  // the end of the markup being handed on
};

void wipe(char *bytes, size_t n)
{
  volatile char *p = bytes;
  for (size_t i = 0; i < n; i++)
    p[i] = 0;
}

// A refusal goes to the debug log and, when the caller gave a terminal, to
// the player there as one line "server.cfg: <told>". Neither ever holds a
// value read from the file.
struct reporter {
  FILE *terminal;

  // The same words in both places.
  void tell(const std::string &told) const { warn("Warning in tesk_server_config_parse(), %s.\n", told.c_str(), told); }

  void warn(const char *log_format, const char *what, const std::string &told) const
  {
    TESK_DEBUG(1, log_format, what);
    if (terminal) {
      fprintf(terminal, "%s: %s\n", TESK_SERVER_CONFIG_FILE, told.c_str());
      fflush(terminal);
    }
  }
};

// The checkers below store an accepted value and return "", or return why
// the value was refused.

std::string longer_than(size_t size) { return "longer than " + std::to_string(size - 1) + " bytes"; }

std::string set_text(char *dest, size_t size, const char *value)
{
  size_t n = strlen(value);
  if (n == 0)
    return "empty";
  if (n >= size)
    return longer_than(size);
  for (size_t i = 0; i < n; i++)
    if ((unsigned char)value[i] <= 32 || (unsigned char)value[i] > 126)
      return "holds a space or a control character";
  memcpy(dest, value, n + 1);
  return "";
}

// A path may hold spaces; it still has to be one printable line.
std::string set_path(char *dest, size_t size, const char *value)
{
  size_t n = strlen(value);
  if (n >= size)
    return longer_than(size);
  for (size_t i = 0; i < n; i++)
    if ((unsigned char)value[i] < 32 || (unsigned char)value[i] > 126)
      return "holds a control character";
  memcpy(dest, value, n + 1);
  return "";
}

std::string set_port(int *dest, const char *value)
{
  if (!tesk_net_settings_parse_port(dest, value, (int)strlen(value)))
    return "not a port from 1 to 65535";
  return "";
}

std::string set_switch(int *dest, const char *value)
{
  if (strcmp(value, "0") != 0 && strcmp(value, "1") != 0)
    return "not 0 or 1";
  *dest = value[0] - '0';
  return "";
}

const char *const known_settings[] = {"game_host",   "game_port",      "client_password", "tls_verify",
                                      "tls_ca_file", "web_host",       "web_db_host",     "web_db_port",
                                      "soundpack_host", "soundpack_port"};

int is_known(const std::string &name)
{
  for (const char *known : known_settings)
    if (name == known)
      return 1;
  return 0;
}

// The name a tag's text begins with: letters, digits, '_', '-' and '.'.
std::string leading_name(const char *tag)
{
  size_t n = 0;
  while (isalnum((unsigned char)tag[n]) || tag[n] == '_' || tag[n] == '-' || tag[n] == '.')
    n++;
  return std::string(tag, n);
}

std::string on_line(int line) { return "on line " + std::to_string(line); }

// "holds a comment on line 4: the file takes no comments".
std::string holds_markup(const markup_kind &kind, int line)
{
  return std::string("holds a ") + kind.name + " " + on_line(line) + ": " + kind.why;
}

void tell_unknown(const std::string &where, const std::string &why, const reporter &report)
{
  report.tell("unknown setting " + where + " ignored" + (why.empty() ? "" : " (" + why + ")"));
}

// Reading that ends before the file does is told with the line it ended on,
// never with what the line holds; so is markup that makes the whole file
// ignored.
void tell_ignored(const std::string &what, const char *ignored, const reporter &report)
{
  report.tell(what + "; " + ignored);
}

const char *const rest_ignored = "the rest of the file is ignored";
const char *const file_ignored = "the file is ignored";

void tell_rest_ignored(const std::string &what, const reporter &report) { tell_ignored(what, rest_ignored, report); }

// "comment on line 4 (the file takes no comments)".
std::string markup_told(const markup_kind &kind, int line, int closed)
{
  return std::string(kind.name) + " " + on_line(line) + (closed ? "" : " is not closed") + " (" + kind.why + ")";
}

// Markup where the next tag should begin ends the reading there: told with
// ignored, 1. 0 when the next tag is none.
int tell_markup_ahead(const memory_xml_reader &reader, const char *ignored, const reporter &report)
{
  int at = reader.next_open_at();
  int closed = 0;
  const markup_kind *kind = reader.markup_from(at, &closed);
  if (!kind)
    return 0;
  tell_ignored(markup_told(*kind, reader.line_of(at), closed), ignored, report);
  return 1;
}

// An element opened on line that no closing tag ends.
void tell_not_closed(const std::string &name, int line, const reporter &report)
{
  tell_rest_ignored((is_known(name) ? "setting '" + name + "' " : std::string("tag ")) + on_line(line) +
                        " is not closed",
                    report);
}

// Markup that never ends takes the rest of the file with it; told without
// why when the warning just before named it already.
void tell_markup_not_closed(const markup_found &open, const reporter &report, int named = 0)
{
  tell_rest_ignored(named ? std::string(open.kind->name) + " " + on_line(open.line) + " is not closed"
                          : markup_told(*open.kind, open.line, 0),
                    report);
}

// An element skipped without being read: whether its closing tag came, and
// the first markup it held (stepped over whole, so nothing inside is taken
// for a tag), or the markup that never ended.
struct skipped_element {
  int closed;
  markup_found inside;
};

// Skips an element that is not read; one whose closing tag never comes takes
// the rest of the file with it, the root's closing tag included. Told after
// the element's own warning, by tell_skipped_end.
skipped_element skip_element(memory_xml_reader &reader)
{
  reader.step_over_markup(1);
  skipped_element e;
  e.closed = reader.skip_data() && !reader.last_tag_is("</server_config>");
  e.inside = reader.stepped;
  reader.step_over_markup(0);
  if (!e.closed)
    reader.skip_rest();
  return e;
}

// Why an element skipped whole is ignored, besides its own reason: the
// markup it held; "" for none, or when it never ended (told at the end).
std::string skipped_holds(const skipped_element &e)
{
  return e.inside.kind && e.inside.closed ? holds_markup(*e.inside.kind, e.inside.line) : "";
}

void tell_skipped_end(const skipped_element &e, const std::string &name, int line, const reporter &report)
{
  if (e.closed)
    return;
  if (e.inside.kind && !e.inside.closed)
    tell_markup_not_closed(e.inside, report);
  else
    tell_not_closed(name, line, report);
}

// After a value that was cut short or could not be read: the element is
// closed, and reading goes on past its closing tag, so that nothing of what
// it held is read as a tag, nor anything inside markup on the way. Without
// one, the rest of the file is ignored. named: the markup that ended the
// value, which its refusal named.
void leave_broken_element(memory_xml_reader &reader, const std::string &name, int line, const reporter &report,
                          const markup_kind *named = nullptr)
{
  int named_line = reader.last_open_line();
  reader.pop_stack_entry(("/" + name).c_str());
  markup_found open;
  if (reader.skip_past_tag("</" + name + ">", &open))
    return;
  if (open.kind) {
    tell_markup_not_closed(open, report, named == open.kind && named_line == open.line);
    return;
  }
  if (reader.at_end())
    return;
  reader.skip_rest();
  tell_not_closed(name, line, report);
}

// One element whose opening tag has been read. 1 applied, 0 refused. The
// reader quotes no text here (hide_texts), and neither does this: a tag is
// named only when it is a plain name, a value never.
int read_setting(memory_xml_reader &reader, const char *tag, tesk_net_settings *out, const reporter &report)
{
  const std::string name = leading_name(tag);
  const std::string quoted = "'" + name + "'";
  const int line = reader.last_open_line();
  const std::string where = name.empty() ? on_line(line) : quoted;
  // The dialect has no attributes: a tag that holds more than a name may
  // hold anything, the password included. Such an element, and one of no
  // known name, is skipped unread.
  int attributes = name.size() != strlen(tag);
  if (attributes || !is_known(name)) {
    size_t n = strlen(tag);
    skipped_element e = {1, markup_found()};
    if (attributes && n > 0 && tag[n - 1] == '/')
      reader.pop_stack_entry((std::string("/") + tag).c_str());  // an empty element: nothing more to read
    else
      e = skip_element(reader);
    const std::string holds = skipped_holds(e);
    if (attributes && is_known(name))
      report.tell("bad value for setting " + quoted + " ignored (its tag holds more than the setting's name" +
                  (holds.empty() ? "" : ", and it " + holds) + ")");
    else
      tell_unknown(where, holds, report);
    tell_skipped_end(e, name, line, report);
    return 0;
  }
  enum { value_size = 1024 };
  char value[value_size];
  int readable = reader.read_block(value, value_size, 0);
  // Markup that ends the value refuses it as what it is; reading goes on as
  // after any value cut short, past the markup's own end.
  const markup_kind *markup = reader.last_byte() == '<' ? reader.markup_from(reader.last_open_at()) : nullptr;
  if (markup) {
    wipe(value, sizeof value);
    report.tell("unreadable value for setting " + quoted + " ignored (" +
                holds_markup(*markup, reader.last_open_line()) + ")");
    leave_broken_element(reader, name, line, report, markup);
    return 0;
  }
  if (!readable) {
    wipe(value, sizeof value);
    report.tell("unreadable value for setting " + quoted +
                " ignored (holds a tab, a line break or a byte outside printable ASCII, or is not closed)");
    leave_broken_element(reader, name, line, report);
    return 0;
  }
  // The value is whole only when a '<' ended it and the element's own
  // closing tag follows; a bare '<' or '>' in it would cut it short.
  char closing[tesk_xml_tag_entry::name_size];
  closing[0] = 0;
  int whole = reader.last_byte() == '<' && reader.read_block(closing, sizeof closing, 1) &&
              reader.last_byte() == '>' && closing[0] == '/' && !strcmp(closing + 1, tag);
  if (!whole) {
    int closed = reader.last_byte() == '>' && closing[0] == '/';
    wipe(value, sizeof value);
    wipe(closing, sizeof closing);
    report.tell("unreadable value for setting " + quoted +
                " ignored (cut short by a bare '<' or '>', or not closed by its own closing tag)");
    if (closed)
      reader.pop_stack_entry(("/" + name).c_str());  // closed, by another name
    else
      leave_broken_element(reader, name, line, report);
    return 0;
  }
  reader.pop_stack_entry(closing);
  std::string refused;
  if (!strcmp(tag, "game_host"))
    refused = set_text(out->game_host, sizeof out->game_host, value);
  else if (!strcmp(tag, "game_port"))
    refused = set_port(&out->game_port, value);
  else if (!strcmp(tag, "client_password"))
    refused = set_text(out->client_password, sizeof out->client_password, value);
  else if (!strcmp(tag, "tls_verify"))
    refused = set_switch(&out->tls_verify, value);
  else if (!strcmp(tag, "tls_ca_file"))
    refused = set_path(out->tls_ca_file, sizeof out->tls_ca_file, value);
  else if (!strcmp(tag, "web_host"))
    refused = set_text(out->web_host, sizeof out->web_host, value);
  else if (!strcmp(tag, "web_db_host"))
    refused = set_text(out->web_db_host, sizeof out->web_db_host, value);
  else if (!strcmp(tag, "web_db_port"))
    refused = set_port(&out->web_db_port, value);
  else if (!strcmp(tag, "soundpack_host"))
    refused = set_text(out->soundpack_host, sizeof out->soundpack_host, value);
  else if (!strcmp(tag, "soundpack_port"))
    refused = set_port(&out->soundpack_port, value);
  wipe(value, sizeof value);
  if (refused.empty())
    return 1;
  report.tell("bad value for setting " + quoted + " ignored (" + refused + ")");
  return 0;
}

// The settings end at the first tag that opens none. The end of the file, or
// the root's own closing tag, ends them as it should; a closing tag of
// another name, or a tag that cannot be read, ends them early.
void tell_early_end(const memory_xml_reader &reader, int from, const char *tag, const reporter &report)
{
  if (reader.last_open_at() < from)
    return;  // no tag was left
  int readable = reader.last_byte() == '>';
  for (const char *p = tag; *p && readable; p++)
    readable = (unsigned char)*p >= 32 && (unsigned char)*p <= 126;
  if (readable && tag[0] == '/' && !strcmp(tag + 1, "server_config"))
    return;
  if (readable && tag[0] == '/')
    tell_rest_ignored("stray closing tag " + on_line(reader.last_open_line()), report);
  else
    tell_rest_ignored("unreadable tag " + on_line(reader.last_open_line()) +
                          " (holds a tab, a line break or a byte outside printable ASCII, or is not closed)",
                      report);
}

} // namespace

int tesk_server_config_parse(const char *text, int n, tesk_net_settings *out, FILE *terminal)
{
  const reporter report{terminal};
  if (!text || n < 0 || !out)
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
  reader.hide_texts(2);  // the password may stand anywhere a text is read
  if (!reader.check_xml_header_string(line)) {
    // Markup that stands first, except a processing instruction, which is
    // a broken declaration.
    int first = 0, closed = 0;
    while (first < n && (text[first] == ' ' || text[first] == '\t'))
      first++;
    const markup_kind *kind = first < n && text[first] == '<' ? markup_at(text + first, n - first, &closed) : nullptr;
    if (kind && kind->opening[1] != '?') {
      tell_ignored(markup_told(*kind, 1, closed), file_ignored, report);
      return 0;
    }
    report.warn("Warning in tesk_server_config_parse(), %s has no valid declaration line.\n", TESK_SERVER_CONFIG_FILE,
                "no valid declaration line; the file is ignored");
    return 0;
  }
  if (tell_markup_ahead(reader, file_ignored, report))
    return 0;
  char tag[1000];
  if (!reader.read_tag(tag, sizeof tag) || strcmp(tag, "server_config") != 0) {
    report.warn("Warning in tesk_server_config_parse(), %s does not begin with <server_config>.\n",
                TESK_SERVER_CONFIG_FILE, "does not begin with <server_config>; the file is ignored");
    return 0;
  }
  // Values go to a copy first, so a refused value never leaves half a text.
  tesk_net_settings work = *out;
  for (;;) {
    int from = reader.position();
    if (tell_markup_ahead(reader, rest_ignored, report))
      break;
    if (!reader.read_tag(tag, sizeof tag)) {
      tell_early_end(reader, from, tag, report);
      break;
    }
    read_setting(reader, tag, &work, report);
  }
  *out = work;
  wipe((char *)&work, sizeof work);
  return 1;
}

int tesk_server_config_load(const char *path, tesk_net_settings *out, FILE *terminal)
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
  else if (found < 0 && errno == EFBIG) {
    const std::string told = std::string("unable to read '") + path + "' (too large: more than " +
                             std::to_string(max_file_size) + " bytes); the file is ignored";
    reporter{terminal}.warn("Error in tesk_server_config_load(), %s.\n", told.c_str(), told);
  } else if (found < 0)
    reporter{terminal}.warn("Error in tesk_server_config_load(), unable to read '%s'.\n", path,
                            std::string("unable to read '") + path + "'; the file is ignored");
  else if (tesk_server_config_parse(data, n, out, terminal))
    result = 1;
  if (data) {
    // The file may hold the password: leave no copy behind.
    wipe(data, (size_t)max_file_size);
    free(data);
  }
  return result;
}

int tesk_server_config_apply(const char *path, FILE *terminal)
{
  tesk_net_settings settings;
  tesk_net_settings_defaults(&settings);
  int result = tesk_server_config_load(path, &settings, terminal);
  if (result == 1)
    TESK_DEBUG(2, "tesk_server_config_apply() - read server settings from '%s'.\n", path);
  tesk_net_settings_set(&settings);
  wipe((char *)&settings, sizeof settings);
  tesk_net_settings_apply_tls();
  return result;
}

void tesk_server_config_tell_trust(FILE *terminal)
{
  const char *problem = ssl_get_verify_ca_problem();
  if (!terminal || !problem[0])
    return;
  fprintf(terminal,
          "%s: setting 'tls_ca_file' names a file that cannot be loaded (%s); only the system's trusted "
          "authorities are used\n",
          TESK_SERVER_CONFIG_FILE, problem);
  fflush(terminal);
}
