// HTTP cookies: records, lists, the "Cookie:" parser and "Set-Cookie:" writer.
#include "http_cookie.h"

#include "fixed_string.h"
#include "library_log.h"
#include "words.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Keeps cookies as a singly linked list of fixed-size records and moves them between header text
// and the list. Every text that enters a record passes set_cookie_text, which refuses line breaks,
// semicolons and anything too long for its field, so the writer can paste fields into a header
// unchecked. The parser cuts a received value into items and stores each through
// tesk_http_cookie_store, which updates the record with that key or links a new one at the head;
// the writer walks the list in order.
enum { cookie_log_level = 2, cookie_log_category = 3 };

// Copies text into dest (size bytes) under the cookie rules. Refused values
// are logged by their length only: they come from outside.
static int set_cookie_text(char *dest, int size, const char *text, const char *what, int semicolon_forbidden)
{
  // A null text is not an error: the field is emptied and 1 is returned.
  if (!text) {
    dest[0] = 0;
    return 1;
  }
  size_t length = strlen(text);
  // The field must also hold the terminating NUL, so a 64-byte key takes at most 63 characters.
  if (length >= (size_t)size) {
    TESK_LOG(cookie_log_level, cookie_log_category,
             "Error in tesk_http_cookie::%s() - incoming string of %zu characters too long.", what, length);
    return 0;
  }
  for (size_t i = 0; i < length; i++) {
    if (text[i] == '\r' || text[i] == '\n' || (semicolon_forbidden && text[i] == ';')) {
      TESK_LOG(cookie_log_level, cookie_log_category,
               "Error in tesk_http_cookie::%s() - incoming string of %zu characters holds a forbidden character.", what,
               length);
      return 0;
    }
  }
  // length + 1 copies the NUL as well.
  memcpy(dest, text, length + 1);
  return 1;
}

tesk_http_cookie::tesk_http_cookie() : next(nullptr), secure(0), max_age(0)
{
  key[0] = 0;
  domain[0] = 0;
  value[0] = 0;
}

int tesk_http_cookie::set_key(const char *text) { return set_cookie_text(key, key_size, text, "set_key", 1); }
int tesk_http_cookie::set_domain(const char *text)
{
  return set_cookie_text(domain, domain_size, text, "set_domain", 1);
}
int tesk_http_cookie::set_value(const char *text)
{
  return set_cookie_text(value, value_size, text, "set_value", 1);
}

int tesk_http_set_cookie_prefix(char *prefix, const char *text)
{
  return set_cookie_text(prefix, 32, text, "set_cookie_prefix", 1);
}

tesk_http_cookie *tesk_http_cookie_find(tesk_http_cookie *list, const char *key)
{
  // A null key is looked up as the empty key, the same text a null key is stored as.
  if (!key)
    key = "";
  for (tesk_http_cookie *c = list; c; c = c->next)
    if (same_word(c->key, key))
      return c;
  return nullptr;
}

static int key_has_forbidden_byte(const char *key)
{
  return key && strpbrk(key, "\r\n;") != nullptr;
}

tesk_http_cookie *tesk_http_cookie_store(tesk_http_cookie **list, const char *key, const char *value,
                                         const char *domain, int max_age, int secure)
{
  if (!list)
    return nullptr;
  tesk_http_cookie *cookie = tesk_http_cookie_find(*list, key);
  if (!cookie) {
    // The key is checked before a record is allocated and linked, so a refused key leaves the list
    // unchanged; a null key passes and is stored as the empty key.
    if (key_has_forbidden_byte(key)) {
      TESK_LOG(cookie_log_level, cookie_log_category,
               "Error in tesk_http_cookie::set_key() - incoming string of %zu characters holds a forbidden character.",
               strlen(key));
      return nullptr;
    }
    // A new record goes to the head of the list; an existing one keeps its place and only has its
    // value, domain, max_age and secure overwritten.
    cookie = new tesk_http_cookie;
    cookie->next = *list;
    *list = cookie;
    cookie->set_key(key);
  }
  cookie->set_value(value);
  cookie->set_domain(domain);
  cookie->max_age = max_age;
  cookie->secure = secure;
  return cookie;
}

static void free_cookie(tesk_http_cookie *cookie)
{
  // The texts are blanked before delete so cookie contents do not remain in the freed memory.
  memset(cookie->key, 0, sizeof cookie->key);
  memset(cookie->domain, 0, sizeof cookie->domain);
  memset(cookie->value, 0, sizeof cookie->value);
  delete cookie;
}

int tesk_http_cookie_remove(tesk_http_cookie **list, const char *key)
{
  if (!list)
    return 0;
  if (!key)
    key = "";
  // Walking the links rather than the records lets the head and an inner record be unlinked by the
  // same assignment.
  for (tesk_http_cookie **link = list; *link; link = &(*link)->next) {
    if (same_word((*link)->key, key)) {
      tesk_http_cookie *gone = *link;
      *link = gone->next;
      free_cookie(gone);
      return 1;
    }
  }
  return 0;
}

void tesk_http_cookie_free_list(tesk_http_cookie **list)
{
  if (!list)
    return;
  while (*list) {
    tesk_http_cookie *gone = *list;
    *list = gone->next;
    free_cookie(gone);
  }
}

int tesk_http_parse_cookie_header(tesk_http_cookie **list, const char *prefix, const char *text)
{
  if (!list || !text || !text[0])
    return 0;
  size_t prefix_length = prefix ? strlen(prefix) : 0;
  int stored = 0;
  const char *p = text;
  for (;;) {
    while (*p == ';' || *p == ' ')
      p++;
    if (!*p)
      break;
    tesk_fixed_string name;
    tesk_fixed_string value;
    // A name ends at ';', ' ' or '='; an item without '=' is stored with an empty value.
    while (*p && *p != ';' && *p != ' ' && *p != '=')
      name.append_char(*p++);
    if (*p == '=') {
      p++;
      while (*p && *p != ';' && *p != ' ')
        value.append_char(*p++);
    }
    // With prefix "p_", the text "p_a=1; b=2; p_c" stores a with value 1 and c with an empty
    // value, skips b, and the result is 2.
    if (prefix_length == 0) {
      if (tesk_http_cookie_store(list, name.text(), value.text(), nullptr, 0, 0))
        stored++;
    } else if ((size_t)name.length() >= prefix_length && strncasecmp(name.text(), prefix, prefix_length) == 0) {
      if (tesk_http_cookie_store(list, name.text() + prefix_length, value.text(), nullptr, 0, 0))
        stored++;
    }
  }
  return stored;
}

void tesk_http_write_set_cookie_lines(const tesk_http_cookie *list, const char *prefix, tesk_fixed_string *head)
{
  if (!head)
    return;
  for (const tesk_http_cookie *c = list; c; c = c->next) {
    tesk_fixed_string line;
    char number[100];
    // A cookie pk=v with domain d and max_age 60 gives "Set-Cookie: pk=v; Domain=d; Path=/;
    // Max-Age=60; HttpOnly\r\n", with "; Secure" before the line end when secure is set.
    line.assign("Set-Cookie: ");
    line.append(prefix ? prefix : "");
    line.append(c->key);
    line.append("=");
    line.append(c->value);
    line.append(";");
    line.append(" Domain=");
    line.append(c->domain);
    line.append(";");
    line.append(" Path=/;");
    snprintf(number, sizeof number, " Max-Age=%d;", c->max_age);
    line.append(number);
    line.append(" HttpOnly");
    if (c->secure)
      line.append("; Secure");
    line.append("\r\n");
    head->append(line.text());
  }
}
