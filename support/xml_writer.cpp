// Writer of the configuration XML dialect through the write primitive.
#include "xml_writer.h"

#include <cstring>

#include "tesk_hooks.h"

enum { xml_category = 6, bit_caller = 4, bit_data = 64, bit_critical = 1 };

tesk_xml_writer::~tesk_xml_writer()
{
  free_stack();
}

void tesk_xml_writer::free_stack()
{
  tesk_xml_free_tags(&stack);
}

// The declaration check_xml_header_string accepts: both keywords, each with a quoted value.
void tesk_xml_writer::write_header()
{
  write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
}

void tesk_xml_writer::write_indent()
{
  // Two spaces per open element; write_tag raises depth after its own line, so children sit one
  // level deeper.
  for (int i = 0; i < depth; i++)
    write("  ");
}

void tesk_xml_writer::write_newline()
{
  write("\n");
}

// Example: "a<b" is written as "a", "&lt;", "b". Bytes are read as unsigned char so those above
// 127 compare as such.
void tesk_xml_writer::write_string(const char *text)
{
  if (!text) {
    library_log("Error in tesk_xml_writer::write_string(), NULL data.\n", bit_caller, xml_category);
    return;
  }
  // Plain bytes are gathered in a small buffer between the escapes.
  char run[256];
  int n = 0;
  auto flush = [&]() {
    if (n) {
      run[n] = 0;
      write(run);
      n = 0;
    }
  };
  for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
    const char *escape = nullptr;
    unsigned char c = *p;
    if (c == '<')
      escape = "&lt;";
    else if (c == '>')
      escape = "&gt;";
    else if (c == '&')
      escape = "&amp;";
    if (escape) {
      flush();
      write(escape);
      continue;
    }
    // Tab and line feed become spaces as well, since the reader rejects any stored byte below 32.
    if (c < 32 || c == 127)
      c = ' ';
    else if (c > 127)
      c = '.';
    run[n++] = (char)c;
    // One byte is kept for the terminator that flush adds.
    if (n == (int)sizeof run - 1)
      flush();
  }
  flush();
}

// Indentation, "<name" and " attributes" when given.
void tesk_xml_writer::write_tag_start(const char *name, const char *attributes)
{
  write_indent();
  write("<");
  write_string(name);
  if (attributes) {
    write(" ");
    write(attributes);
  }
}

void tesk_xml_writer::write_tag(const char *name, int newline, const char *attributes)
{
  if (!name) {
    library_log("Error in tesk_xml_writer::write_tag(), NULL tag.\n", bit_caller, xml_category);
    return;
  }
  // Pushed first so end_tag can write the name back; the stored copy is cut to 999 characters.
  tesk_xml_push_tag(&stack, name);
  write_tag_start(name, attributes);
  write(newline ? ">\n" : ">");
  depth++;
}

// depth drops before the indent so the closing line lines up with its opening. The name written is
// the stacked one; expected is only compared. An empty stack still gets a placeholder closing tag.
void tesk_xml_writer::end_tag(const char *expected, int indent)
{
  if (depth > 0)  // an end_tag too many leaves the depth at 0
    depth--;
  if (indent && depth > 0)
    write_indent();
  write("</");
  if (stack) {
    tesk_xml_tag_entry *e = stack;
    stack = e->below;
    if (expected && strcmp(expected, e->name) != 0)
      library_log("Warning in tesk_xml_writer::end_tag(), tried to close wrong tag.\n", bit_data, xml_category);
    write_string(e->name);
    delete e;
  } else {
    library_log("Error in tesk_xml_writer::end_tag(), tag stack empty.\n", bit_caller, xml_category);
    write("_BOGUS_ENDING_TAG_");
  }
  write(">\n");
}

void tesk_xml_writer::write_empty_tag(const char *name, const char *attributes)
{
  if (!name) {
    library_log("Error in tesk_xml_writer::write_empty_tag(), NULL tag.\n", bit_caller, xml_category);
    return;
  }
  // Neither pushed nor counted in depth, as it closes itself.
  write_tag_start(name, attributes);
  write(" />\n");
}

// Each line holds 32 bytes as 64 lowercase hex digits plus line feed and terminator, the 66 bytes
// of line. Example: 40 bytes give a line of 64 digits and one of 16.
void tesk_xml_writer::write_cdata(const void *bytes, int length)
{
  static const char digits[] = "0123456789abcdef";
  const unsigned char *b = static_cast<const unsigned char *>(bytes);
  if (!b || length < 0)
    length = 0;
  write("<![CDATA[\n");
  char line[32 * 2 + 2];
  int n = 0;
  for (int i = 0; i < length; i++) {
    line[n++] = digits[b[i] >> 4];
    line[n++] = digits[b[i] & 15];
    if ((i + 1) % 32 == 0 || i + 1 == length) {
      line[n++] = '\n';
      line[n] = 0;
      write(line);
      n = 0;
    }
  }
  write("]]>\n");
}

tesk_xml_file_writer::tesk_xml_file_writer(FILE *f) : file(f)
{
  if (!f)
    library_log("Error in tesk_xml_file_writer::tesk_xml_file_writer(), NULL file handle.\n", bit_critical,
                xml_category);
}

void tesk_xml_file_writer::write(const char *text)
{
  // The text goes through "%s", so a '%' in it is written as is.
  if (file && text)  // without a file the output is dropped
    fprintf(file, "%s", text);
}

tesk_xml_file_writer::~tesk_xml_file_writer()
{
  // The file is left open for its owner.
  file = nullptr;
  free_stack();
}
