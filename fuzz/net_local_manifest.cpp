// Fuzz target: the local manifest reader. The input is written to a file and
// loaded; what was loaded is saved and must load back the same. Both files
// go when the input is done.
#include "file_manifest.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Removes both files when one input is done, whichever way it ends.
struct input_files {
  std::string input, saved;
  ~input_files()
  {
    unlink(input.c_str());
    unlink(saved.c_str());
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  const char *dir = getenv("TMPDIR");
  static const std::string base =
      std::string(dir && *dir ? dir : "/tmp") + "/vandrel-fuzz-manifest-" + std::to_string((int)getpid());
  input_files files{base + ".in", base + ".out"};
  FILE *f = fopen(files.input.c_str(), "wb");
  if (!f)
    return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  qal_file_manifest manifest;
  int loaded = manifest.load_file(files.input.c_str());
  if (loaded < 0)
    return 0;
  for (qal_file_manifest_entry *e = manifest.entries; e; e = e->next)
    if (manifest.find(e->name) != e)
      abort();
  if (!manifest.save_file(files.saved.c_str()))
    return 0;
  qal_file_manifest again;
  if (again.load_file(files.saved.c_str()) != loaded)
    abort();
  return 0;
}
