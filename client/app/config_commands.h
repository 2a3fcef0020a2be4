// The server's "config" tag: a target word and an action word that switch a
// pane on or off or make it flash. This file reads the words and says which
// pane and which action; the main window (mw_menus.cpp) carries them out
// through the option setters.
#pragma once

// Targets, in the order their words are tried.
enum {
  TESK_CFG_AUTOMAP,
  TESK_CFG_HINT_BUTTONS,
  TESK_CFG_FKEY_BUTTONS,
  TESK_CFG_STATUS_BAR,
  TESK_CFG_POPUP_BUTTONS,
  TESK_CFG_MAIN_WINDOW,
  TESK_CFG_INPUT_WINDOW,
  TESK_CFG_DIRECTION_BUTTONS,
  TESK_CFG_EXP_BAR,
  TESK_CFG_TARGETS
};

// Actions.
enum {
  TESK_CFG_NO_ACTION = 0,  // no action word: nothing happens, nothing is logged
  TESK_CFG_ENABLE = 1,
  TESK_CFG_DISABLE = 2,
  TESK_CFG_FLASH = 3,
};

struct tesk_config_cmd {
  int target;  // TESK_CFG_*, or -1 when no target matched
  int action;  // TESK_CFG_NO_ACTION, _ENABLE, _DISABLE or _FLASH
};

// Reads a "config" command. Returns 1 with the target and an action the
// target takes; 0 when there is nothing to do: no text, an unknown target, no
// action word or an action the target does not take (each logged at level 2
// with the texts the client has always used, except the silent no-action case).
int tesk_config_cmd_parse(const char *text, tesk_config_cmd *out);
