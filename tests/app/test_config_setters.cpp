// The option setters, the menu syncs and the reset to default preferences,
// seen through a main-window side that records every call: which setters act
// always and which only on a change, their menu marks, pane calls and due
// report, and the getters before any record exists.
#include <gtest/gtest.h>

#include <functional>

#include "config_test_support.h"
#include "ov_config.h"
#include "session_test_support.h"

using config_test::joined;
using config_test::recording_host;
using session_test::debug_log_of;

namespace {

struct store_with_record {
  OvConfig store;
  recording_host host;
  store_with_record()
  {
    single_config blank;
    OvConfig::init_char_config(&blank);
    OvConfig::set_default_options(&blank);
    blank.name = "Bob";
    store.add(blank);
    store.setup_default_config("Bob");
    store.host = &host;
  }
};

TEST(ConfigSetters, TableOfSetters)
{
  struct row {
    const char *what;
    int login_state;
    std::function<void(OvConfig &)> before;  // unrecorded
    std::function<void(OvConfig &)> call;
    const char *calls;
  } rows[] = {
      {"local echo, always", 0, nullptr, [](OvConfig &c) { c.set_local_echo(1); }, "check 28 1"},
      {"keypad walking", 0, nullptr, [](OvConfig &c) { c.set_keypad_walking(0); }, "check 29 0"},
      {"url hotlinking", 0, nullptr, [](OvConfig &c) { c.set_url_hotlinking(1); }, "check 32 1"},
      {"push-through", 0, nullptr, [](OvConfig &c) { c.set_cmd_pushthrough(1); }, "check 26 1"},
      {"separator is carried by the report", 0, nullptr, [](OvConfig &c) { c.set_cmd_separator(1); },
       "check 27 1; due"},
      {"locking scrollback", 0, nullptr, [](OvConfig &c) { c.set_locking_scrollback(1); }, "check 31 1"},
      {"bar invert", 0, nullptr, [](OvConfig &c) { c.set_group_status_inverted_bars(0); }, "check 22 0"},
      {"compact mode re-applies the main font", 0, nullptr, [](OvConfig &c) { c.set_compact_mode(1); },
       "check 33 1; main font"},
      {"tooltips", 0, nullptr, [](OvConfig &c) { c.set_button_tooltips(1); }, ""},
      {"font colours", 0, nullptr, [](OvConfig &c) { c.set_font_colors_setting(0); }, "due"},
      {"docked", 0, nullptr, [](OvConfig &c) { c.set_automap_docked(1); }, "due"},
      {"automap display", 0, nullptr, [](OvConfig &c) { c.set_automap_display(1); }, "due"},
      {"automap size", 0, nullptr, [](OvConfig &c) { c.set_automap_size(13); }, ""},
      {"input height", 0, nullptr, [](OvConfig &c) { c.set_input_height(60); }, ""},
      {"channel height", 0, nullptr, [](OvConfig &c) { c.set_channel_window_height(30); }, ""},
      {"channel dupe", 0, nullptr, [](OvConfig &c) { c.set_channel_window_dupe(1); }, "due"},
      {"colour flash", 0, nullptr, [](OvConfig &c) { c.set_colorflash_enable(0); }, "check 25 0; due"},
      {"direction buttons twice", 0, nullptr,
       [](OvConfig &c) {
         c.set_direction_button_enable(1);
         c.set_direction_button_enable(1);
       },
       "check 12 1; layout; due"},
      {"hint buttons unchanged", 0, nullptr, [](OvConfig &c) { c.set_hint_button_enable(1); }, ""},
      {"hint buttons", 0, nullptr, [](OvConfig &c) { c.set_hint_button_enable(0); }, "check 11 0; layout; due"},
      {"function keys", 0, nullptr, [](OvConfig &c) { c.set_fkey_button_display(0); }, "check 13 0; layout; due"},
      {"popup buttons", 0, nullptr, [](OvConfig &c) { c.set_popup_display(0); }, "check 10 0; layout; due"},
      {"status bar", 0, nullptr, [](OvConfig &c) { c.set_status_bar(0); },
       "check 14 0; option status bar; layout; due"},
      {"sky", 1, nullptr, [](OvConfig &c) { c.set_sky_bar(0); }, "check 15 0; option sky; layout; due"},
      {"exp off", 2, nullptr, [](OvConfig &c) { c.set_exp_display(0); },
       "check 17 0; option vital bars; layout; due"},
      {"last vital bar off", 2,
       [](OvConfig &c) {
         c.set_hpbar_enable(0);
         c.set_exp_display(0);
       },
       [](OvConfig &c) { c.set_enemy_hpbar_enable(0); }, "check 18 0; option vital bars; layout; due"},
      {"health bar", 0, nullptr, [](OvConfig &c) { c.set_hpbar_enable(0); },
       "check 16 0; option vital bars; layout; due"},
      {"scroll bar", 0, nullptr, [](OvConfig &c) { c.set_mw_scrollbar_enable(0); },
       "check 30 0; option scroll; repaint"},
      {"group off", 0, nullptr, [](OvConfig &c) { c.set_group_status_display(0); },
       "check 19 1; option group; layout; due"},
      {"group horizontal", 0, nullptr, [](OvConfig &c) { c.set_group_status_display(2); },
       "check 20 1; option group; layout; due"},
      {"group 3 marks nothing", 0, nullptr, [](OvConfig &c) { c.set_group_status_display(3); },
       "option group; layout; due"},
      {"layout", 0, nullptr, [](OvConfig &c) { c.set_current_layout(0); }, "check 7 1; relayout; due"},
      {"layout 5", 0, nullptr, [](OvConfig &c) { c.set_current_layout(5); }, "relayout; due"},
      {"button theme", 0, nullptr, [](OvConfig &c) { c.set_current_theme(40); }, "check 46 1; theme 0; due"},
      {"button theme 33", 0, nullptr, [](OvConfig &c) { c.set_current_theme(33); }, "theme 0; due"},
      {"background theme", 0, nullptr, [](OvConfig &c) { c.set_current_background_theme(90); },
       "check 44 1; theme 1; due"},
      {"background style bubbles", 0, nullptr, [](OvConfig &c) { c.set_theme_bg_setting(4); },
       "check 59 1; theme 1; due"},
      {"background style maze3", 0, nullptr, [](OvConfig &c) { c.set_theme_bg_setting(5); },
       "check 58 1; theme 1; due"},
      {"background style 6", 0, nullptr, [](OvConfig &c) { c.set_theme_bg_setting(6); }, "theme 1; due"},
      {"channel window", 0, nullptr, [](OvConfig &c) { c.set_channel_window_enable(1); },
       "option channel; layout; due"},
      {"sound off", 0, nullptr, [](OvConfig &c) { c.SetSystemAudio(0); }, "due; stop audio; check 34 0"},
      {"sound unchanged", 0, nullptr, [](OvConfig &c) { c.SetSystemAudio(1); }, ""},
      {"sound on", 0, [](OvConfig &c) { c.SetSystemAudio(0); }, [](OvConfig &c) { c.SetSystemAudio(1); },
       "due; start audio; check 34 1"},
  };
  for (const row &r : rows) {
    store_with_record s;
    s.host.state = r.login_state;
    if (r.before)
      r.before(s.store);
    s.host.calls.clear();
    r.call(s.store);
    EXPECT_EQ(joined(s.host.calls), r.calls) << r.what;
  }
}

TEST(ConfigSetters, StoredValuesAndGetters)
{
  store_with_record s;
  OvConfig &c = s.store;
  c.set_group_status_display(3);
  EXPECT_EQ(c.get_group_status_display(), 3);
  c.set_current_theme(33);
  EXPECT_EQ(c.get_current_theme(), 33);
  c.set_locking_scrollback(1);
  EXPECT_EQ(c.get_locking_scrollback(), 1);
  EXPECT_EQ(c.current()->locking_scrollback_enable, 1);
  c.set_input_height(100);
  EXPECT_EQ(c.get_input_height(), 100);

  // Before any record: every getter gives 0 and the setters do nothing.
  OvConfig empty;
  recording_host host;
  empty.host = &host;
  EXPECT_EQ(empty.get_keypad_walking() + empty.get_current_layout() + empty.get_input_height() +
                empty.get_automap_size() + empty.get_channel_window_height(),
            0);
  EXPECT_EQ(empty.get_system_audio(), 1);
  empty.set_status_bar(0);
  empty.set_local_echo(1);
  empty.reset_to_defaults();
  empty.sync_menus_and_panes();
  EXPECT_EQ(joined(host.calls), "");
  single_popup_window g;
  init_popup_geometry(&g);
  empty.set_popup_geometry(g);
  EXPECT_EQ(empty.get_popup_geometry("x").x, 48);
}

TEST(ConfigSetters, SoundThatCannotStartEndsOff)
{
  store_with_record s;
  s.store.SetSystemAudio(0);
  s.host.calls.clear();
  s.host.audio_starts = 0;
  std::string log = debug_log_of([&] { s.store.SetSystemAudio(1); });
  EXPECT_EQ(log, "OvConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
  EXPECT_EQ(s.store.get_system_audio(), 0);
  EXPECT_EQ(joined(s.host.calls), "due; start audio; due; stop audio; check 34 0; check 34 0");
}

TEST(ConfigSetters, CharacterSwitchSyncsEveryMark)
{
  config_test::config_home home;
  OvConfig store;
  recording_host host;
  store.host = &host;
  store.load_system_config_file();
  single_config other = *store.current();
  other.name = "Ann";
  other.current_theme = 60;
  other.current_background_theme = 0;
  other.theme_bg_setting = 1;
  other.current_layout = 1;
  other.group_status_display = 2;
  other.font_colors_setting = 2;
  other.local_echo = 0;
  other.automap_size = 13;
  other.font_size = 12;  // another font as well: every part of the switch runs
  store.add(other);
  host.state = 2;
  host.calls.clear();
  store.switch_character("Ann");
  EXPECT_EQ(joined(host.calls),
            "check 49 1; check 38 1; check 55 1; theme 0; due; "
            "check 8 1; check 20 1; check 14 1; check 15 1; check 16 1; check 18 1; check 17 1; "
            "option vital bars; option status bar; check 25 1; check 23 0; check 24 1; option channel; "
            "check 10 1; check 13 1; check 12 0; check 11 1; check 30 1; check 33 0; check 69 1; check 70 1; "
            "check 22 1; check 26 0; check 27 1; check 28 0; check 29 1; check 31 0; check 32 1; check 62 1; "
            "colors 2; map size 13; map items; show automap; option scroll; relayout; due; main font; button fonts");
}

TEST(ConfigSetters, ResetToDefaultsKeepsNameFontsAndPopups)
{
  store_with_record s;
  OvConfig &c = s.store;
  single_popup_window g;
  init_popup_geometry(&g);
  snprintf(g.name, sizeof g.name, "%s", "who");
  c.set_popup_geometry(g);
  c.current()->font = "Mono 11";
  c.current()->font_size = 11;
  c.current()->local_echo = 0;
  c.current()->input_height = 200;
  c.current()->current_theme = 90;
  s.host.calls.clear();
  c.reset_to_defaults();
  EXPECT_EQ(c.current()->name, "Bob");
  EXPECT_EQ(c.current()->font, "Mono 11");
  EXPECT_EQ(c.current()->font_size, 11);
  EXPECT_EQ(c.current()->popups.size(), 1u);
  EXPECT_EQ(c.get_local_echo(), 1);
  EXPECT_EQ(c.get_input_height(), 48);
  EXPECT_EQ(c.get_current_theme(), 1);
  std::string calls = joined(s.host.calls);
  EXPECT_EQ(calls.find("check 26 0; check 28 1; check 27 1; due; check 29 1; check 31 0; check 32 1; due; "
                       "check 25 1; due; check 51 1; check 36 1; check 57 1; theme 0; due; check 9 1;"),
            0u)
      << calls;
}

}  // namespace
