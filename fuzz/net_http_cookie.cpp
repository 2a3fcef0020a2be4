// Fuzzes the "Cookie:" parser and the "Set-Cookie:" writer: the first line
// of the input is the prefix, the rest the header value.
#include "fixed_string.h"
#include "http_cookie.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  std::string input((const char *)data, size);
  size_t newline = input.find('\n');
  std::string prefix_text = newline == std::string::npos ? "" : input.substr(0, newline);
  std::string header = newline == std::string::npos ? input : input.substr(newline + 1);
  char prefix[32];
  prefix[0] = 0;
  tesk_http_set_cookie_prefix(prefix, prefix_text.c_str());
  tesk_http_cookie *list = nullptr;
  tesk_http_parse_cookie_header(&list, prefix, header.c_str());
  tesk_http_cookie_store(&list, header.c_str(), prefix_text.c_str(), header.c_str(), 1, 1);
  tesk_fixed_string head;
  tesk_http_write_set_cookie_lines(list, prefix, &head);
  // No cookie may ever add a line of its own.
  size_t lines = 0;
  for (const tesk_http_cookie *c = list; c; c = c->next)
    lines++;
  size_t breaks = 0;
  for (int i = 0; i < head.length(); i++)
    breaks += head.text()[i] == '\n';
  if (head.length() < 5999 && breaks != lines)
    __builtin_trap();
  tesk_http_cookie_remove(&list, prefix_text.c_str());
  tesk_http_cookie_free_list(&list);
  return 0;
}
