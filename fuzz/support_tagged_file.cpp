// Fuzzes the tagged text data file readers over an in-memory stdio stream,
// and writes what the list reader made back out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tagged_file.h"
#include "test_hooks.h"

// Copies the input into a read-only stdio stream. An empty input is given a one-byte buffer
// holding a NUL instead, so the stream still opens.
static FILE *open_input(const uint8_t *data, size_t size)
{
  static const char empty[1] = {0};
  return fmemopen(size ? (void *)data : (void *)empty, size ? size : 1, "rb");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  FILE *f = open_input(data, size);
  if (!f)
    return 0;
  extra_desc *list = nullptr;
  // The list read here is written back out to a growing memory buffer, which is then discarded;
  // only the reading and writing paths are exercised.
  fget_extra_list(f, &list);
  char *out = nullptr;
  size_t out_size = 0;
  FILE *w = open_memstream(&out, &out_size);
  if (w) {
    fput_extra_list(w, list);
    fclose(w);
    free(out);
  }
  extra_desc *copy = nullptr;
  // A deep copy is made and freed before the original, so both lists' free paths run.
  extra_desc_copy_list(&copy, list);
  extra_desc_free_list(&copy);
  extra_desc_free_list(&list);

  // Rewinding lets each reader start from offset 0 of the same bytes.
  rewind(f);
  fget_string_list(f, &list);
  extra_desc_free_list(&list);

  rewind(f);
  char buf[16];
  int values[12], row[25];
  double d[12];
  // The 2000-step cap ends the loop if the readers stop advancing without reaching end of file.
  // steps % 9 rotates the readers, so each one starts where the previous one stopped; for example,
  // step 10 runs case 1, fget_tag.
  for (int steps = 0; steps < 2000 && !feof(f); steps++) {
    switch (steps % 9) {
      case 0: fget_line(f, buf, sizeof buf); break;
      case 1: fget_tag(f, buf, sizeof buf); break;
      case 2: fget_tag_line(f, buf, sizeof buf); break;
      case 3: fget_long(f, buf, sizeof buf); break;
      case 4: fget_semicolon_string(f, buf, sizeof buf); break;
      case 5: fget_tilde_string(f, buf, sizeof buf); break;
      case 6: fget_block(f, values); break;
      case 7: fget_dblock(f, d); break;
      case 8:
        fget_tag(f, buf, sizeof buf);
        fget_int_row(f, buf + 1, row, 25);
        break;
    }
  }
  fclose(f);
  return 0;
}
