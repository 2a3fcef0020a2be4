// Fuzzes the XML dialect reader: the declaration check on the first line,
// then a reading session steered by the tag names met.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "xml_reader.h"
#include "test_hooks.h"

namespace {
class buffer_reader : public tesk_xml_reader {
 public:
  buffer_reader(const uint8_t *d, size_t n) : data(d), size(n) {}
  int read_byte() override { return pos < size ? data[pos++] : -1; }
  bool at_end() const { return pos >= size; }

 private:
  const uint8_t *data;
  size_t size;
  size_t pos = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  size_t line_end = 0;
  while (line_end < size && data[line_end] != '\n')
    line_end++;
  std::string line((const char *)data, line_end);
  buffer_reader r(data, size);
  if (size & 1)
    r.hide_texts(1);  // the reading of files that may hold a secret
  r.check_xml_header_string(line.c_str());

  char tag[1000], value[200], cdata[64];
  int number;
  for (int steps = 0; steps < 10000 && !r.at_end(); steps++) {
    if (!r.read_tag(tag, sizeof tag))
      continue;
    switch (tag[0] & 7) {
      case 0:
        r.read_data(value, sizeof value);
        break;
      case 1:
        r.read_data(&number);
        break;
      case 2:
        r.read_cdata(cdata, sizeof cdata);
        break;
      case 3:
        r.skip_data();
        break;
      case 4:
        r.read_data(value, 3);
        break;
      default:
        break;  // a container: go on with its children
    }
  }
  return 0;
}
