// Fuzz target: the test world's demo session fed client lines (and clock
// ticks between them). Whatever the lines hold, every semicolon the demo
// sends belongs to a tag of its own making or is a doubled one, so text from
// the client can never open a tag.
#include "../tools/testworld/demo_map.cpp"
#include "../tools/testworld/demo_world.cpp"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Checks the tag syntax of one piece the demo sent.
void check_sent(const std::string &text)
{
  static const std::set<std::string> names = {
      "login", "hp", "xpp", "group", "window_create", "bf1", "bf2", "bf3", "bf4", "bf5", "bf6", "bf7", "bf8",
      "bclear", "b1", "b2", "b3", "b5", "b7", "b8", "map", "areaname", "dirs", "skystate", "walkfail",
      "combat", "ncombat", "enemyhp", "event", "sound", "divert", "undivert", "chdiv", "chudiv"};
  size_t i = 0;
  while ((i = text.find(';', i)) != std::string::npos) {
    if (i + 1 >= text.size())
      abort();
    char kind = text[i + 1];
    if (kind == ';') {
      i += 2;
      continue;
    }
    if (kind != 's' && kind != 'e' && kind != 't') {
      fprintf(stderr, "stray semicolon in: %s\n", text.substr(i > 40 ? i - 40 : 0, 80).c_str());
      abort();
    }
    size_t end = text.find(';', i + 2);
    if (end == std::string::npos || !names.count(text.substr(i + 2, end - i - 2))) {
      fprintf(stderr, "unknown tag in: %s\n", text.substr(i, 40).c_str());
      abort();
    }
    // A block's data runs to the next semicolon, which must start its end tag.
    if (kind == 's') {
      size_t close = text.find(';', end + 1);
      if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != 'e')
        abort();
      i = close;
      continue;
    }
    i = end + 1;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear();
  if (size > 16384)
    return 0;
  demo_session demo(check_sent);
  int64_t now = 1000000;
  demo.start(now);
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != '\n')
      end++;
    std::string line(reinterpret_cast<const char *>(data) + start, end - start);
    start = end + 1;
    // As the world hands them on: control bytes and 0xFF dropped.
    std::string shown;
    for (unsigned char c : line)
      if (c >= 32 && c != 127 && c != 0xff)
        shown.push_back((char)c);
    demo.handle_line(shown, now);
    now += 700000;
    demo.tick(now);
  }
  return 0;
}
