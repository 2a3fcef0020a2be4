// The server's "config" commands: the target rows with their handlers, and
// reading the two words; the "config" tag's entry.
#include "config_commands.h"

#include "debug_level.h"
#include "input_window.h"
#include "ov_config.h"
#include "panes.h"
#include "settings_view.h"
#include "words.h"

namespace {

// A row's takes is a mask of these bits: SWITCH is 1|2 = 3 and ALL is 3|4 = 7. So "fkey_buttons
// flash" gives action 4, and 4 & 3 = 0 makes the parser reject it.
enum { SWITCH = TESK_CFG_ENABLE | TESK_CFG_DISABLE, ALL = SWITCH | TESK_CFG_FLASH };

OvConfig *config() { return OvConfig::instance(); }
// Enable and flash both give 1 and only disable gives 0, so a flash also turns the option on.
int on(int action) { return action != TESK_CFG_DISABLE; }

// An unrecognised word gives TESK_CFG_NO_ACTION (0). No takes mask contains 0, so the parser logs
// it as a bad command instead of ignoring it.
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

// The option's setter with the action's value.
template <void (OvConfig::*set)(int)>
void switch_option(tesk_context &, int action)
{
  (config()->*set)(on(action));
}

// The same, and a flash also flashes the pane (a member of tesk_panes).
template <void (OvConfig::*set)(int), auto pane, auto flash>
void switch_flashing(tesk_context &c, int action)
{
  (config()->*set)(on(action));
  // The flash runs only after the setter, so the pane flashes with its option already switched on.
  if (action == TESK_CFG_FLASH)
    ((c.panes.*pane).*flash)();
}

} // namespace

const tesk_config_target tesk_config_targets[] = {
    // Shown or hidden only when it changes; a flash shows it first.
    {"automap", "parse_cmd_automap", ALL,
     [](tesk_context &c, int action) {
       automap_pane &map = c.panes.automap;
       // Both sides are 0 or 1, since any non-zero stored display counts as shown. With the
       // automap shown and "enable", 1 != 1 is false, so set_display is not called again.
       if (on(action) != (c.settings.get_automap_display() != 0))
         map.set_display(on(action));
       if (action == TESK_CFG_FLASH)
         map.flash();
     }},
    {"hint_buttons", "parse_cmd_hint_buttons", ALL,
     switch_flashing<&OvConfig::set_hint_button_enable, &tesk_panes::hints, &hint_pane::flash>},
    {"fkey_buttons", "parse_cmd_fkey_buttons", SWITCH, switch_option<&OvConfig::set_fkey_button_display>},
    // The status display's health bar, not the bottom status bar.
    {"status_bar", "parse_cmd_status_bar", ALL,
     switch_flashing<&OvConfig::set_hpbar_enable, &tesk_panes::status, &status_pane::flash_vitals>},
    {"popup_buttons", "parse_cmd_popup_display", ALL,
     switch_flashing<&OvConfig::set_popup_display, &tesk_panes::popups, &popup_pane::flash_buttons>},
    {"main_window", "parse_cmd_main_display", TESK_CFG_FLASH,
     [](tesk_context &c, int) { c.panes.main.flash(); }},
    {"input_window", "parse_cmd_input_window", TESK_CFG_FLASH,
     [](tesk_context &c, int) { c.panes.input.flash(); }},
    {"direction_buttons", "parse_cmd_direction_buttons", SWITCH,
     switch_option<&OvConfig::set_direction_button_enable>},
    {"exp_bar", "parse_cmd_exp_bar", SWITCH, switch_option<&OvConfig::set_exp_display>},
};
// The element count of the table, so adding a row needs no other change here.
const int tesk_config_target_count = (int)(sizeof tesk_config_targets / sizeof tesk_config_targets[0]);

int tesk_config_cmd_parse(const char *text, tesk_config_cmd *out)
{
  // Both fields are reset before any return. A matched target with a missing or rejected action
  // word still leaves target set, with action TESK_CFG_NO_ACTION.
  out->target = nullptr;
  out->action = TESK_CFG_NO_ACTION;
  if (!text || !*text) {
    TESK_DEBUG(2, "Warning in tesk_mw::config_cmd_process() - got null string?\n");
    return 0;
  }
  // Rows are tried in table order and the first row whose word matches is used.
  for (const tesk_config_target &target : tesk_config_targets) {
    if (!same_word(text, target.word))
      continue;
    out->target = &target;
    const char *word = next_arg(text);
    // A target with no following word returns 0 without logging.
    if (!word)
      return 0;
    int action = action_of(word);
    // The action's single bit must be among the row's takes bits.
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

void tesk_config_cmd_process(tesk_context &c, const char *text)
{
  tesk_config_cmd cmd;
  // The handler runs only on a return of 1, when both target and action have been filled in.
  if (tesk_config_cmd_parse(text, &cmd))
    cmd.target->run(c, cmd.action);
}

