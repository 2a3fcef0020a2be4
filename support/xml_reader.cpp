// Streaming reader of the configuration XML dialect, byte by byte through
// read_byte, with the declaration check and the open-tag stack.
#include "xml_reader.h"

#include <cstring>

#include "hex_digit.h"
#include "library_log.h"
#include "words.h"

// Log bits and category sent with each report: bit_caller goes with bad arguments, bit_data with
// bad input, bit_header with a bad declaration and bit_critical with a null file.
enum { xml_category = 6, bit_caller = 4, bit_data = 64, bit_header = 128, bit_critical = 1 };

void tesk_xml_push_tag(tesk_xml_tag_entry **stack, const char *name)
{
  tesk_xml_tag_entry *e = new tesk_xml_tag_entry;
  // strncpy writes no terminator when the name reaches the limit, so the next line ends it; a
  // 1200-character tag is kept as its first 999 characters.
  strncpy(e->name, name, tesk_xml_tag_entry::name_size - 1);
  e->name[tesk_xml_tag_entry::name_size - 1] = 0;
  e->below = *stack;
  *stack = e;
}

void tesk_xml_free_tags(tesk_xml_tag_entry **stack)
{
  while (*stack) {
    tesk_xml_tag_entry *below = (*stack)->below;
    delete *stack;
    *stack = below;
  }
}

tesk_xml_reader::~tesk_xml_reader()
{
  // Frees tags still open, for example when reading stopped early; when a derived destructor has
  // already freed them the stack is empty here and nothing happens.
  free_stack();
}

void tesk_xml_reader::free_stack()
{
  tesk_xml_free_tags(&stack);
}

int tesk_xml_reader::open_tag_count() const
{
  int n = 0;
  for (const tesk_xml_tag_entry *e = stack; e; e = e->below)
    n++;
  return n;
}

void tesk_xml_reader::push(const char *name)
{
  tesk_xml_push_tag(&stack, name);
}

void tesk_xml_reader::hide_texts(int first_line)
{
  hidden = 1;
  line = first_line;
}

// Every byte comes through here, so the line count stays true.
int tesk_xml_reader::next_byte()
{
  // read_byte is the derived class's source; reading it directly would bypass the line count.
  int c = read_byte();
  if (c == '\n')
    line++;
  return c;
}

// --- declaration -----------------------------------------------------------

static const char *skip_blanks(const char *p)
{
  while (*p == ' ' || *p == '\t')
    p++;
  return p;
}

// Accepts a line such as <?xml version="1.0" encoding="ISO-8859-1"?>: after the first word, each
// pass takes a keyword, '=' and a quoted value, in either order, until the text ends or ?>
// follows; both keywords must appear, and any failure is logged and gives 0.
int tesk_xml_reader::check_xml_header_string(const char *line)
{
  static const char *prefix = "Warning in tesk_xml_reader::check_xml_header_string(), ";
  auto warn = [&](const char *what) {
    TESK_LOG(bit_header, xml_category, "%s%s", prefix, what);
    return 0;
  };
  if (!same_word(line, "<?xml"))
    return warn("missing opening '<?xml' tag.");
  const char *p = next_arg(line);
  if (!p)
    return warn("didn't get either version or encoding.");
  bool have_version = false, have_encoding = false;
  for (;;) {
    bool version;
    if (strncmp(p, "version", 7) == 0) {
      version = true;
      p += 7;
    } else if (strncmp(p, "encoding", 8) == 0) {
      version = false;
      p += 8;
    } else {
      return warn("unknown tag found.");
    }
    p = skip_blanks(p);
    if (*p != '=')
      return warn(version ? "'version' tag found, but no version." : "'encoding' tag found, but no encoding.");
    p = skip_blanks(p + 1);
    if (*p != '"')
      return warn(version ? "'version' tag found, but no opening version quote."
                          : "'encoding' tag found, but no opening encoding quote.");
    // The value runs to the next quote and its content is not checked, so any version or encoding
    // text passes.
    const char *close = strchr(p + 1, '"');
    if (!close)
      return warn(version ? "'version' tag found, but no closing version quote."
                          : "'encoding' tag found, but no closing encoding quote.");
    if (version)
      have_version = true;
    else
      have_encoding = true;
    p = skip_blanks(close + 1);
    if (*p == 0 || strncmp(p, "?>", 2) == 0)
      break;
  }
  if (!have_encoding)
    return warn("didn't get encoding.");
  if (!have_version)
    return warn("didn't get version.");
  return 1;
}

// --- blocks and tags ---------------------------------------------------------

int tesk_xml_reader::skip_chunk()
{
  return skip_to_open_bracket(1);
}

// Skips bytes up to and including the next '<'; 0 at the end of input. A '>'
// on the way is reported when warn_closing is set.
int tesk_xml_reader::skip_to_open_bracket(int warn_closing)
{
  for (;;) {
    int c = next_byte();
    if (c < 0)
      return 0;
    if (c == '<')
      return 1;
    if (c == '>' && warn_closing)
      library_log("Warning in tesk_xml_reader::skip_chunk(), got closing bracket?", bit_data, xml_category);
  }
}

// The destination check at the top of every reader that fills a buffer;
// 1 when dest can hold at least the terminator.
static int check_dest(const char *dest, int size, const char *null_message, const char *small_message)
{
  if (!dest) {
    library_log(null_message, bit_caller, xml_category);
    return 0;
  }
  if (size <= 0) {
    library_log(small_message, bit_caller, xml_category);
    return 0;
  }
  return 1;
}

// Reads up to the next '<' or '>', which is consumed but not stored, then decodes entities; bytes
// past size - 1 are read and dropped so the stream still ends after the bracket. Example: in a
// tag, "port>" stores "port".
int tesk_xml_reader::read_block(char *dest, int size, int in_tag)
{
  if (!check_dest(dest, size, "Error in tesk_xml_reader::read_block(), NULL dest?",
                  "Error in tesk_xml_reader::read_block(), dest is too small?"))
    return 0;
  int n = 0;
  int unprintable = 0;
  int c;
  for (;;) {
    c = next_byte();
    if (c < 0) {
      dest[n] = 0;
      library_log("Warning in tesk_xml_reader::read_block(), file corruption - got EOF before trailing bracket.",
                  bit_data, xml_category);
      return 0;
    }
    if (c == '<' || c == '>')
      break;
    if (n < size - 1) {
      // Only stored bytes are checked; tab and line feed count as unprintable too, and any such
      // byte makes the result 0 although dest holds the text.
      if (c < 32 || c > 126)
        unprintable++;
      dest[n++] = (char)c;
    }
  }
  // The bracket that ended the block is checked against the expected one: '>' in a tag, '<' before
  // a closing tag in data.
  if (in_tag && c == '<')
    library_log("Warning in tesk_xml_reader::read_block(), got second open bracket?", bit_data, xml_category);
  else if (!in_tag && c == '>')
    library_log("Warning in tesk_xml_reader::read_block(), got second closing bracket?", bit_data, xml_category);
  dest[n] = 0;
  if (unprintable)
    return 0;
  compact_string(dest);
  return 1;
}

// Decodes &lt;, &gt; and &amp; in place; each shrinks to one byte, so out never passes p. Example:
// "a&lt;b" becomes "a<b". Any other '&' is reported and copied as is.
void tesk_xml_reader::compact_string(char *text)
{
  if (!text)
    return;
  char *out = text;
  for (const char *p = text; *p;) {
    if (*p == '&') {
      if (strncmp(p, "&lt;", 4) == 0) {
        *out++ = '<';
        p += 4;
        continue;
      }
      if (strncmp(p, "&gt;", 4) == 0) {
        *out++ = '>';
        p += 4;
        continue;
      }
      if (strncmp(p, "&amp;", 5) == 0) {
        *out++ = '&';
        p += 5;
        continue;
      }
      library_log("Warning in tesk_xml_reader::compact_string(), unknown '&' conversion found?", bit_data,
                  xml_category);
    }
    *out++ = *p++;
  }
  *out = 0;
}

// Pops the top entry whatever closing says and gives 0 only on an empty stack; a missing '/' or a
// different name is just reported, naming the line under hide_texts.
int tesk_xml_reader::pop_stack_entry(const char *closing)
{
  if (!closing)
    closing = "";
  if (closing[0] != '/') {
    if (hidden)
      TESK_LOG(bit_data, xml_category, "Warning in tesk_xml_reader::pop_stack_entry() - got bad closing tag on line %d?",
               line);
    else
      TESK_LOG(bit_data, xml_category, "Warning in tesk_xml_reader::pop_stack_entry() - got bad closing tag '%s'?",
               closing);
  } else {
    closing++;
  }
  if (!stack) {
    if (hidden)
      TESK_LOG(bit_data, xml_category,
               "Error in tesk_xml_reader::pop_stack_entry() - closing tag on line %d found with no tag open.", line);
    else
      TESK_LOG(bit_data, xml_category,
               "Error in tesk_xml_reader::pop_stack_entry() - closing tag '%s' found with no tag open.", closing);
    return 0;
  }
  tesk_xml_tag_entry *e = stack;
  // Unlinked before the compare, so a mismatch still pops the entry and the depth follows the
  // closing tags read.
  stack = e->below;
  if (strcmp(e->name, closing) != 0) {
    if (hidden)
      TESK_LOG(bit_data, xml_category,
               "Warning in tesk_xml_reader::pop_stack_entry() - closing tag on line %d did not match the open tag.",
               line);
    else
      TESK_LOG(bit_data, xml_category,
               "Warning in tesk_xml_reader::pop_stack_entry() - popped tag '%s' did not match expected tag '%s'.",
               closing, e->name);
  }
  delete e;
  return 1;
}

// A closing tag is popped and gives 0, so a loop reading children with this ends at the parent's
// closing tag; an opening tag is pushed, unless it held unprintable bytes.
int tesk_xml_reader::read_tag(char *dest, int size)
{
  if (!check_dest(dest, size, "Error in tesk_xml_reader::read_tag(), NULL dest?",
                  "Error in tesk_xml_reader::read_tag(), dest is too small?"))
    return 0;
  if (!skip_to_open_bracket())
    return 0;
  if (!read_block(dest, size, 1))
    return 0;
  if (dest[0] == '/') {
    pop_stack_entry(dest);
    return 0;
  }
  push(dest);
  return 1;
}

// --- values ------------------------------------------------------------------

int tesk_xml_reader::read_data(char *dest, int size)
{
  if (!check_dest(dest, size, "Error in tesk_xml_reader::read_data(char[]), NULL dest?",
                  "Error in tesk_xml_reader::read_data(char[]), dest is too small?"))
    return 0;
  // On failure the closing tag stays unread and the element stays on the stack.
  if (!read_block(dest, size, 0))
    return 0;
  char closing[tesk_xml_tag_entry::name_size];
  read_block(closing, sizeof closing, 1);
  pop_stack_entry(closing);
  return 1;
}

int tesk_xml_reader::read_data(int *out)
{
  if (!out) {
    library_log("Error in tesk_xml_reader::read_data(int), NULL dest?", bit_caller, xml_category);
    return 0;
  }
  char text[100];
  if (!read_block(text, sizeof text, 0))
    return 0;
  int result = 1;
  if (!get_int_arg(text, out)) {
    if (hidden)
      TESK_LOG(bit_data, xml_category, "Warning in tesk_xml_reader::read_data(int) - got non-number on line %d.", line);
    else
      TESK_LOG(bit_data, xml_category, "Warning in tesk_xml_reader::read_data(int) - got non-number'%s'.", text);
    result = 0;
  }
  // The closing tag is consumed and popped even when the number failed, so the reader stays in
  // step for the next element.
  char closing[100];
  read_block(closing, sizeof closing, 1);
  pop_stack_entry(closing);
  return result;
}

// Pushes openings, pops closings and ignores tags starting with '!', until a closing pops the
// element on top at the call. Example, after reading "a" of <a><b>1</b></a>: b is pushed, /b pops
// b, /a pops a and gives 1.
int tesk_xml_reader::skip_data()
{
  if (!stack) {
    library_log("Error in tesk_xml_reader::skip_data() - you must read at least the opening tag before skipping data.",
                bit_caller, xml_category);
    return 0;
  }
  const tesk_xml_tag_entry *element = stack;
  char block[tesk_xml_tag_entry::name_size];
  for (;;) {
    if (!skip_chunk()) {
      library_log("Warning in tesk_xml_reader::skip_data() - unable to read chunk?", bit_data, xml_category);
      return 0;
    }
    if (!read_block(block, sizeof block, 1)) {
      library_log("Warning in tesk_xml_reader::skip_data() - unable to read block?", bit_data, xml_category);
      return 0;
    }
    if (block[0] == '!')
      continue;
    if (block[0] == '/') {
      // Checked before the pop, which deletes the entry element points to.
      bool done = stack == element;
      pop_stack_entry(block);
      if (done)
        return 1;
      continue;
    }
    push(block);
  }
}

// Expects the writer's layout: '<', the 8 bytes ![CDATA[, then hex digit pairs up to the '>' of
// ]]>. Example: "4a" stores byte 0x4a. At most size bytes are stored.
int tesk_xml_reader::read_cdata(char *dest, int size)
{
  if (!check_dest(dest, size, "Error in tesk_xml_reader::read_cdata(), NULL dest?",
                  "Error in tesk_xml_reader::read_cdata(), dest is too small?"))
    return 0;
  if (!skip_to_open_bracket())
    return 0;
  static const char header[] = "![CDATA[";
  int want = size < 9 ? size - 1 : 8;
  int got = 0;
  char head[9];
  while (got < want) {
    int c = next_byte();
    if (c < 0)
      break;
    head[got++] = (char)c;
  }
  head[got] = 0;
  if (strcmp(head, header) != 0) {
    library_log("Warning in tesk_xml_reader::read_cdata(), did not get ![CDATA[ header.", bit_data, xml_category);
    return 0;
  }
  int n = 0;
  int high = -1;
  while (n < size) {
    int c = next_byte();
    if (c < 0)
      return 0;
    if (c == '<' || c == '>')
      break;
    // Bytes for which tesk_hex_digit gives a negative value are skipped; a digit left without its
    // partner at the end is dropped.
    int v = tesk_hex_digit(c);
    if (v < 0)
      continue;
    if (high < 0) {
      high = v;
    } else {
      dest[n++] = (char)(high * 16 + v);
      high = -1;
    }
  }
  // Consumes the rest through the enclosing element's closing tag, which is popped.
  skip_data();
  return n;
}

// --- file variant ------------------------------------------------------------

tesk_xml_file_reader::tesk_xml_file_reader(FILE *f) : file(f)
{
  if (!f)
    library_log("Error in tesk_xml_file_reader::tesk_xml_file_reader(), NULL file handle.", bit_critical, xml_category);
}

int tesk_xml_file_reader::read_byte()
{
  if (!file)  // a missing file reads as empty
    return -1;
  // fgetc gives the byte as 0..255 or EOF; EOF becomes the -1 the base class expects.
  int c = fgetc(file);
  return c == EOF ? -1 : c;
}

tesk_xml_file_reader::~tesk_xml_file_reader()
{
  // The file is not closed here; the stack is freed before the base destructor, which then finds
  // it empty.
  file = nullptr;
  free_stack();
}
