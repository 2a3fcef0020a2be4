// The configuration's side of a real main window: the "login" tag switches
// the character and the title, the "uuid" tag stores and saves the uuid, the
// status report reads the store, the Control-key toggles go through the
// setters, and the setters mark the items of a real menu bar.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "config_test_support.h"
#include "menu_bar.h"
#include "menu_ids.h"
#include "mw_test_support.h"
#include "ov_config.h"
#include "bitmap_font.h"
#include "main_display.h"
#include "textctrl.h"
#include "status_report.h"

using session_test::read_file;

namespace {

class MainWindowConfig : public ::testing::Test {
 protected:
  config_test::config_home home;
  tesk_mw *mw = nullptr;
  void SetUp() override
  {
    mw = mw_test::make_window(true);
    OvConfig::instance()->switch_character("");  // the blank record again
  }
  void TearDown() override { mw_test::destroy_window(mw); }
};

TEST_F(MainWindowConfig, LoginTagSwitchesCharacterAndTitle)
{
  OvConfig *store = OvConfig::instance();
  EXPECT_EQ(dynamic_cast<ov_config_no_window *>(store->host), nullptr);  // the window's own
  mw->text_stream().process_tagged_data("login", "Walda\nrest", 10);
  EXPECT_EQ(std::string(mw->GetTitle().mb_str()), "Vandrel - Player Walda");
  ASSERT_TRUE(store->current());
  EXPECT_EQ(store->current()->name, "Walda");
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_PLAYING);
  EXPECT_EQ(mw->status_dirty, 1);

  mw->text_stream().process_tagged_data("uuid", "0123456789abcdef0123456789abcdef", 32);
  EXPECT_STREQ(store->uuid, "0123456789abcdef0123456789abcdef");
  EXPECT_NE(read_file(home.path("vandrel.cfg")).find("<curr_config>Walda</curr_config>"), std::string::npos);
  EXPECT_NE(read_file(home.path("char_configs/Walda.cfg")).find("<name>Walda</name>"), std::string::npos);
}

// A burst of "login" tags for the character playing switches nothing: the
// record, the fonts' glyphs and the wrapped text stay; another character with
// the same fonts draws no glyph anew either.
TEST_F(MainWindowConfig, RepeatedLoginIsNoSwitch)
{
  OvConfig *store = OvConfig::instance();
  if (!main_text_font)
    main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  mw->text_stream().process_tagged_data("login", "Walda", 5);
  single_config *walda = store->current();
  const tesk_bitmap *glyph = main_text_font->get_glyph('a');
  mw_test::main_display(mw)->text_window->selection_active = 1;
  for (int i = 0; i < 200; i++)
    mw->text_stream().process_tagged_data("login", "Walda", 5);
  EXPECT_EQ(store->current(), walda);
  EXPECT_EQ(main_text_font->get_glyph('a'), glyph);
  EXPECT_EQ(mw_test::main_display(mw)->text_window->selection_active, 1);  // no re-wrap cleared it
  mw->text_stream().process_tagged_data("login", "Brand", 5);
  EXPECT_EQ(store->current()->name, "Brand");
  EXPECT_EQ(main_text_font->get_glyph('a'), glyph);
}

TEST_F(MainWindowConfig, StatusReportAndControlToggles)
{
  OvConfig *store = OvConfig::instance();
  store->set_cmd_separator(0);
  store->set_current_theme(40);
  mw->control_key_command('P', 0);
  mw->control_key_command('5', 1);
  EXPECT_EQ(store->get_hpbar_enable(), 0);
  EXPECT_EQ(store->get_exp_display(), 0);
  mw->control_key_command('2', 1);
  EXPECT_EQ(store->get_group_status_display(), 0);
  mw->control_key_command('2', 1);
  EXPECT_EQ(store->get_group_status_display(), 1);
  // Shift with the brackets, plus and minus steps the input line and the channel window.
  store->set_input_height(48);
  store->set_channel_window_height(25);
  const struct {
    int key, input_height, channel_height;
  } steps[] = {{']', 60, 25}, {'[', 48, 25}, {'+', 48, 30}, {'-', 48, 25}};
  for (const auto &step : steps) {
    mw->control_key_command(step.key, 1);
    EXPECT_EQ(store->get_input_height(), step.input_height) << (char)step.key;
    EXPECT_EQ(store->get_channel_window_height(), step.channel_height) << (char)step.key;
  }
  store->system_audio_enable = 1;  // off when the window found no audio device
  tesk_status_values v = tesk_status_values_fresh();
  store->collect_status_values(&v);
  tesk_fixed_string line;
  tesk_build_status_report(v, &line);
  EXPECT_STREQ(line.text(), "ovclstatus 10011110011121101101 40  2  3");
}

// The font steps, and the option toggles on Shift with a digit or P; Shift
// with 6 or 0 changes nothing.
TEST_F(MainWindowConfig, ControlFontStepsAndToggles)
{
  OvConfig *store = OvConfig::instance();
  struct row {
    int key, shift;
    int (*read)(OvConfig *);
    int change;
  } rows[] = {
      {'+', 0, [](OvConfig *) { return tesk_main_font_size; }, +1},
      {'-', 0, [](OvConfig *) { return tesk_main_font_size; }, -1},
      {'3', 1, [](OvConfig *c) { return c->get_hpbar_enable(); }, -1},
      {'P', 1, [](OvConfig *c) { return c->get_hpbar_enable(); }, +1},
      {'4', 1, [](OvConfig *c) { return c->get_enemy_hpbar_enable(); }, -1},
      {'6', 1, [](OvConfig *c) { return c->get_hpbar_enable(); }, 0},
      {'0', 1, [](OvConfig *c) { return c->get_hpbar_enable(); }, 0},
  };
  store->set_hpbar_enable(1);
  store->set_enemy_hpbar_enable(1);
  for (const row &r : rows) {
    int before = r.read(store);
    mw->control_key_command(r.key, r.shift);
    EXPECT_EQ(r.read(store), before + r.change) << (char)r.key << " shift " << r.shift;
  }
}

TEST_F(MainWindowConfig, SettersMarkTheMenuBar)
{
  mw->SetMenuBar(tesk_build_menu_bar());
  wxMenuBar *bar = mw->GetMenuBar();
  OvConfig *store = OvConfig::instance();
  store->set_local_echo(0);
  EXPECT_FALSE(bar->FindItem(MENU_LOCAL_ECHO)->IsChecked());
  store->set_local_echo(1);
  EXPECT_TRUE(bar->FindItem(MENU_LOCAL_ECHO)->IsChecked());
  store->set_current_layout(1);
  EXPECT_TRUE(bar->FindItem(MENU_LAYOUT_LEFT_TOP)->IsChecked());
  EXPECT_FALSE(bar->FindItem(MENU_LAYOUT_LEFT_BOTTOM)->IsChecked());
  // A value without an item leaves the group's mark where it was.
  store->set_current_layout(7);
  EXPECT_TRUE(bar->FindItem(MENU_LAYOUT_LEFT_TOP)->IsChecked());
  store->set_current_layout(2);
  EXPECT_TRUE(bar->FindItem(MENU_LAYOUT_LEFT_BOTTOM)->IsChecked());
  store->set_current_theme(33);
  store->set_current_theme(90);
  EXPECT_TRUE(bar->FindItem(53)->IsChecked());
}

}  // namespace
