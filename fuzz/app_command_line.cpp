// Fuzzes the command-line reader: the input is split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "process_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // Inputs over 20000 bytes are skipped to keep each run short.
  if (size > 20000)
    return 0;
  std::vector<std::string> parts;
  std::string cur;
  // Every zero byte ends an argument, so "a\0\0b" gives "a", "" and "b".
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back((char)data[i]);
    }
  }
  // The last part is always added, so empty input still gives one empty argument.
  parts.push_back(cur);
  std::vector<const char *> argv;
  for (const auto &p : parts)
    argv.push_back(p.c_str());
  // Leaves room for the terminator after TESK_LAUNCHER_VERSION_MAX characters; the buffer starts
  // empty.
  char version[TESK_LAUNCHER_VERSION_MAX + 1] = "";
  tesk_read_command_line((int)argv.size(), argv.data(), version);
  return 0;
}
