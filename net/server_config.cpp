// Reader of "server.cfg", the server settings in the configuration XML
// dialect: the client's read-only file, and what the test world reads too.
#include "server_config.h"

#include "debug_level.h"
#include "own_file.h"
#include "ssl_startup.h"
#include "xml_reader.h"
#include "config_markup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const int max_file_size = 65536;

// The markup found in the file, in file order; the reader reads a copy with
// all of it blanked, and tells a piece of it when a step reads past its start.
class markup_list {
 public:
  explicit markup_list(std::vector<tesk_config_markup> found) : spans(std::move(found)) {}
  // The first that starts in [from, to), or null.
  const tesk_config_markup *first_in(int from, int to) const
  {
    auto it = std::lower_bound(spans.begin(), spans.end(), from,
                               [](const tesk_config_markup &m, int at) { return m.start < at; });
    return it != spans.end() && it->start < to ? &*it : nullptr;
  }
  // The markup that holds the rest of the file when it starts in [from, to),
  // or null.
  const tesk_config_markup *open_in(int from, int to) const
  {
    if (spans.empty() || spans.back().closed)
      return nullptr;
    const tesk_config_markup &last = spans.back();
    return last.start >= from && last.start < to ? &last : nullptr;
  }

 private:
  std::vector<tesk_config_markup> spans;
};

// What a tag is to the root, by its text between the '<' and the byte that
// ended it: XML allows blanks after the name, "/" before the '>' of an
// empty element, and attributes after a blank.
enum root_tag { other_tag, root_start, root_empty, root_with_attributes, root_end };

int is_xml_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

root_tag root_tag_of(const char *text, int n)
{
  static const char name[] = "server_config";
  const int k = (int)sizeof name - 1;
  const int closing = n > 0 && text[0] == '/';
  if (n - closing < k || memcmp(text + closing, name, k) != 0)
    return other_tag;
  const int after = closing + k;
  int i = after;
  while (i < n && is_xml_blank(text[i]))
    i++;
  if (i == n)
    return closing ? root_end : root_start;
  if (closing)
    return other_tag;
  if (i == n - 1 && text[i] == '/')
    return root_empty;
  return i > after || text[after] == '/' ? root_with_attributes : other_tag;
}

// The XML reader over bytes in memory, which can also tell the byte that
// ended the last block and where the last tag began, and find its way past a
// broken element. It reads the file with its markup blanked, from the end of
// the declaration, and once the root is open, only up to the root's end:
// no step, however it recovers, reads past it. Offsets are the file's own.
class memory_xml_reader : public tesk_xml_reader {
 public:
  memory_xml_reader(const char *bytes, int n, int from)
      : data(bytes), size(n), begin(from), at(from), open_at(-1), tag_at(-1), open_line(0)
  {
  }
  int read_byte() override
  {
    if (at >= size)
      return -1;
    int c = (unsigned char)data[at++];
    if (c == '<') {
      tag_at = open_at;
      open_at = at - 1;
      open_line = current_line();
    }
    return c;
  }
  int last_byte() const { return at > begin ? (unsigned char)data[at - 1] : -1; }
  int at_end() const { return at >= size; }
  int position() const { return at; }
  // The offset (-1 before any) and the line of the last '<' read.
  int last_open_at() const { return open_at; }
  int last_open_line() const { return open_line; }
  // What the last tag read is to the root: the one a '>' just ended, or
  // the one a '<' just cut short, which may begin the root but ends nothing.
  root_tag last_tag_root() const
  {
    if (last_byte() == '>' && open_at >= 0)
      return root_tag_of(data + open_at + 1, at - open_at - 2);
    if (last_byte() == '<' && tag_at >= 0) {
      root_tag t = root_tag_of(data + tag_at + 1, at - tag_at - 2);
      return t == root_end ? other_tag : t;
    }
    return other_tag;
  }
  // Moves past the next tag that is text (a '<' just read included); 0 when
  // there is none (nothing moved).
  int skip_past_tag(const std::string &text)
  {
    for (int i = last_byte() == '<' ? at - 1 : at; i + (int)text.size() <= size; i++)
      if (data[i] == '<' && !memcmp(data + i, text.data(), text.size())) {
        move_to(i + (int)text.size());
        return 1;
      }
    return 0;
  }
  void skip_rest() { at = size; }
  // Reading ends at offset from now on.
  void end_at(int offset)
  {
    if (offset < size)
      size = offset < at ? at : offset;
  }
  int end() const { return size; }
  // Moves on to offset; the line count goes on past what was skipped.
  void move_to(int offset)
  {
    hide_texts(line_of(offset));
    at = offset;
  }
  // The line of the byte at offset, at or past the next one.
  int line_of(int offset) const
  {
    int line = current_line();
    for (int i = at; i < offset && i < size; i++)
      line += data[i] == '\n';
    return line;
  }

 private:
  const char *data;
  int size;
  int begin;
  int at;
  int open_at;
  int tag_at;  // the '<' read before open_at
  int open_line;
};

void wipe(char *bytes, size_t n)
{
  volatile char *p = bytes;
  for (size_t i = 0; i < n; i++)
    p[i] = 0;
}

// A refusal goes to the debug log and, when the caller gave a terminal, to
// the player there as one line "server.cfg: <told>", in the same words.
// Neither ever holds a value read from the file.
struct reporter {
  FILE *terminal;
  const char *heading = "Warning in tesk_server_config_parse()";

  void tell(const std::string &told) const
  {
    TESK_DEBUG(1, "%s, %s.\n", heading, told.c_str());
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
std::string holds_markup(const tesk_config_markup &m)
{
  return std::string("holds a ") + m.kind->name + " " + on_line(m.line) + ": " + m.kind->why;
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

// "comment on line 4 (the file takes no comments)". A DOCTYPE is never
// told as not closed: it holds the rest of the file, closed or not.
std::string markup_told(const tesk_config_markup &m)
{
  return std::string(m.kind->name) + " " + on_line(m.line) + (m.closed || !m.kind->closing ? "" : " is not closed") +
         " (" + m.kind->why + ")";
}

// Markup read past where a setting should begin (between settings or inside
// a tag) ends the reading there: told with ignored, 1. 0 when the bytes from
// from to to hold none.
int tell_markup_in(const markup_list &markup, int from, int to, const char *ignored, const reporter &report)
{
  const tesk_config_markup *m = markup.first_in(from, to);
  if (!m)
    return 0;
  tell_ignored(markup_told(*m), ignored, report);
  return 1;
}

// An element opened on line that no closing tag ends.
void tell_not_closed(const std::string &name, int line, const reporter &report)
{
  tell_rest_ignored((is_known(name) ? "setting '" + name + "' " : std::string("tag ")) + on_line(line) +
                        " is not closed",
                    report);
}

// Markup that never ends, or a DOCTYPE, takes the rest of the file with it;
// told without why when the warning just before named it already.
void tell_markup_not_closed(const tesk_config_markup &open, const reporter &report, int named = 0)
{
  tell_rest_ignored(named ? std::string(open.kind->name) + " " + on_line(open.line) +
                                (open.kind->closing ? " is not closed" : " ends the reading")
                          : markup_told(open),
                    report);
}

// An element skipped without being read: whether its closing tag came, the
// first markup it held, and the markup that never ended, if it ran into one.
struct skipped_element {
  int closed = 1;
  const tesk_config_markup *inside = nullptr;
  const tesk_config_markup *open = nullptr;
};

// Skips an element that is not read; one whose closing tag never comes takes
// the rest of the file with it, the root's closing tag included. Told after
// the element's own warning, by tell_skipped_end.
skipped_element skip_element(memory_xml_reader &reader, const markup_list &markup)
{
  int from = reader.position();
  skipped_element e;
  e.closed = reader.skip_data() && reader.last_tag_root() != root_end;
  e.inside = markup.first_in(from, reader.position());
  if (!e.closed) {
    e.open = markup.open_in(from, reader.position());
    reader.skip_rest();
  }
  return e;
}

// Why an element skipped whole is ignored, besides its own reason: the
// first markup it held; "" for none, or when that one never ended (told at
// the end).
std::string skipped_holds(const skipped_element &e)
{
  return e.inside && e.inside->closed ? holds_markup(*e.inside) : "";
}

void tell_skipped_end(const skipped_element &e, const std::string &name, int line, const reporter &report)
{
  if (e.closed)
    return;
  if (e.open)
    tell_markup_not_closed(*e.open, report);
  else
    tell_not_closed(name, line, report);
}

// After a value that was cut short or could not be read, its element begun
// at from: the element is closed, and reading goes on past its closing tag,
// so that nothing of what it held is read as a tag. Without one, the rest
// of the file is ignored. named: the markup that the value's refusal named.
void leave_broken_element(memory_xml_reader &reader, const markup_list &markup, int from, const std::string &name,
                          int line, const reporter &report, const tesk_config_markup *named = nullptr)
{
  reader.pop_stack_entry(("/" + name).c_str());
  if (reader.skip_past_tag("</" + name + ">"))
    return;
  if (const tesk_config_markup *open = markup.open_in(from, reader.end())) {
    reader.skip_rest();
    tell_markup_not_closed(*open, report, open == named);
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
int read_setting(memory_xml_reader &reader, const markup_list &markup, const char *tag, tesk_net_settings *out,
                 const reporter &report)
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
    skipped_element e;
    if (attributes && n > 0 && tag[n - 1] == '/')
      reader.pop_stack_entry((std::string("/") + tag).c_str());  // an empty element: nothing more to read
    else
      e = skip_element(reader, markup);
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
  char closing[tesk_xml_tag_entry::name_size];
  closing[0] = 0;
  const int from = reader.position();
  int readable = reader.read_block(value, value_size, 0);
  // The value is whole only when a '<' ended it and the element's own
  // closing tag follows; a bare '<' or '>' in it would cut it short.
  int closed = 0, whole = 0;
  if (readable && reader.last_byte() == '<') {
    int got = reader.read_block(closing, sizeof closing, 1);
    closed = reader.last_byte() == '>' && closing[0] == '/';
    whole = got && closed && !strcmp(closing + 1, tag);
  }
  std::string refused;
  const tesk_config_markup *held = markup.first_in(from, reader.position());
  if (held)  // refused as what it is, whatever else is wrong with the value
    refused = holds_markup(*held);
  else if (!readable)
    refused = "holds a tab, a line break or a byte outside printable ASCII, or is not closed";
  else if (!whole)
    refused = "cut short by a bare '<' or '>', or not closed by its own closing tag";
  if (!refused.empty()) {
    wipe(value, sizeof value);
    wipe(closing, sizeof closing);
    report.tell("unreadable value for setting " + quoted + " ignored (" + refused + ")");
    if (closed)
      reader.pop_stack_entry(("/" + name).c_str());  // closed, by its own name or another
    else
      leave_broken_element(reader, markup, from, name, line, report, held);
    return 0;
  }
  reader.pop_stack_entry(closing);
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
  if (reader.last_open_at() < from || reader.last_tag_root() == root_end)
    return;  // no tag was left, or the root's own
  int readable = reader.last_byte() == '>';
  for (const char *p = tag; *p && readable; p++)
    readable = (unsigned char)*p >= 32 && (unsigned char)*p <= 126;
  if (readable && tag[0] == '/')
    tell_rest_ignored("stray closing tag " + on_line(reader.last_open_line()), report);
  else
    tell_rest_ignored("unreadable tag " + on_line(reader.last_open_line()) +
                          " (holds a tab, a line break or a byte outside printable ASCII, or is not closed)",
                      report);
}

// Where the declaration that the first line_end bytes hold ends: just past
// its "?>" (outside its quoted values), or at line_end.
int end_of_declaration(const char *text, int line_end)
{
  int quoted = 0;
  for (int i = 0; i + 1 < line_end; i++) {
    if (text[i] == '"')
      quoted = !quoted;
    else if (!quoted && text[i] == '?' && text[i + 1] == '>')
      return i + 2;
  }
  return line_end;
}

// The offset just past the root's first closing tag at or after from, or n.
int end_of_root(const char *text, int n, int from)
{
  for (int i = from; i < n; i++) {
    if (text[i] != '<')
      continue;
    int end = i + 1;
    while (end < n && text[end] != '<' && text[end] != '>')
      end++;
    if (end < n && text[end] == '>' && root_tag_of(text + i + 1, end - i - 1) == root_end)
      return end + 1;
    i = end - 1;
  }
  return n;
}

// XML reads a lone CR as a line break: so does the count of lines told,
// in a copy whose offsets stay the file's.
void lone_crs_to_line_breaks(char *text, int n)
{
  for (int i = 0; i < n; i++)
    if (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n'))
      text[i] = '\n';
}

// A copy of the file to blank its markup in; the file may hold the
// password, so the copy is wiped when it goes.
struct blanked_copy {
  char *bytes;
  int size;
  blanked_copy(const char *text, int n) : bytes((char *)malloc(n > 0 ? n : 1)), size(n)
  {
    if (bytes && n > 0)
      memcpy(bytes, text, n);
  }
  ~blanked_copy()
  {
    if (bytes)
      wipe(bytes, size);
    free(bytes);
  }
  blanked_copy(const blanked_copy &) = delete;
  blanked_copy &operator=(const blanked_copy &) = delete;
};

} // namespace

int tesk_server_config_declaration_end(const char *text, int n)
{
  if (!text || n < 0)
    return -1;
  char line[1000];
  int line_length = 0;
  for (int at = 0; at < n && text[at] != '\n' && text[at] != '\r' && line_length < (int)sizeof line - 1; at++)
    line[line_length++] = text[at];
  line[line_length] = 0;
  // What the check read of the line: it ends at a NUL byte and at the
  // buffer's size, so the declaration may end before the line does.
  const int end = tesk_xml_memory_reader(nullptr, 0).check_xml_header_string(line)
                      ? end_of_declaration(text, (int)strlen(line))
                      : -1;
  wipe(line, sizeof line);
  return end;
}

int tesk_server_config_parse(const char *text, int n, tesk_net_settings *out, FILE *terminal)
{
  const reporter report{terminal};
  if (!text || n < 0 || !out)
    return 0;
  const int declaration_end = tesk_server_config_declaration_end(text, n);
  if (declaration_end < 0) {
    // Markup that stands first, except a processing instruction, which is
    // a broken declaration.
    int first = 0;
    while (first < n && (text[first] == ' ' || text[first] == '\t'))
      first++;
    tesk_config_markup m;
    if (tesk_config_markup_at(text, n, first, &m) && m.kind->opening[1] != '?') {
      m.line = 1;
      tell_ignored(markup_told(m), file_ignored, report);
      return 0;
    }
    report.tell(std::string("no valid declaration line; ") + file_ignored);
    return 0;
  }
  // The rest of the file is read from a copy with every piece of markup
  // blanked, from the declaration's end on (the root may start on its line),
  // so that no step of the reading can take anything inside one for a tag or
  // a value, wherever it starts.
  blanked_copy copy(text, n);
  if (!copy.bytes) {
    report.tell(std::string("out of memory; ") + file_ignored);
    return 0;
  }
  lone_crs_to_line_breaks(copy.bytes, n);
  const markup_list markup(tesk_config_blank_markup(copy.bytes, n, declaration_end));
  memory_xml_reader reader(copy.bytes, n, declaration_end);
  reader.hide_texts(1);  // the password may stand anywhere a text is read
  char tag[1000];
  reader.read_tag(tag, sizeof tag);  // the root's tag, told by what it is to the root below
  if (tell_markup_in(markup, declaration_end, reader.position(), file_ignored, report))
    return 0;
  switch (reader.last_tag_root()) {
    case root_start:
      break;
    case root_empty:
      return 1;  // no settings
    case root_with_attributes:
      report.tell(std::string("tag <server_config> holds more than its name (the file takes no attributes); ") +
                  file_ignored);
      return 0;
    default:
      report.tell(std::string("does not begin with <server_config>; ") + file_ignored);
      return 0;
  }
  // The root ends at its first closing tag outside markup (a value cannot
  // hold a '<'): nothing after it is read or told, whatever step reaches it.
  // The search starts at the last '<' read: a root tag cut short by one
  // ("<server_config</server_config>") has read it already.
  reader.end_at(end_of_root(copy.bytes, n, reader.last_open_at()));
  // Values go to a copy first, so a refused value never leaves half a text.
  tesk_net_settings work = *out;
  for (;;) {
    int from = reader.position();
    int opened = reader.read_tag(tag, sizeof tag);
    if (tell_markup_in(markup, from, reader.position(), rest_ignored, report))
      break;
    if (!opened) {
      tell_early_end(reader, from, tag, report);
      break;
    }
    read_setting(reader, markup, tag, &work, report);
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
  const reporter load_report{terminal, "Error in tesk_server_config_load()"};
  if (found == 0)
    result = 0;
  else if (found < 0 && errno == EFBIG)
    load_report.tell(std::string("unable to read '") + path + "' (too large: more than " +
                     std::to_string(max_file_size) + " bytes); the file is ignored");
  else if (found < 0)
    load_report.tell(std::string("unable to read '") + path + "'; the file is ignored");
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
