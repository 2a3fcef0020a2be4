// Word utilities over NUL-terminated 8-bit texts; see words.h for the word rules.
#include "words.h"

#include "library_log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Only space, tab and newline separate words; NUL also ends a word.
static inline int is_sep(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }
static inline int is_end(unsigned char c) { return c == 0 || is_sep(c); }
// Folds ASCII capitals only; bytes 128 and up compare exactly.
static inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c; }
static inline int is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
static inline int is_alnum(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Longest word the comparisons look at.
static const int word_limit = 400;

// Compares the first words of both texts, ignoring case: "End\n" matches "end", but "end" does not
// match "ending". Neither pointer is checked for null here. Equal words of 400 bytes or more give
// 0.
int same_word_raw(const char *a, const char *b)
{
  const unsigned char *x = (const unsigned char *)a;
  const unsigned char *y = (const unsigned char *)b;
  for (int i = 0; i < word_limit; i++) {
    unsigned char ca = fold(x[i]);
    unsigned char cb = fold(y[i]);
    if (is_sep(ca))
      ca = 0;
    if (is_sep(cb))
      cb = 0;
    if (ca != cb)
      return 0;
    if (!ca)
      return 1;
  }
  return 0;
}

int same_word(const char *a, const char *b)
{
  if (!a || !b)
    return 0;
  return same_word_raw(a, b);
}

int get_int_arg(const char *text, int *out)
{
  if (!text)
    return 0;
  unsigned char c = (unsigned char)text[0];
  // The check allows a leading digit, a '+', or a '-' followed by a digit. strtol then reads the
  // leading digits and ignores what follows, so "12abc" gives 12.
  if (!(is_digit(c) || c == '+' || (c == '-' && is_digit((unsigned char)text[1]))))
    return 0;
  errno = 0;
  long v = strtol(text, nullptr, 10);
  // Values outside the int range are clamped rather than wrapped.
  if (v > INT_MAX)
    v = INT_MAX;
  if (v < INT_MIN)
    v = INT_MIN;
  if (out)
    *out = (int)v;
  return 1;
}

// Skips leading separators, the current word and the separators after it. It returns null when no
// word follows: "  a  b" gives "b", and "b  " gives null.
const char *next_arg(const char *text)
{
  if (!text) {
    library_log("Error in next_arg(), NULL pointer passed in.", 256, 1);
    return nullptr;
  }
  const unsigned char *p = (const unsigned char *)text;
  while (is_sep(*p))
    p++;
  if (!*p)
    return nullptr;
  while (!is_end(*p))
    p++;
  while (is_sep(*p))
    p++;
  if (!*p)
    return nullptr;
  return (const char *)p;
}

char *next_arg(char *text) { return const_cast<char *>(next_arg((const char *)text)); }

// Here only spaces separate words, and a newline ends the search: from "a b\nc" it returns "b",
// and from "b\nc" it returns null. Tabs count as part of a word.
const char *next_arg_eol(const char *text)
{
  if (!text) {
    library_log("Error in next_arg_eol(), NULL pointer passed in.", 256, 1);
    return nullptr;
  }
  const char *p = text;
  while (*p == ' ')
    p++;
  if (!*p || *p == '\n')
    return nullptr;
  while (*p && *p != ' ') {
    if (*p == '\n')
      return nullptr;
    p++;
  }
  while (*p == ' ')
    p++;
  if (!*p || *p == '\n')
    return nullptr;
  return p;
}

char *next_arg_eol(char *text) { return const_cast<char *>(next_arg_eol((const char *)text)); }

// When the text has at most one word, the text itself is returned, leading separators included.
const char *last_arg(const char *text)
{
  if (!text) {
    library_log("Error in last_arg(), NULL pointer passed in.", 256, 1);
    return nullptr;
  }
  const char *last = text;
  for (const char *p = next_arg(text); p; p = next_arg(p))
    last = p;
  return last;
}

char *last_arg(char *text) { return const_cast<char *>(last_arg((const char *)text)); }

// Returns the length of a's first word when that word is a case-insensitive prefix of b, else 0.
// Example: "mo" against "months," gives 2. Where b's word ends is not checked.
int is_abbrev(const char *a, const char *b)
{
  if (!a || !b || !a[0] || !b[0])
    return 0;
  const unsigned char *x = (const unsigned char *)a;
  const unsigned char *y = (const unsigned char *)b;
  if (fold(x[0]) != fold(y[0]))
    return 0;
  for (int k = 1; k < word_limit; k++) {
    if (is_end(x[k]))
      return k;
    if (fold(x[k]) != fold(y[k]))
      return 0;
  }
  return 0;
}

// A prefix shorter than min counts only when it is b's whole first word. With min 3, "l" matches
// "l" but not "look".
int is_abbrev_min(const char *a, const char *b, int min)
{
  int k = is_abbrev(a, b);
  if (!k)
    return 0;
  if (k >= min || min <= 0)
    return k;
  return is_end((unsigned char)b[k]) ? k : 0;
}

int option_matches(const char *word, const char *option, int flags)
{
  if (!word || !option)
    return 0;
  if (option[0] == '-') {
    // A word with one extra leading character matches: "--force" matches "-force". With
    // abbreviations, a dash option needs at least 2 characters, so "-f" matches "-force" but "-"
    // does not.
    if (word[0] && same_word_raw(word + 1, option))
      return 1;
    if (flags & TESK_OPTION_ABBREV)
      return is_abbrev_min(word, option, 2) != 0;
    return same_word_raw(word, option);
  }
  if (flags & TESK_OPTION_ABBREV)
    return is_abbrev(word, option) != 0;
  return same_word_raw(word, option);
}

// a must begin with '-'. When b also does, both need the same number of leading dashes; otherwise
// a's single dash is skipped. It returns 1 when a's rest, up to its end or a space, is a
// case-sensitive prefix of b: "--ver" matches "--verbose".
int dash_option_equal(const char *a, const char *b)
{
  if (!a || !b || a[0] != '-')
    return 0;
  const char *pa = a;
  const char *pb = b;
  if (b[0] == '-') {
    while (*pa == '-' && *pb == '-') {
      pa++;
      pb++;
    }
    if (*pa == '-' || *pb == '-')
      return 0;
  } else {
    pa++;
  }
  while (*pa && *pa == *pb) {
    pa++;
    pb++;
  }
  return *pa == 0 || *pa == ' ';
}

int abbrev_in_list(const char *list, const char *word)
{
  if (!list || !word)
    return 0;
  for (const char *p = list; p; p = next_arg(p))
    if (is_abbrev(word, p))
      return 1;
  return 0;
}

// A null words string gives 1 here, while all_words_in_list gives 0 for it.
int all_abbrev_in_list(const char *list, const char *words)
{
  if (!words)
    return 1;
  if (!list)
    return 0;
  for (const char *w = words; w; w = next_arg(w))
    if (!abbrev_in_list(list, w))
      return 0;
  return 1;
}

int abbrev_min_in_list(const char *word, const char *list, int min)
{
  if (!list || !word)
    return 0;
  for (const char *p = list; p; p = next_arg(p))
    if (is_abbrev_min(word, p, min))
      return 1;
  return 0;
}

int word_in_list(const char *word, const char *list)
{
  if (!list || !word)
    return 0;
  // The match is exact but case-insensitive.
  for (const char *p = list; p; p = next_arg(p))
    if (same_word_raw(word, p))
      return 1;
  return 0;
}

int word_in_list_alias(const char *word, const char *list) { return word_in_list(word, list); }

int list_has_word(const char *list, const char *word) { return word_in_list(word, list); }

int all_words_in_list(const char *list, const char *words)
{
  if (!list || !words)
    return 0;
  for (const char *w = words; w; w = next_arg(w))
    if (!word_in_list(w, list))
      return 0;
  return 1;
}

// Three placements are tried in order. A matching first word leaves the words after it. A matching
// last word leaves the text before it, with trailing spaces and tabs trimmed. A matching middle
// word leaves the other words joined by single spaces: "look -v here" with "-v" gives "look here".
// A match may leave out empty.
static int extract_option_from(const char *line, tesk_fixed_string *out, const char *option, int flags)
{
  if ((flags & (TESK_OPTION_FIRST | TESK_OPTION_ANYWHERE)) && option_matches(line, option, flags)) {
    const char *rest = next_arg(line);
    if (rest)
      out->append(rest);
    return 1;
  }
  if (flags & (TESK_OPTION_LAST | TESK_OPTION_ANYWHERE)) {
    const char *last = last_arg(line);
    if (option_matches(last, option, flags)) {
      out->append(line);
      int cut = (int)(last - line);
      // cut is an offset into line; it is clamped because line may not have fitted in out.
      if (cut > out->len)
        cut = out->len;
      if (cut > tesk_fixed_string::max_chars)
        cut = tesk_fixed_string::max_chars;
      while (cut > 0 && (out->buf[cut - 1] == ' ' || out->buf[cut - 1] == '\t'))
        cut--;
      out->buf[cut] = 0;
      out->len = cut;
      return 1;
    }
  }
  if (flags & TESK_OPTION_ANYWHERE) {
    out->append_word(line);
    for (const char *p = next_arg(line); p; p = next_arg(p)) {
      if (option_matches(p, option, flags)) {
        const char *rest = next_arg(p);
        if (rest) {
          out->append_char(' ');
          out->append(rest);
        }
        return 1;
      }
      out->append_char(' ');
      out->append_word(p);
    }
  }
  return 0;
}

int extract_option(const char *line, tesk_fixed_string *out, const char *option, int flags)
{
  if (!out)
    return 0;
  // Clearing out would erase the line, so the same offset is taken into a copy instead.
  if (line && line >= out->buf && line < out->buf + tesk_fixed_string::buffer_size) {
    // The line lives in out itself: work from a copy.
    tesk_fixed_string copy(*out);
    out->clear();
    if (!option)
      return 0;
    return extract_option_from(copy.buf + (line - out->buf), out, option, flags);
  }
  out->clear();
  if (!line || !option)
    return 0;
  return extract_option_from(line, out, option, flags);
}

// Returns line unchanged when the option is absent. When it is present, it returns out's text, or
// null if nothing is left. Empty or null lines give null.
const char *extract_option_or_self(const char *line, tesk_fixed_string *out, const char *option, int *found)
{
  if (found)
    *found = 0;
  if (!line || !line[0])
    return nullptr;
  if (!extract_option(line, out, option, TESK_OPTION_ANYWHERE | TESK_OPTION_ABBREV))
    return line;
  if (found)
    *found = 1;
  return out->len ? out->buf : nullptr;
}

const char *extract_force_option(const char *line, tesk_fixed_string *out, int *found)
{
  // The exact word "force" at the end is tried first, then "-force" anywhere, where abbreviations
  // count. The second call resets *found.
  if (extract_option(line, out, "force", TESK_OPTION_LAST)) {
    if (found)
      *found = 1;
    return out->buf;
  }
  return extract_option_or_self(line, out, "-force", found);
}

void strip_options(const char *text, tesk_fixed_string *result, const char *options)
{
  if (!result)
    return;
  // result is appended to, not cleared. Each option is removed again and again until it no longer
  // occurs.
  result->append(text);
  if (!options)
    return;
  tesk_fixed_string cut;
  for (const char *w = options; w; w = next_arg(w)) {
    while (extract_option(result->buf, &cut, w, TESK_OPTION_ANYWHERE)) {
      // An option that matches an empty word removes nothing: stop there.
      if (cut.len >= result->len)
        break;
      result->assign(cut);
    }
  }
}

// '*' matches any run of characters, including an empty one; everything else compares
// case-sensitively. The text before the first '*' must match at the start, and the last segment
// must match at the end. Middle segments take their earliest match: "a*b*c" matches "axbyc".
int wildcard_match(const char *text, const char *pattern)
{
  if (!text || !pattern)
    return 0;
  const char *t = text;
  const char *p = pattern;
  while (*p && *p != '*') {
    if (*t != *p)
      return 0;
    t++;
    p++;
  }
  if (!*p)
    return *t == 0;
  for (;;) {
    while (*p == '*')
      p++;
    if (!*p)
      return 1;
    size_t seg = 0;
    while (p[seg] && p[seg] != '*')
      seg++;
    size_t left = strlen(t);
    if (!p[seg]) {
      // The final segment must end together with the text.
      return left >= seg && memcmp(t + left - seg, p, seg) == 0;
    }
    const char *at = nullptr;
    for (size_t i = 0; i + seg <= left; i++)
      if (memcmp(t + i, p, seg) == 0) {
        at = t + i;
        break;
      }
    if (!at)
      return 0;
    t = at + seg;
    p += seg;
  }
}

// size counts the terminator. On overflow the copy is cut to size - 1 characters, terminated,
// logged, and 0 is returned: "abcd" with size 4 gives "abc".
int safe_strcpy(char *dest, const char *src, int size)
{
  if (!dest) {
    library_log("Error in safe_strcpy(), NULL dest.", 4, 1);
    return 0;
  }
  if (size <= 0) {
    library_log("Error in safe_strcpy(), dest too short.", 4, 1);
    return 0;
  }
  if (!src) {
    dest[0] = 0;
    library_log("Error in safe_strcpy(), NULL src.", 4, 1);
    return 0;
  }
  for (int i = 0; i < size; i++) {
    dest[i] = src[i];
    if (!src[i])
      return 1;
  }
  dest[size - 1] = 0;
  TESK_LOG(4, 1, "Error in safe_strcpy(), src overflow. String was: ->%s<-", src);
  return 0;
}

// size must be at least 1, because size - 1 is computed unsigned. A null text copies as empty.
void copy_cut(char *dest, size_t size, const char *text)
{
  if (!text)
    text = "";
  size_t n = strlen(text);
  if (n > size - 1)
    n = size - 1;
  memcpy(dest, text, n);
  dest[n] = 0;
}

const char *add_remove_keyword_line(const char *keyword, char **list)
{
  if (!list || !keyword) {
    library_log("Error in add_remove_keyword_line(), null dest?", 4, 1);
    return nullptr;
  }
  // "NULL", in any case, deletes the list.
  if (same_word_raw(keyword, "NULL")) {
    if (!*list)
      return "List is already empty.";
    free_and_null(list);
    return "List deleted.";
  }
  tesk_fixed_string built;
  // A keyword already present is removed, every occurrence of it. A list left empty becomes null.
  // A new keyword goes to the front of the list.
  if (*list && word_in_list(keyword, *list)) {
    for (const char *w = *list; w; w = next_arg(w)) {
      if (same_word_raw(w, keyword))
        continue;
      if (built.len)
        built.append_char(' ');
      built.append_word(w);
    }
    free_and_null(list);
    if (built.len)
      *list = safe_strdup(built.text());
    return "Keyword removed.";
  }
  built.append_word(keyword);
  if (*list) {
    built.append(" ");
    built.append(*list);
  }
  free_and_null(list);
  *list = safe_strdup(built.text());
  return "Keyword added.";
}

int words_abbrev_text(const char *text, const char *words)
{
  if (!text || !words)
    return 1;
  for (const char *w = words; w; w = next_arg(w)) {
    int found = 0;
    for (const char *p = text; p && !found; p = next_arg(p)) {
      const char *q = p;
      // Leading non-alphanumerics are skipped, and a '~' followed by a capital letter is skipped
      // as a pair. So "app" matches the "(apple)" in "~Rred (apple)". Each word must abbreviate
      // some word of the text; a null input gives 1.
      while (*q && !is_alnum((unsigned char)*q)) {
        if (q[0] == '~' && q[1] >= 'A' && q[1] <= 'Z')
          q += 2;
        else
          q++;
      }
      if (is_abbrev(w, q))
        found = 1;
    }
    if (!found)
      return 0;
  }
  return 1;
}
