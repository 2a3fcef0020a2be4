// The library hooks that are the same for every application (the client, the
// test world and the tests): the heap text copy and release, and the empty
// breakpoint hook of the tagged-data reader.
#include "tesk_hooks.h"

#include <cstdlib>
#include <cstring>

char *safe_strdup(const char *text) { return text ? strdup(text) : nullptr; }

void free_and_null(char **p)
{
  if (!p)
    return;
  free(*p);
  *p = nullptr;
}

void free_and_null_wrap(char **p) { free_and_null(p); }

void error_breakpoint_hook() {}
