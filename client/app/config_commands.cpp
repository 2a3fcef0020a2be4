// The server's "config" commands: the target rows with their handlers, and
// reading the two words; the "config" tag's entry.
#include "config_commands.h"

#include "debug_level.h"
#include "input_window.h"
#include "mw.h"
#include "panes.h"
#include "ov_config.h"
#include "pane_buttons.h"
#include "pane_status.h"
#include "words.h"

namespace {

enum { SWITCH = TESK_CFG_ENABLE | TESK_CFG_DISABLE, ALL = SWITCH | TESK_CFG_FLASH };

OvConfig *config() { return OvConfig::instance(); }
int on(int action) { return action != TESK_CFG_DISABLE; }

int action_of(const char *word)
{
  if (same_word(word, "enable"))
    return TESK_CFG_ENABLE;
  if (same_word(word, "disable"))
    return TESK_CFG_DISABLE;
  if (same_word(word, "flash"))
    return TESK_CFG_FLASH;
  return TESK_CFG_NO_ACTION;
}

// Where a row's action goes: a pane in the frame's list, or the frame.
template <class P>
P *owner(tesk_mw &mw)
{
  return mw.pane<P>();
}
template <>
tesk_mw *owner<tesk_mw>(tesk_mw &mw)
{
  return &mw;
}

// The option's setter with the action's value; a flash also flashes the pane.
template <void (OvConfig::*set)(int), class P = tesk_mw, void (P::*flash)() = nullptr>
void switch_option(tesk_mw &mw, int action)
{
  (config()->*set)(on(action));
  if (flash != nullptr && action == TESK_CFG_FLASH)
    if (P *target = owner<P>(mw))
      (target->*flash)();
}

} // namespace

const tesk_config_target tesk_config_targets[] = {
    // Shown or hidden only when it changes; a flash shows it first.
    {"automap", "parse_cmd_automap", ALL,
     [](tesk_mw &mw, int action) {
       automap_pane *map = mw.pane<automap_pane>();
       if (!map)
         return;
       if (on(action) != (config()->get_automap_display() != 0))
         map->set_display(on(action));
       if (action == TESK_CFG_FLASH)
         map->flash();
     }},
    {"hint_buttons", "parse_cmd_hint_buttons", ALL,
     switch_option<&OvConfig::set_hint_button_enable, hint_pane, &hint_pane::flash>},
    {"fkey_buttons", "parse_cmd_fkey_buttons", SWITCH, switch_option<&OvConfig::set_fkey_button_display>},
    // The status display's health bar, not the bottom status bar.
    {"status_bar", "parse_cmd_status_bar", ALL,
     switch_option<&OvConfig::set_hpbar_enable, status_pane, &status_pane::flash_vitals>},
    {"popup_buttons", "parse_cmd_popup_display", ALL,
     switch_option<&OvConfig::set_popup_display, popup_pane, &popup_pane::flash_buttons>},
    {"main_window", "parse_cmd_main_display", TESK_CFG_FLASH,
     [](tesk_mw &mw, int) {
       if (main_display_pane *main = mw.pane<main_display_pane>())
         main->flash();
     }},
    {"input_window", "parse_cmd_input_window", TESK_CFG_FLASH,
     [](tesk_mw &mw, int) {
       if (input_line_pane *input = mw.pane<input_line_pane>())
         input->flash();
     }},
    {"direction_buttons", "parse_cmd_direction_buttons", SWITCH,
     switch_option<&OvConfig::set_direction_button_enable>},
    {"exp_bar", "parse_cmd_exp_bar", SWITCH, switch_option<&OvConfig::set_exp_display>},
};
const int tesk_config_target_count = (int)(sizeof tesk_config_targets / sizeof tesk_config_targets[0]);

int tesk_config_cmd_parse(const char *text, tesk_config_cmd *out)
{
  out->target = nullptr;
  out->action = TESK_CFG_NO_ACTION;
  if (!text || !*text) {
    TESK_DEBUG(2, "Warning in tesk_mw::config_cmd_process() - got null string?\n");
    return 0;
  }
  for (const tesk_config_target &target : tesk_config_targets) {
    if (!same_word(text, target.word))
      continue;
    out->target = &target;
    const char *word = next_arg(text);
    if (!word)
      return 0;
    int action = action_of(word);
    if (!(action & target.takes)) {
      TESK_DEBUG(2, "Error in tesk_mw::%s(), bad command '%s'.\n", target.parser, word);
      return 0;
    }
    out->action = action;
    return 1;
  }
  TESK_DEBUG(2, "Warning in tesk_mw::config_cmd_process() - got unknown command '%s'.\n", text);
  return 0;
}

void tesk_config_cmd_process(tesk_mw &mw, const char *text)
{
  tesk_config_cmd cmd;
  if (tesk_config_cmd_parse(text, &cmd))
    cmd.target->run(mw, cmd.action);
}

