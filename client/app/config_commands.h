// The server's "config" tag: a target word and an action word that switch a
// pane on or off or make it flash. One row per target word: the word, the
// parser name its bad-command message carries, the actions it takes and its
// handler, which carries the action out through the option setters and the
// pane. Adding a target is one row.
#pragma once

struct tesk_context;

// Actions, as bits of a row's takes.
enum {
  TESK_CFG_NO_ACTION = 0,  // no action word: nothing happens, nothing is logged
  TESK_CFG_ENABLE = 1,
  TESK_CFG_DISABLE = 2,
  TESK_CFG_FLASH = 4,
};

struct tesk_config_target {
  const char *word;
  const char *parser;  // named in the bad-command message
  int takes;           // TESK_CFG_ENABLE | TESK_CFG_DISABLE | TESK_CFG_FLASH
  void (*run)(tesk_context &c, int action);
};

// In the order the words are tried.
extern const tesk_config_target tesk_config_targets[];
extern const int tesk_config_target_count;

struct tesk_config_cmd {
  const tesk_config_target *target;  // null when no target matched
  int action;                        // one of the actions above
};

// Reads a "config" command. Returns 1 with the target and an action the
// target takes; 0 when there is nothing to do: no text, an unknown target, no
// action word or an action the target does not take (each logged at level 2
// with the texts the client has always used, except the silent no-action case).
int tesk_config_cmd_parse(const char *text, tesk_config_cmd *out);
// Reads the command and runs its row's handler.
void tesk_config_cmd_process(tesk_context &c, const char *text);
