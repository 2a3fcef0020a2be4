// Reading the server's "config" command: the target table with the actions
// each target takes and the name its bad-command message carries.
#include "config_commands.h"

#include "debug_level.h"
#include "words.h"

namespace {

struct target_row {
  const char *word;
  const char *parser;  // named in the bad-command message
  int takes[4];        // indexed by action: 1 when the target takes it
};

const target_row targets[TESK_CFG_TARGETS] = {
    {"automap", "parse_cmd_automap", {0, 1, 1, 1}},
    {"hint_buttons", "parse_cmd_hint_buttons", {0, 1, 1, 1}},
    {"fkey_buttons", "parse_cmd_fkey_buttons", {0, 1, 1, 0}},
    {"status_bar", "parse_cmd_status_bar", {0, 1, 1, 1}},
    {"popup_buttons", "parse_cmd_popup_display", {0, 1, 1, 1}},
    {"main_window", "parse_cmd_main_display", {0, 0, 0, 1}},
    {"input_window", "parse_cmd_input_window", {0, 0, 0, 1}},
    {"direction_buttons", "parse_cmd_direction_buttons", {0, 1, 1, 0}},
    {"exp_bar", "parse_cmd_exp_bar", {0, 1, 1, 0}},
};

int action_of(const char *word)
{
  if (same_word(word, "enable"))
    return TESK_CFG_ENABLE;
  if (same_word(word, "disable"))
    return TESK_CFG_DISABLE;
  if (same_word(word, "flash"))
    return TESK_CFG_FLASH;
  return -1;
}

} // namespace

int tesk_config_cmd_parse(const char *text, tesk_config_cmd *out)
{
  out->target = -1;
  out->action = TESK_CFG_NO_ACTION;
  if (!text || !*text) {
    TESK_DEBUG(2, "Warning in tesk_mw::config_cmd_process() - got null string?\n");
    return 0;
  }
  for (int t = 0; t < TESK_CFG_TARGETS; t++) {
    if (!same_word(text, targets[t].word))
      continue;
    out->target = t;
    const char *word = next_arg(text);
    if (!word)
      return 0;
    int action = action_of(word);
    if (action < 0 || !targets[t].takes[action]) {
      TESK_DEBUG(2, "Error in tesk_mw::%s(), bad command '%s'.\n", targets[t].parser, word);
      return 0;
    }
    out->action = action;
    return 1;
  }
  TESK_DEBUG(2, "Warning in tesk_mw::config_cmd_process() - got unknown command '%s'.\n", text);
  return 0;
}
