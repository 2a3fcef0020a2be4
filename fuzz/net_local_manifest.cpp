// Fuzz target: the local manifest reader. The input is written to a file and
// loaded; what was loaded is saved and must load back the same.
#include "file_manifest.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  static const std::string base = "/tmp/vandrel-fuzz-manifest-" + std::to_string((int)getpid());
  static const std::string input = base + ".in", saved = base + ".out";
  FILE *f = fopen(input.c_str(), "wb");
  if (!f)
    return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  qal_file_manifest manifest;
  int loaded = manifest.load_file(input.c_str());
  if (loaded < 0)
    return 0;
  for (qal_file_manifest_entry *e = manifest.entries; e; e = e->next)
    if (manifest.find(e->name) != e)
      abort();
  if (!manifest.save_file(saved.c_str()))
    return 0;
  qal_file_manifest again;
  if (again.load_file(saved.c_str()) != loaded)
    abort();
  return 0;
}
