// Checks that a name taken from outside (a server, a download, a manifest)
// may become a file path under a directory of ours: single safe components
// only, so it can never climb out of that directory or hide control bytes.
#pragma once

#include <cstddef>

// 1 when the length bytes at text form one safe path component: not empty,
// not "." or "..", no '/', no '\\', no NUL, no control bytes (below 0x20
// and 0x7F). Bytes of 0x80 and above are allowed.
int tesk_is_safe_path_component_n(const char *text, size_t length);
int tesk_is_safe_path_component(const char *text);

// 1 when text is a relative path of safe components joined by single '/':
// not empty, not absolute, no empty, "." or ".." component, no trailing '/'.
int tesk_is_safe_relative_path(const char *text);
