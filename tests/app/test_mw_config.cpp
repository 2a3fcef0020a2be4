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
#include "color_theme.h"
#include "pane_background.h"

#include <chrono>
#include <thread>
#include <tuple>

using session_test::read_file;
using session_test::write_file;

namespace {

// Paints the shown frame: true once the background pane has painted (each
// paint places the logo's link).
bool paint_frame(tesk_mw *mw)
{
  background_pane *background = &mw->context().panes.background;
  background->logo() = tesk_logo_place();
  mw->Refresh(true);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (background->logo().link_width == 0 && std::chrono::steady_clock::now() < end) {
    mw->Update();
    wxYield();
    if (background->logo().link_width == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return background->logo().link_width != 0;
}

// "login" tags for the two names in turn, count of them, the last for first.
std::string alternating_logins(const std::string &first, const std::string &second, int count)
{
  std::string tags;
  for (int i = count - 1; i >= 0; i--)
    tags += ";slogin;" + (i % 2 ? second : first) + ";elogin;";
  return tags;
}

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
  EXPECT_NE(store->listener, nullptr);  // the window
  mw->context().wings.stream.process_tagged_data("login", "Walda\nrest", 10);
  EXPECT_EQ(std::string(mw->GetTitle().mb_str()), "Vandrel - Player Walda");
  ASSERT_TRUE(store->current());
  EXPECT_EQ(store->current()->name, "Walda");
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_PLAYING);
  EXPECT_EQ(mw->status_dirty, 1);

  mw->context().wings.stream.process_tagged_data("uuid", "0123456789abcdef0123456789abcdef", 32);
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
  mw->context().wings.stream.process_tagged_data("login", "Walda", 5);
  single_config *walda = store->current();
  const tesk_bitmap *glyph = main_text_font->get_glyph('a');
  mw_test::main_display(mw)->text_window->store.select(0, 0, 0, 0);
  for (int i = 0; i < 200; i++)
    mw->context().wings.stream.process_tagged_data("login", "Walda", 5);
  EXPECT_EQ(store->current(), walda);
  EXPECT_EQ(main_text_font->get_glyph('a'), glyph);
  EXPECT_EQ(mw_test::main_display(mw)->text_window->store.selection().active, 1);  // no re-wrap cleared it
  mw->context().wings.stream.process_tagged_data("login", "Brand", 5);
  EXPECT_EQ(store->current()->name, "Brand");
  EXPECT_EQ(main_text_font->get_glyph('a'), glyph);
}

// A burst of logins between two characters with the same looks (they
// differ in options that move no pane) builds no background picture; between
// two with other looks each paint builds at most one, for the last
// character's looks. Both characters' files keep their own settings.
TEST_F(MainWindowConfig, LoginBurstsBuildTheBackgroundOnlyForNewLooks)
{
  create_color_themes();
  ASSERT_EQ(mkdir(home.path("char_configs").c_str(), 0700), 0);
  const struct {
    const char *name, *settings;
  } files[] = {
      {"Lumen", "<sky_bar>0</sky_bar><local_echo>0</local_echo><theme_bg_setting>1</theme_bg_setting>"
                "<current_background_theme>40</current_background_theme>"},
      {"Lumen2", "<theme_bg_setting>1</theme_bg_setting><current_background_theme>40</current_background_theme>"},
      {"Dusk", "<theme_bg_setting>0</theme_bg_setting><current_background_theme>60</current_background_theme>"
               "<font_size>11</font_size><hint_button_enable>0</hint_button_enable>"},
  };
  for (const auto &f : files)
    ASSERT_TRUE(write_file(home.path("char_configs/") + f.name + ".cfg",
                           std::string("<single_config><name>") + f.name + "</name>" + f.settings +
                               "</single_config>\n"));
  mw->Show();
  background_pane *background = &mw->context().panes.background;
  auto feed = [&](const std::string &bytes) { mw->context().wings.stream.socket_process_rx_text(bytes.data(), (int)bytes.size()); };
  feed(";slogin;Lumen;elogin;");
  ASSERT_TRUE(paint_frame(mw));
  int builds = background->builds();
  tesk_color solid = find_background_theme(40)->colors[2];
  EXPECT_EQ(background->picture_pixel(10, 10), solid);

  // The same looks: no picture is built, however many switches.
  feed(alternating_logins("Lumen", "Lumen2", 100));
  ASSERT_EQ(OvConfig::instance()->current()->name, "Lumen");
  ASSERT_TRUE(paint_frame(mw));
  EXPECT_EQ(background->builds(), builds);
  EXPECT_EQ(OvConfig::instance()->get_sky_bar(), 0);

  // Other looks: at most one picture per paint, ending with the last one's.
  const struct {
    const char *last, *other;
    tesk_color pixel;
  } rounds[] = {{"Dusk", "Lumen", tesk_color::black}, {"Lumen", "Dusk", solid}, {"Lumen", "Dusk", solid}};
  for (const auto &r : rounds) {
    builds = background->builds();
    feed(alternating_logins(r.last, r.other, 101));
    ASSERT_EQ(OvConfig::instance()->current()->name, r.last);
    ASSERT_TRUE(paint_frame(mw));
    EXPECT_LE(background->builds() - builds, 1) << r.last;
    EXPECT_EQ(background->picture_pixel(10, 10), r.pixel) << r.last;
  }
  EXPECT_EQ(OvConfig::instance()->get_hint_button_enable(), 1);

  // Nothing either character set is lost: their files read back as they were.
  save_system_config();
  OvConfig files_now;
  const single_config *lumen = files_now.get_or_load("Lumen"), *dusk = files_now.get_or_load("Dusk");
  ASSERT_TRUE(lumen && dusk);
  EXPECT_EQ(std::make_tuple(lumen->sky_bar, lumen->local_echo, lumen->theme_bg_setting, lumen->current_background_theme,
                            lumen->hint_button_enable),
            std::make_tuple(0, 0, 1, 40, 1));
  EXPECT_EQ(std::make_tuple(dusk->sky_bar, dusk->local_echo, dusk->theme_bg_setting, dusk->current_background_theme,
                            dusk->hint_button_enable, dusk->font_size),
            std::make_tuple(1, 1, 0, 60, 0, 11));
  EXPECT_NE(lumen->font_size, 11);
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
