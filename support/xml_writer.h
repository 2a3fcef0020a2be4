// Writer of the configuration XML dialect: a declaration line, then one
// element per line, indented by two spaces per enclosing element; a leaf is
// one line, a container's tags stand on lines of their own. Values are
// single-line printable ASCII with '<', '>' and '&' escaped.
#pragma once
#include <cstdio>

#include "xml_reader.h"

class tesk_xml_writer {
 public:
  tesk_xml_writer() : depth(0), stack(nullptr) {}
  // Writes a NUL-terminated text unchanged.
  virtual void write(const char *text) = 0;
  virtual ~tesk_xml_writer();
  tesk_xml_writer(const tesk_xml_writer &) = delete;
  tesk_xml_writer &operator=(const tesk_xml_writer &) = delete;

  void write_header();
  // Opens an element: indentation, "<name", " attributes" when given, ">"
  // and a line feed when newline is non-zero.
  void write_tag(const char *name, int newline, const char *attributes = nullptr);
  // A value with the three escapes; bytes that could not be read back are
  // written as a space (control bytes) or "." (0x80 and above).
  void write_string(const char *text);
  // Closes the top element; indent for a container's closing line.
  void end_tag(const char *expected, int indent);
  void write_empty_tag(const char *name, const char *attributes = nullptr);
  void write_newline();
  void write_indent();
  void write_cdata(const void *bytes, int length);

  int depth;  // open tags, also the indentation level

 protected:
  void free_stack();

 private:
  void write_tag_start(const char *name, const char *attributes);
  tesk_xml_tag_entry *stack;
};

// Writes to an open stdio file that the caller owns.
class tesk_xml_file_writer : public tesk_xml_writer {
 public:
  explicit tesk_xml_file_writer(FILE *file);
  void write(const char *text) override;
  ~tesk_xml_file_writer() override;

 private:
  FILE *file;
};
