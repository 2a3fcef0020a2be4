// Fuzz target: what the tag handlers do with a tag's data once the
// dispatcher has picked them: the table lookup of the name (the first line
// of the input) and the plain parsers of the vital values, exits, events,
// login name and "config" command over the data (the rest), which come from
// the game server.
#include "config_commands.h"
#include "mw_tag_table.h"
#include "tag_dispatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  std::string input((const char *)data, size);
  size_t cut = input.find('\n');
  std::string name = input.substr(0, cut == std::string::npos ? input.size() : cut);
  std::string body = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  name = name.c_str(); // texts from the stream never hold a zero byte
  body = body.c_str();

  const tesk_tag_row *row = tesk_tag_lookup(name.c_str());
  if (row && (row < tesk_tag_table || row >= tesk_tag_table + tesk_tag_table_size))
    abort();

  tesk_tag_values v;
  int changed = 0, redraw = 0, onoff = 0, exits = 0;
  tesk_tag_read_int(body.c_str());
  tesk_tag_store_hp(&v, body.c_str(), &changed);
  tesk_tag_store_xpp(&v, body.c_str());
  for (int i = 1; i < 8; i++)
    if (v.exp[i] > v.exp[i - 1])
      abort();
  tesk_tag_store_enemyhp(&v, body.c_str(), &redraw);
  tesk_tag_parse_dirs(body.c_str(), &onoff, &exits);
  tesk_tag_event_kind(body.c_str());
  tesk_fixed_string login;
  tesk_tag_login_name(body.c_str(), &login);
  if (strchr(login.text(), '\n'))
    abort();
  tesk_config_cmd cmd;
  int taken = tesk_config_cmd_parse(body.c_str(), &cmd);
  if (cmd.target && (cmd.target < tesk_config_targets || cmd.target >= tesk_config_targets + tesk_config_target_count))
    abort();
  if (taken && !(cmd.target && (cmd.target->takes & cmd.action)))
    abort();
  return 0;
}
