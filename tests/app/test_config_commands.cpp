// Reading the server's "config" command: targets and actions in any case,
// what each target takes, and the messages for what it does not.
#include <gtest/gtest.h>

#include <string>

#include "config_commands.h"
#include "debug_level_guard.h"
#include "session_test_support.h"

namespace {

TEST(ConfigCommands, TargetsAndActions)
{
  struct row {
    const char *text;
    int result, target, action;
  } rows[] = {
      {"automap enable", 1, TESK_CFG_AUTOMAP, TESK_CFG_ENABLE},
      {"AUTOMAP ENABLE", 1, TESK_CFG_AUTOMAP, TESK_CFG_ENABLE},
      {"automap flash", 1, TESK_CFG_AUTOMAP, TESK_CFG_FLASH},
      {"hint_buttons disable", 1, TESK_CFG_HINT_BUTTONS, TESK_CFG_DISABLE},
      {"fkey_buttons enable", 1, TESK_CFG_FKEY_BUTTONS, TESK_CFG_ENABLE},
      {"fkey_buttons flash", 0, TESK_CFG_FKEY_BUTTONS, TESK_CFG_NO_ACTION},
      {"status_bar flash", 1, TESK_CFG_STATUS_BAR, TESK_CFG_FLASH},
      {"popup_buttons flash", 1, TESK_CFG_POPUP_BUTTONS, TESK_CFG_FLASH},
      {"main_window flash", 1, TESK_CFG_MAIN_WINDOW, TESK_CFG_FLASH},
      {"main_window enable", 0, TESK_CFG_MAIN_WINDOW, TESK_CFG_NO_ACTION},
      {"main_window", 0, TESK_CFG_MAIN_WINDOW, TESK_CFG_NO_ACTION},
      {"input_window flash", 1, TESK_CFG_INPUT_WINDOW, TESK_CFG_FLASH},
      {"direction_buttons disable", 1, TESK_CFG_DIRECTION_BUTTONS, TESK_CFG_DISABLE},
      {"exp_bar enable now please", 1, TESK_CFG_EXP_BAR, TESK_CFG_ENABLE},
      {"exp_bar flash", 0, TESK_CFG_EXP_BAR, TESK_CFG_NO_ACTION},
      {"sky enable", 0, -1, TESK_CFG_NO_ACTION},
      {"", 0, -1, TESK_CFG_NO_ACTION},
  };
  debug_level_guard level(0);
  for (const row &r : rows) {
    tesk_config_cmd cmd;
    EXPECT_EQ(tesk_config_cmd_parse(r.text, &cmd), r.result) << r.text;
    EXPECT_EQ(cmd.target, r.target) << r.text;
    EXPECT_EQ(cmd.action, r.action) << r.text;
  }
  tesk_config_cmd cmd;
  EXPECT_EQ(tesk_config_cmd_parse(nullptr, &cmd), 0);
}

TEST(ConfigCommands, MessagesAtLevelTwo)
{
  debug_level_guard level(2);
  tesk_config_cmd cmd;
  std::string log = session_test::debug_log_of([&] {
    tesk_config_cmd_parse("fkey_buttons flash", &cmd);
    tesk_config_cmd_parse("sky enable", &cmd);
    tesk_config_cmd_parse("", &cmd);
    tesk_config_cmd_parse("main_window", &cmd);
    tesk_config_cmd_parse("popup_buttons blink %s", &cmd);
  });
  EXPECT_EQ(log,
            "Error in tesk_mw::parse_cmd_fkey_buttons(), bad command 'flash'.\n"
            "Warning in tesk_mw::config_cmd_process() - got unknown command 'sky enable'.\n"
            "Warning in tesk_mw::config_cmd_process() - got null string?\n"
            "Error in tesk_mw::parse_cmd_popup_display(), bad command 'blink %s'.\n");
}

} // namespace
