// Reading the server's "config" command: targets and actions in any case,
// what each target takes, and the messages for what it does not.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "config_commands.h"
#include "debug_level_guard.h"
#include "session_test_support.h"

namespace {

TEST(ConfigCommands, TargetsAndActions)
{
  // One expected outcome per text: the return value, the matched row's word, and the action that
  // was read.
  struct row {
    const char *text;
    int result;
    const char *target;  // the row's word, or null
    int action;
  } rows[] = {
      {"automap enable", 1, "automap", TESK_CFG_ENABLE},
      {"AUTOMAP ENABLE", 1, "automap", TESK_CFG_ENABLE},
      {"automap flash", 1, "automap", TESK_CFG_FLASH},
      {"hint_buttons disable", 1, "hint_buttons", TESK_CFG_DISABLE},
      {"fkey_buttons enable", 1, "fkey_buttons", TESK_CFG_ENABLE},
      {"fkey_buttons flash", 0, "fkey_buttons", TESK_CFG_NO_ACTION},
      {"status_bar flash", 1, "status_bar", TESK_CFG_FLASH},
      {"popup_buttons flash", 1, "popup_buttons", TESK_CFG_FLASH},
      {"main_window flash", 1, "main_window", TESK_CFG_FLASH},
      {"main_window enable", 0, "main_window", TESK_CFG_NO_ACTION},
      {"main_window", 0, "main_window", TESK_CFG_NO_ACTION},
      {"input_window flash", 1, "input_window", TESK_CFG_FLASH},
      {"direction_buttons disable", 1, "direction_buttons", TESK_CFG_DISABLE},
      {"exp_bar enable now please", 1, "exp_bar", TESK_CFG_ENABLE},
      {"exp_bar flash", 0, "exp_bar", TESK_CFG_NO_ACTION},
      {"sky enable", 0, nullptr, TESK_CFG_NO_ACTION},
      {"", 0, nullptr, TESK_CFG_NO_ACTION},
  };
  // Level 0 keeps the failing rows' messages out of the debug log.
  debug_level_guard level(0);
  for (const row &r : rows) {
    tesk_config_cmd cmd;
    EXPECT_EQ(tesk_config_cmd_parse(r.text, &cmd), r.result) << r.text;
    // An unknown word or an empty text leaves the target null. EXPECT_STREQ treats two null
    // pointers as equal.
    EXPECT_STREQ(cmd.target ? cmd.target->word : nullptr, r.target) << r.text;
    EXPECT_EQ(cmd.action, r.action) << r.text;
  }
  tesk_config_cmd cmd;
  // A null text is refused with 0.
  EXPECT_EQ(tesk_config_cmd_parse(nullptr, &cmd), 0);
}

// Every row is reached by its word with each action it takes, in any case;
// an action it does not take names the row's parser in its message.
TEST(ConfigCommands, EveryRowTakesItsActions)
{
  // The action words are in three different cases to show that matching ignores case.
  const struct {
    const char *word;
    int action;
  } actions[] = {{"enable", TESK_CFG_ENABLE}, {"DISABLE", TESK_CFG_DISABLE}, {"Flash", TESK_CFG_FLASH}};
  debug_level_guard level(2);
  // Without this check, an empty table would let the loop pass without testing anything.
  ASSERT_GT(tesk_config_target_count, 0);
  for (int i = 0; i < tesk_config_target_count; i++) {
    const tesk_config_target &row = tesk_config_targets[i];
    ASSERT_NE(row.run, nullptr) << row.word;
    for (const auto &a : actions) {
      std::string text = std::string(row.word) + " " + a.word;
      // The second pass upper-cases the whole text, the row's word included.
      for (int upper = 0; upper < 2; upper++) {
        if (upper)
          for (char &c : text)
            c = (char)toupper((unsigned char)c);
        tesk_config_cmd cmd;
        int result = -1;
        std::string log = session_test::debug_log_of([&] { result = tesk_config_cmd_parse(text.c_str(), &cmd); });
        EXPECT_EQ(cmd.target, &row) << text;
        // takes is a mask of the actions a row accepts. An action outside it must fail and write
        // one error line.
        if (row.takes & a.action) {
          EXPECT_EQ(result, 1) << text;
          EXPECT_EQ(cmd.action, a.action) << text;
          EXPECT_EQ(log, "") << text;
        } else {
          EXPECT_EQ(result, 0) << text;
          // The message quotes the text after the word and its space; for example, "EXP_BAR FLASH"
          // gives 'FLASH'.
          EXPECT_EQ(log, std::string("Error in tesk_mw::") + row.parser + "(), bad command '" + (text.c_str() +
                         strlen(row.word) + 1) + "'.\n")
              << text;
        }
      }
    }
  }
}

TEST(ConfigCommands, MessagesAtLevelTwo)
{
  // At level 2 each rejected text writes its line to the debug log.
  debug_level_guard level(2);
  tesk_config_cmd cmd;
  std::string log = session_test::debug_log_of([&] {
    tesk_config_cmd_parse("fkey_buttons flash", &cmd);
    tesk_config_cmd_parse("sky enable", &cmd);
    tesk_config_cmd_parse("", &cmd);
    // A bare target with no action writes nothing, so five calls give four lines.
    tesk_config_cmd_parse("main_window", &cmd);
    // The "%s" must come out literally in the message, not be read as a format.
    tesk_config_cmd_parse("popup_buttons blink %s", &cmd);
  });
  EXPECT_EQ(log,
            "Error in tesk_mw::parse_cmd_fkey_buttons(), bad command 'flash'.\n"
            "Warning in tesk_mw::config_cmd_process() - got unknown command 'sky enable'.\n"
            "Warning in tesk_mw::config_cmd_process() - got null string?\n"
            "Error in tesk_mw::parse_cmd_popup_display(), bad command 'blink %s'.\n");
}

} // namespace
