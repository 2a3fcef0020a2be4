// The one check that every outside name passes before it becomes a path.
#include "safe_path.h"

#include <cstring>

int tesk_is_safe_path_component_n(const char *text, size_t length)
{
  if (!text || length == 0)
    return 0;
  // Only the exact names "." and ".." are refused; names such as "..." or ".hidden" pass.
  if (length == 1 && text[0] == '.')
    return 0;
  if (length == 2 && text[0] == '.' && text[1] == '.')
    return 0;
  for (size_t i = 0; i < length; i++) {
    unsigned char c = (unsigned char)text[i];
    // A NUL byte inside the length is caught here, since it is below 0x20.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
      return 0;
  }
  return 1;
}

int tesk_is_safe_path_component(const char *text)
{
  if (!text)
    return 0;
  return tesk_is_safe_path_component_n(text, strlen(text));
}

int tesk_is_safe_relative_path(const char *text)
{
  if (!text || !text[0] || text[0] == '/')
    return 0;
  const char *start = text;
  for (;;) {
    const char *slash = strchr(start, '/');
    // Each piece up to the next '/' is checked on its own, so "a//b" or "a/" yields an empty
    // piece, which fails.
    size_t length = slash ? (size_t)(slash - start) : strlen(start);
    if (!tesk_is_safe_path_component_n(start, length))
      return 0;
    if (!slash)
      return 1;
    start = slash + 1;
  }
}
