// Finding a web address around a position in a line of text.
#include "url_detect.h"

#include <cstring>

bool tesk_is_url_char(unsigned char c)
{
  if (c < 0x23 || c > 0x7E)
    return false;
  return c != '\'' && c != '*' && c != '`' && c != '<' && c != '>';
}

bool tesk_has_url_scheme(const char *text)
{
  if (!text)
    return false;
  return strncmp(text, "http://", 7) == 0 || strncmp(text, "https://", 8) == 0 || strncmp(text, "ftp://", 6) == 0;
}

// Punctuation of the surrounding sentence that may lead an address.
static bool is_leading_punct(char c)
{
  return c && strchr("(),.?[]{}", c) != nullptr;
}

static bool is_trailing_punct(char c)
{
  return c == ',' || c == '.' || c == '?';
}

static bool is_digit_1_9(char c)
{
  return c >= '1' && c <= '9';
}

static bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

// Host-name check of an address without a scheme or "www.".
static bool plausible_host(const char *a)
{
  for (const char *p = a; *p; p++) {
    if (*p == ':' && !is_digit_1_9(p[1]))
      return false;
    if (*p == '.' && p[1] == '.')
      return false;
  }
  for (const char *p = a; *p; p++) {
    if (*p != '.')
      continue;
    const char *q = p + 1;
    while (*q >= 'a' && *q <= 'z')
      q++;
    long letters = q - (p + 1);
    if (letters < 2 || letters > 4)
      continue;
    if (*q == 0 || *q == '/')
      return true;
    if (*q == ':' && is_digit_1_9(q[1])) {
      q += 2;
      while (is_digit(*q))
        q++;
      if (*q == 0 || *q == '/')
        return true;
    }
  }
  return false;
}

int tesk_find_url_at_position(tesk_fixed_string *dest, const char *text, int position, int *out_start, int *out_end)
{
  if (!text || position < 0)
    return 0;
  size_t length = strlen(text);
  if ((size_t)position >= length || !tesk_is_url_char((unsigned char)text[position]))
    return 0;

  // Start: walk left over URL characters; a scheme starts the address at once.
  int start = position;
  for (;;) {
    if (tesk_has_url_scheme(text + start))
      break;
    if (start == 0)
      break;
    if (!tesk_is_url_char((unsigned char)text[start - 1]))
      break;
    start--;
  }

  // End: the last URL character of the run that begins at the position.
  int end = position;
  while (text[end + 1] && tesk_is_url_char((unsigned char)text[end + 1]))
    end++;

  while (start < end && is_leading_punct(text[start]))
    start++;
  if (!is_leading_punct(text[start])) {
    while (end > start && is_trailing_punct(text[end]))
      end--;
  }

  // Brackets are balanced from where the path begins: after the first '/'
  // that is not the first slash of a "://".
  int scan = start;
  for (int i = start; i <= end; i++) {
    if (text[i] != '/')
      continue;
    bool scheme_slash = i > start && text[i - 1] == ':' && i < end && text[i + 1] == '/';
    if (scheme_slash)
      continue;
    scan = i < end ? i + 1 : i;
    break;
  }
  int depth[3] = {0, 0, 0};
  for (int i = scan; i <= end; i++) {
    const char *opening = "([{", *closing = ")]}";
    const char *o = strchr(opening, text[i]);
    const char *c = strchr(closing, text[i]);
    if (text[i] && o) {
      depth[o - opening]++;
    } else if (text[i] && c && --depth[c - closing] < 0) {
      end = i == start ? start : i - 1;
      break;
    }
  }

  if (position < start || position > end)
    return 0;

  bool scheme = tesk_has_url_scheme(text + start);
  if (!scheme && end > start) {
    if (text[start] == '@')
      return 0;
    for (int i = start + 1; i < end; i++)
      if (text[i] == '@')
        return 0;
  }

  // Copy what fits in the destination; the checks look at that copy.
  int room = tesk_fixed_string::max_chars - (dest ? dest->length() : 0);
  tesk_fixed_string copied;
  for (int i = start; i <= end && copied.length() < room; i++)
    copied.append_char(text[i]);
  if (dest)
    dest->append(copied.text());
  const char *address = copied.text();
  if (!strchr(address, '.'))
    return 0;

  bool accept = tesk_has_url_scheme(address) || strncmp(address, "www.", 4) == 0 || plausible_host(address);
  if (!accept)
    return 0;
  if (out_start)
    *out_start = start;
  if (out_end)
    *out_end = end;
  return 1;
}
