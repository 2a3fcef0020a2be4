// Fuzz target: the configuration file readers over arbitrary bytes, as a
// character file's single_config element and as the system file's list.
// Whatever they read, every corrected value is inside its range, the uuid
// is one terminated word of visible bytes and stored names are printable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ov_config.h"
#include "process_values.h"
#include "xml_reader.h"

namespace {

void check_record(const single_config &r)
{
  for (const config_key &k : config_keys) {
    if (k.kind != config_key::INT)
      continue;
    int v = r.*k.value;
    if ((k.rule == config_key::FLAG || k.rule == config_key::RANGE || k.rule == config_key::CLAMP) &&
        (v < k.low || v > k.high))
      abort();
  }
  for (char c : r.name)
    if ((unsigned char)c < 32 || (unsigned char)c > 126)
      abort();
  for (const single_popup_window &p : r.popups)
    if (!memchr(p.name, 0, sizeof p.name))
      abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  tesk_debug_level = 0;  // keep the run quiet
  if (size > 65536)
    return 0;
  {
    tesk_xml_memory_reader reader((const char *)data, (int)size);
    single_config record;
    OvConfig::init_char_config(&record);
    OvConfig::read_char_config_xml(&record, &reader);
    check_record(record);
  }
  {
    tesk_xml_memory_reader reader((const char *)data, (int)size);
    OvConfig store;
    std::string previous;
    store.load_xml_system_config(&reader, &previous);
    if (!memchr(store.uuid, 0, sizeof store.uuid) || strlen(store.uuid) > 32)
      abort();
    for (const char *p = store.uuid; *p; p++)
      if ((unsigned char)*p < 33 || (unsigned char)*p > 126)
        abort();
    for (const single_config *r : store.records())
      check_record(*r);
  }
  return 0;
}
