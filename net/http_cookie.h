// HTTP cookies of the message processor: the cookie record, the two lists a
// processor keeps (received "Cookie:" values and "Set-Cookie:" lines to send)
// and the parser and writer of their header texts. Cookie parts never carry
// a line break or a NUL, and keys and values no ';', so a cookie can never
// split or extend the header it is written into.
#pragma once

struct tesk_fixed_string;

struct tesk_http_cookie {
  enum { key_size = 64, domain_size = 64, value_size = 256 };

  tesk_http_cookie *next;
  int secure;
  int max_age;
  char key[key_size];
  char domain[domain_size];
  char value[value_size];

  tesk_http_cookie();

  // Each copies the text (null empties the field) and gives 1; a text that
  // is too long or holds a forbidden byte is logged and refused (0) and the
  // field keeps its earlier text.
  int set_key(const char *text);
  int set_domain(const char *text);
  int set_value(const char *text);
};

// The first cookie of the list whose key matches (first words, any case).
tesk_http_cookie *tesk_http_cookie_find(tesk_http_cookie *list, const char *key);
// Updates the matching cookie, or puts a new one at the head of the list;
// null when the key itself is refused.
tesk_http_cookie *tesk_http_cookie_store(tesk_http_cookie **list, const char *key, const char *value,
                                         const char *domain, int max_age, int secure);
// Unlinks and frees the first matching cookie; 1 if there was one.
int tesk_http_cookie_remove(tesk_http_cookie **list, const char *key);
// Frees every cookie (texts blanked first); the list becomes empty.
void tesk_http_cookie_free_list(tesk_http_cookie **list);

// Stores a cookie-name prefix of at most 31 characters into prefix (32
// bytes); the same rules as the cookie setters.
int tesk_http_set_cookie_prefix(char *prefix, const char *text);

// Reads the value of a received "Cookie:" line into the list; items are cut
// at semicolons and spaces, "name=value" each; with a prefix only names that
// start with it are kept, under the name without it. The count stored.
int tesk_http_parse_cookie_header(tesk_http_cookie **list, const char *prefix, const char *text);

// Appends one "Set-Cookie:" line per cookie, in list order, to head.
void tesk_http_write_set_cookie_lines(const tesk_http_cookie *list, const char *prefix, tesk_fixed_string *head);
