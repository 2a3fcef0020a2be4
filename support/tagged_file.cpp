// Tagged text data files: the byte-wise line, tag and text readers, the number
// blocks and number rows. Every reader is bounded by its destination size.
#include "tagged_file.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "tesk_hooks.h"

static void tagged_warn(const char *text)
{
  library_log(text, 2, 1);
}

// The overflow report of the readers that drop what does not fit.
static void report_overflow(const char *message, const char *dest, int stored, int size)
{
  if (stored == size - 1) {
    tagged_warn(message);
    tagged_warn(dest);
  }
}

int fget_line(FILE *file, char *dest, int size)
{
  if (!file || !dest || size <= 0)
    return 0;
  int c = fgetc(file);
  if (c == EOF) {
    dest[0] = 0;
    return 0;
  }
  int n = 0;
  while (c != EOF && c != 0 && c != '\n' && c != '\r') {
    if (n < size - 1)
      dest[n++] = (char)c;
    c = fgetc(file);
  }
  dest[n] = 0;
  report_overflow("Warning in fget_line(), string overflow.  String was:", dest, n, size);
  return n + 1;
}

// Skips to the next '#'; 1 when found, 0 at the end of the file.
static int skip_to_hash(FILE *file)
{
  int c;
  while ((c = fgetc(file)) != EOF)
    if (c == '#')
      return 1;
  return 0;
}

int fget_tag(FILE *file, char *dest, int size)
{
  if (!file || !dest || size <= 0)
    return 0;
  dest[0] = 0;
  if (!skip_to_hash(file))
    return 0;
  int n = 0;
  int c;
  while ((c = fgetc(file)) != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
    if (n < size - 1)
      dest[n++] = (char)c;
  }
  dest[n] = 0;
  report_overflow("Warning in fget_tag(), string overflow.  String was:", dest, n, size);
  return n + 1;
}

int fget_tag_line(FILE *file, char *dest, int size)
{
  if (!file || !dest || size <= 0)
    return 0;
  dest[0] = 0;
  if (!skip_to_hash(file))
    return 0;
  int n = 0;
  while (n < size - 1) {
    int c = fgetc(file);
    if (c == EOF || c == '\n' || c == '\r')
      break;
    dest[n++] = (char)c;
  }
  dest[n] = 0;
  return n + 1;
}

int fget_long(FILE *file, char *dest, int size)
{
  if (!file || !dest || size <= 0)
    return 0;
  int c = fgetc(file);
  if (c == EOF) {
    dest[0] = 0;
    return 0;
  }
  int n = 0;
  while (c != EOF && c != ';' && c != 0) {
    if (n < size - 1)
      dest[n++] = (char)c;
    c = fgetc(file);
  }
  if (c == ';')
    fgetc(file);  // the byte after the ';', normally the line end
  dest[n] = 0;
  report_overflow("Warning in fget_long(), string overflow.  String was:", dest, n, size);
  return n + 1;
}

int fget_semicolon_string(FILE *file, char *dest, int size)
{
  if (!file || !dest || size <= 0)
    return 0;
  dest[0] = 0;
  if (fgetc(file) == EOF)
    return 0;
  int n = 0;
  while (n < size - 1) {
    int c = fgetc(file);
    if (c == EOF)
      break;
    if (c == ';') {
      fgetc(file);
      break;
    }
    dest[n++] = (char)c;
  }
  dest[n] = 0;
  return n + 1;
}

int fget_tilde_string(FILE *file, char *dest, int size)
{
  if (!file || !dest || size <= 0)
    return 0;
  dest[0] = 0;
  int n = 0;
  bool any = false;
  // Up to two bytes are stored per step, so size - 3 leaves room for them
  // and the terminator.
  while (n < size - 3) {
    int c = fgetc(file);
    if (c == EOF)
      break;
    any = true;
    if (c == '~') {
      int d = fgetc(file);
      if ((d >= 'A' && d <= 'Z') || d == '~') {
        dest[n++] = '~';
        dest[n++] = (char)d;
        continue;
      }
      break;  // a lone '~' ends the text; it and the byte after it are consumed
    }
    dest[n++] = (char)c;
  }
  dest[n] = 0;
  if (!any && n == 0 && feof(file))
    return 0;
  return n + 1;
}

// Reads one decimal integer the way "%20d" does (blanks first, then an
// optional sign and digits, at most 20 characters), clamping to the int range.
// 1: a number; 0: no number (the offending byte is put back); -1: end of file.
static int scan_int(FILE *file, int *out)
{
  int c;
  do {
    c = fgetc(file);
  } while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
  if (c == EOF)
    return -1;
  int width = 20;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    width--;
    c = fgetc(file);
  }
  if (c < '0' || c > '9') {
    if (c != EOF)
      ungetc(c, file);
    return 0;
  }
  long long value = 0;
  const long long limit = (long long)INT_MAX + 1;
  while (c >= '0' && c <= '9') {
    if (value < limit)
      value = value * 10 + (c - '0');
    if (--width == 0) {
      c = EOF;  // the field is full: nothing more is read
      break;
    }
    c = fgetc(file);
  }
  if (c != EOF)
    ungetc(c, file);
  if (negative)
    value = -value;
  if (value > INT_MAX)
    value = INT_MAX;
  if (value < INT_MIN)
    value = INT_MIN;
  *out = (int)value;
  return 1;
}

// Skips the rest of a line: up to and including a line feed or NUL.
static void skip_rest_of_line(FILE *file)
{
  int c;
  while ((c = fgetc(file)) != EOF && c != '\n' && c != 0) {
  }
}

// Reads one double the way "%20lf" does. 1: a number; 0: no number; -1: end
// of file (as scan_int).
static int scan_double(FILE *file, double *out)
{
  int got = fscanf(file, "%20lf", out);
  if (got == EOF)
    return -1;
  return got == 1 ? 1 : 0;
}

// The number block shared by fget_block and fget_dblock: up to 12 numbers
// on one line, the rest of the line skipped once 12 are read, the unread
// places zeroed; eof_message is logged when the file ends first.
template <typename T>
static int read_number_block(FILE *file, T values[12], int (*scan)(FILE *, T *), const char *eof_message)
{
  if (!values)
    return 0;
  int count = 0;
  if (file) {
    while (count < 12) {
      int c = fgetc(file);
      if (c == '\n' || c == '\r')
        break;
      if (c != EOF)
        ungetc(c, file);
      T v = 0;
      int got = scan(file, &v);
      if (got < 0) {
        tagged_warn(eof_message);
        break;
      }
      if (got == 0)
        break;
      values[count++] = v;
      if (count == 12)
        skip_rest_of_line(file);
    }
  }
  for (int i = count; i < 12; i++)
    values[i] = 0;
  return count;
}

int fget_block(FILE *file, int values[12])
{
  return read_number_block(file, values, scan_int, "Error in fget_block(), EOF encountered.");
}

int fget_dblock(FILE *file, double values[12])
{
  return read_number_block(file, values, scan_double, "Error in fget_dblock(), EOF encountered.");
}

// The first array index of a row, or -1 when the row lies outside count.
static int row_start(const char *row_text, int count)
{
  if (!row_text)
    return -1;
  long row = strtol(row_text, nullptr, 10);
  if (row < 0 || count <= 0 || row > (count - 1) / 10)
    return -1;
  return (int)(row * 10);
}

// Stores the first ten numbers of the next block line at the row's place.
template <typename T>
static int read_row(FILE *file, const char *row_text, T *array, int count)
{
  int values[12];
  fget_block(file, values);
  int start = row_start(row_text, count);
  if (start < 0 || !array)
    return 0;
  for (int i = 0; i < 10 && start + i < count; i++)
    array[start + i] = (T)values[i];
  return 1;
}

int fget_int_row(FILE *file, const char *row_text, int *array, int count)
{
  return read_row(file, row_text, array, count);
}

int fget_char_row(FILE *file, const char *row_text, char *array, int count)
{
  return read_row(file, row_text, array, count);
}

int string_begins_with(const char *a, const char *b)
{
  if (!a || !b)
    return 0;
  return strncmp(a, b, strlen(b)) == 0;
}

int fget_line_begins_with(FILE *file, const char *text)
{
  if (!text)
    return 0;
  char line[2048];
  if (!fget_line(file, line, sizeof line))
    return 0;
  return string_begins_with(line, text);
}

// Rows of at most ten numbers, each headed by prefix and its row number,
// then an empty line.
template <typename T>
static void write_rows(FILE *file, const char *prefix, const T *values, int count)
{
  if (!file)
    return;
  if (!prefix)
    prefix = "";
  for (int start = 0; values && start < count; start += 10) {
    fprintf(file, "%s%d", prefix, start / 10);
    for (int i = start; i < count && i < start + 10; i++)
      fprintf(file, " %d", (int)values[i]);
    fputc('\n', file);
  }
  fputc('\n', file);
}

void fput_int_rows(FILE *file, const char *prefix, const int *values, int count)
{
  write_rows(file, prefix, values, count);
}

void fput_char_rows(FILE *file, const char *prefix, const char *values, int count)
{
  write_rows(file, prefix, values, count);
}
