// Streaming reader of the configuration XML dialect: a declaration line, then
// nested elements without attributes holding single-line printable values.
// The reader pulls one tag or one value at a time and keeps a stack of the
// open tags to check that closing tags match. Problems are reported and turn
// into a result of 0; the caller decides whether to go on. A file that may
// hold a secret is read with hide_texts: then no report quotes a tag or a
// value, each names its line instead.
#pragma once
#include <cstdio>

// One open tag, shared by the reader's and the writer's stacks.
struct tesk_xml_tag_entry {
  enum { name_size = 1000 };
  char name[name_size];  // copy of the tag text, cut to 999 characters
  tesk_xml_tag_entry *below;
};

// Pushes a copy of name onto the stack.
void tesk_xml_push_tag(tesk_xml_tag_entry **stack, const char *name);
// Deletes every entry and leaves the stack empty.
void tesk_xml_free_tags(tesk_xml_tag_entry **stack);

class tesk_xml_reader {
 public:
  tesk_xml_reader() : stack(nullptr), hidden(0), line(1) {}
  // Next byte of input as 0..255, or -1 at the end.
  virtual int read_byte() = 0;
  virtual ~tesk_xml_reader();
  tesk_xml_reader(const tesk_xml_reader &) = delete;
  tesk_xml_reader &operator=(const tesk_xml_reader &) = delete;

  // From now on reports name the line instead of quoting texts; the next
  // byte is on line first_line (the caller may have read lines already).
  void hide_texts(int first_line);
  // The line of the next byte (counted from 1, or from hide_texts' line).
  int current_line() const { return line; }

  // Validates the declaration line (read by the caller with fget_line).
  int check_xml_header_string(const char *line);
  // 1 for an opening tag (text in dest, pushed); 0 for a closing tag
  // (popped), the end of input or an error.
  int read_tag(char *dest, int size);
  // The text of the current element; its closing tag is consumed.
  int read_data(char *dest, int size);
  int read_data(int *out);
  // A hex-coded CDATA block; the result is the number of bytes stored.
  int read_cdata(char *dest, int size);
  // Skips the rest of the current element, children included.
  int skip_data();

  // The steps of the above.
  int read_block(char *dest, int size, int in_tag);
  int skip_chunk();
  void compact_string(char *text);
  int pop_stack_entry(const char *closing);

  // The open-tag stack (top first), null when empty.
  const tesk_xml_tag_entry *top() const { return stack; }
  int open_tag_count() const;

 protected:
  void free_stack();

 private:
  void push(const char *name);
  int next_byte();
  int skip_to_open_bracket(int warn_closing = 0);
  tesk_xml_tag_entry *stack;
  int hidden;  // reports never quote texts
  int line;    // the line of the next byte
};

// Reads from an open stdio file that the caller owns.
class tesk_xml_file_reader : public tesk_xml_reader {
 public:
  explicit tesk_xml_file_reader(FILE *file);
  int read_byte() override;
  ~tesk_xml_file_reader() override;

 private:
  FILE *file;
};

// Reads from bytes in memory that the caller keeps alive.
class tesk_xml_memory_reader : public tesk_xml_reader {
 public:
  tesk_xml_memory_reader(const char *bytes, int n) : data(bytes), size(n > 0 ? n : 0), at(0) {}
  int read_byte() override { return at < size ? (unsigned char)data[at++] : -1; }

 private:
  const char *data;
  int size;
  int at;
};
