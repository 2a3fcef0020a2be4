// Fuzzes the manifest line parser, the name check and the remote-list
// inflater: the input is parsed line by line, then fed as compressed data,
// whose entries must keep to the list's bounds.
#include "file_manifest.h"
#include "file_updater.h"
#include "safe_path.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  std::string input((const char *)data, size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos)
      end = input.size();
    std::string line = input.substr(start, end - start);
    qal_file_manifest_entry *entry = nullptr;
    if (qal_parse_manifest_line(line.c_str(), "fuzz", &entry) && entry) {
      if (qal_manifest_name_is_safe(entry->name, entry->hash, entry->size)) {
        // A name that passed may never climb out of the directory.
        std::string relative = "/" + std::string(entry->name[0] == '/' ? entry->name + 1 : entry->name) + "/";
        if (relative.find("/../") != std::string::npos || relative.find("/./") != std::string::npos ||
            relative.find("//") != std::string::npos || relative.find('\\') != std::string::npos)
          __builtin_trap();
      }
      qal_manifest_entry_free(entry);
    }
    start = end + 1;
  }
  http_fetch_remote_manifest_data fetcher;
  if (fetcher.begin()) {
    fetcher.download_data_callback(data, (int)size);
    // Whatever the list held, what it yields stays within the bounds.
    if (fetcher.end() > TESK_REMOTE_LIST_MAX_ENTRIES)
      __builtin_trap();
    for (const qal_file_manifest_entry *e = fetcher.entries; e; e = e->next) {
      const char *name = e->name[0] == '/' ? e->name + 1 : e->name;
      int depth = 1;
      for (const char *p = name; *p; p++)
        depth += *p == '/';
      if (strlen(name) > TESK_MANIFEST_MAX_NAME_BYTES || depth > TESK_MANIFEST_MAX_NAME_DEPTH)
        __builtin_trap();
    }
  }
  return 0;
}
