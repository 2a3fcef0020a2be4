// The option setters, the sound switch, a character switch and the reset to
// default preferences, seen through a listener that records what the store
// publishes: which setters publish always and which only on a change, one
// setting per setter, the differences of a switch, and the getters before
// any record exists.
#include <gtest/gtest.h>

#include <functional>

#include "config_test_support.h"
#include "ov_config.h"
#include "session_test_support.h"
#include "textctrl_selection.h"

using config_test::joined;
using config_test::recording_listener;
using session_test::debug_log_of;

namespace {

// Builds an OvConfig holding one record named "Bob", filled first by init_char_config and then by
// set_default_options, then passes that name to setup_default_config. The tests below read and
// write that record through current().
struct store_with_record {
  OvConfig store;
  store_with_record()
  {
    single_config blank;
    OvConfig::init_char_config(&blank);
    OvConfig::set_default_options(&blank);
    blank.name = "Bob";
    store.add(blank);
    store.setup_default_config("Bob");
  }
};

// Each row runs on a fresh store, so the expected text is what one setter publishes against the
// default record. Rows expecting the empty string show setters that publish only on a change. The
// local echo, font colours and docked rows are labelled as publishing even when nothing changes.
TEST(ConfigSetters, EachSetterPublishesItsSetting)
{
  // One case: what labels a failure, before prepares the store, call is the step under test, and
  // published is what the listener records for that step.
  struct row {
    const char *what;
    std::function<void(OvConfig &)> before;  // unrecorded
    std::function<void(OvConfig &)> call;
    // This is the listener's calls joined. Separate calls are joined with "; ", as in "stop audio;
    // sound", while one call naming several settings lists them with " + ", as the character
    // switch shows.
    const char *published;
  } rows[] = {
      {"local echo, always", nullptr, [](OvConfig &c) { c.set_local_echo(1); }, "local echo"},
      {"keypad walking", nullptr, [](OvConfig &c) { c.set_keypad_walking(0); }, "keypad walking"},
      {"url hotlinking", nullptr, [](OvConfig &c) { c.set_url_hotlinking(1); }, "url hotlinking"},
      {"push-through", nullptr, [](OvConfig &c) { c.set_cmd_pushthrough(1); }, "push-through"},
      {"separator", nullptr, [](OvConfig &c) { c.set_cmd_separator(1); }, "separator"},
      {"locking scrollback", nullptr, [](OvConfig &c) { c.set_locking_scrollback(1); }, "locking scrollback"},
      {"bar invert", nullptr, [](OvConfig &c) { c.set_group_status_inverted_bars(0); }, "bar invert"},
      {"compact mode", nullptr, [](OvConfig &c) { c.set_compact_mode(1); }, "compact mode"},
      {"tooltips", nullptr, [](OvConfig &c) { c.set_button_tooltips(1); }, "tooltips"},
      {"font colours, unchanged", nullptr, [](OvConfig &c) { c.set_font_colors_setting(0); }, "font colors"},
      {"docked, unchanged", nullptr, [](OvConfig &c) { c.set_automap_docked(1); }, "docked"},
      {"automap display", nullptr, [](OvConfig &c) { c.set_automap_display(1); }, "automap"},
      {"automap size", nullptr, [](OvConfig &c) { c.set_automap_size(13); }, "map size"},
      {"input height", nullptr, [](OvConfig &c) { c.set_input_height(60); }, "input height"},
      {"channel height", nullptr, [](OvConfig &c) { c.set_channel_window_height(30); }, "channel height"},
      {"channel dupe", nullptr, [](OvConfig &c) { c.set_channel_window_dupe(1); }, "channel dupe"},
      {"colour flash", nullptr, [](OvConfig &c) { c.set_colorflash_enable(0); }, "color flash"},
      {"direction buttons twice", nullptr,
       [](OvConfig &c) {
         // A second call with the same value adds nothing, so the row still expects a single
         // "direction buttons".
         c.set_direction_button_enable(1);
         c.set_direction_button_enable(1);
       },
       "direction buttons"},
      {"hint buttons unchanged", nullptr, [](OvConfig &c) { c.set_hint_button_enable(1); }, ""},
      {"hint buttons", nullptr, [](OvConfig &c) { c.set_hint_button_enable(0); }, "hint buttons"},
      {"function keys", nullptr, [](OvConfig &c) { c.set_fkey_button_display(0); }, "fkey buttons"},
      {"popup buttons", nullptr, [](OvConfig &c) { c.set_popup_display(0); }, "popup buttons"},
      {"status bar", nullptr, [](OvConfig &c) { c.set_status_bar(0); }, "status bar"},
      {"sky", nullptr, [](OvConfig &c) { c.set_sky_bar(0); }, "sky bar"},
      {"exp off", nullptr, [](OvConfig &c) { c.set_exp_display(0); }, "exp bar"},
      {"last vital bar off",
       [](OvConfig &c) {
         // Turning the health and exp bars off first leaves the enemy bar as the last vital bar;
         // switching it off still publishes only its own setting.
         c.set_hpbar_enable(0);
         c.set_exp_display(0);
       },
       [](OvConfig &c) { c.set_enemy_hpbar_enable(0); }, "enemy hp bar"},
      {"health bar", nullptr, [](OvConfig &c) { c.set_hpbar_enable(0); }, "hp bar"},
      {"scroll bar", nullptr, [](OvConfig &c) { c.set_mw_scrollbar_enable(0); }, "main scrollbar"},
      {"group off", nullptr, [](OvConfig &c) { c.set_group_status_display(0); }, "group"},
      {"group 3", nullptr, [](OvConfig &c) { c.set_group_status_display(3); }, "group"},
      {"layout", nullptr, [](OvConfig &c) { c.set_current_layout(0); }, "layout"},
      {"layout unchanged", nullptr, [](OvConfig &c) { c.set_current_layout(2); }, ""},
      {"button theme", nullptr, [](OvConfig &c) { c.set_current_theme(40); }, "button theme"},
      {"background theme", nullptr, [](OvConfig &c) { c.set_current_background_theme(90); }, "background theme"},
      {"background style", nullptr, [](OvConfig &c) { c.set_theme_bg_setting(4); }, "background style"},
      {"channel window", nullptr, [](OvConfig &c) { c.set_channel_window_enable(1); }, "channel window"},
      {"channel window unchanged", nullptr, [](OvConfig &c) { c.set_channel_window_enable(0); }, ""},
      {"sound off", nullptr, [](OvConfig &c) { c.SetSystemAudio(0); }, "stop audio; sound"},
      {"sound unchanged", nullptr, [](OvConfig &c) { c.SetSystemAudio(1); }, ""},
      {"sound on", [](OvConfig &c) { c.SetSystemAudio(0); }, [](OvConfig &c) { c.SetSystemAudio(1); },
       "start audio; sound"},
  };
  // A fresh store and listener for each row, so no row inherits another's settings or recorded
  // calls.
  for (const row &r : rows) {
    store_with_record s;
    recording_listener listener(s.store);
    if (r.before)
      r.before(s.store);
    // Clearing after before drops whatever the setup published, so only call is compared.
    listener.calls.clear();
    r.call(s.store);
    EXPECT_EQ(joined(listener.calls), r.published) << r.what;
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
  // The getter reads the current record's field, shown by setting through the setter and reading
  // the field directly.
  EXPECT_EQ(c.current()->locking_scrollback_enable, 1);
  c.set_input_height(100);
  EXPECT_EQ(c.get_input_height(), 100);

  // Before any record: every getter gives 0 and the setters store and publish nothing.
  OvConfig empty;
  recording_listener listener(empty);
  EXPECT_EQ(empty.get_keypad_walking() + empty.get_current_layout() + empty.get_input_height() +
                empty.get_automap_size() + empty.get_channel_window_height(),
            0);
  // With no record the sound getter still reports 1, not 0.
  EXPECT_EQ(empty.get_system_audio(), 1);
  empty.set_status_bar(0);
  empty.set_local_echo(1);
  // reset_to_defaults on an empty store publishes nothing either, as the empty joined text checks.
  empty.reset_to_defaults();
  EXPECT_EQ(joined(listener.calls), "");
  single_popup_window g;
  init_popup_geometry(&g);
  empty.set_popup_geometry(g);
  EXPECT_EQ(empty.get_popup_geometry("x").x, 48);
}

// Every setter reads back through its own getter, the one the menus mark by.
TEST(ConfigSetters, EveryOptionHasItsGetter)
{
  store_with_record s;
  // getter_of must give a getter for exactly the settings numbered up to TESK_SETTING_SYSTEM_AUDIO
  // and null beyond. No getter may repeat an earlier setting's, so two options never share one.
  for (int setting = 0; setting < TESK_SETTING_COUNT; setting++) {
    OvConfig::option_getter get = OvConfig::getter_of(setting);
    EXPECT_EQ(get != nullptr, setting <= TESK_SETTING_SYSTEM_AUDIO) << setting;
    for (int other = 0; get && other < setting; other++)
      EXPECT_NE(OvConfig::getter_of(other), get) << setting << " and " << other;
  }
  // getter_of returns a pointer to a member function, called with .* on the store; writing 7
  // straight into the current record's sky_bar shows the getter reads that record.
  s.store.current()->sky_bar = 7;
  EXPECT_EQ((s.store.*OvConfig::getter_of(TESK_SETTING_SKY_BAR))(), 7);
}

TEST(ConfigSetters, SoundThatCannotStartEndsOff)
{
  store_with_record s;
  recording_listener listener(s.store);
  // Sound is switched off first and the calls cleared, so the next call is a real change from 0 to
  // 1.
  s.store.SetSystemAudio(0);
  listener.calls.clear();
  // This test relies on the listener's static audio_starts being 0 so that starting the audio
  // fails, as the logged message shows.
  recording_listener::audio_starts = 0;
  std::string log = debug_log_of([&] { s.store.SetSystemAudio(1); });
  EXPECT_EQ(log, "OvConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
  EXPECT_EQ(s.store.get_system_audio(), 0);
  EXPECT_EQ(s.store.system_audio_saved, 0);
  // The failed start is followed by a stop, and the setting is published once at the end, with
  // both the getter and system_audio_saved left at 0.
  EXPECT_EQ(joined(listener.calls), "start audio; stop audio; sound");
}

TEST(ConfigSetters, CharacterSwitchPublishesWhatDiffers)
{
  config_test::config_home home;
  OvConfig store;
  recording_listener listener(store);
  store.load_system_config_file();
  // Copying the current record means only the fields assigned below differ from it.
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
  other.font_size = 12;
  other.hp_display = 1;  // kept in the file, used by nothing
  store.add(other);
  listener.calls.clear();
  store.switch_character("Ann");
  // One call lists every differing setting in a fixed order, not the order assigned above. Button
  // theme was set first, yet local echo leads and layout follows group. font_size shows as main
  // font, and the name change publishes nothing.
  EXPECT_EQ(joined(listener.calls), "local echo + group + layout + button theme + background theme + font colors + "
                                    "background style + map size + main font");
}

TEST(ConfigSetters, ResetToDefaultsKeepsNameFontsAndPopups)
{
  store_with_record s;
  OvConfig &c = s.store;
  single_popup_window g;
  init_popup_geometry(&g);
  // snprintf bounds the copy to the name field; the popup named "who" must survive the reset, as
  // the size check shows.
  snprintf(g.name, sizeof g.name, "%s", "who");
  c.set_popup_geometry(g);
  c.current()->font = "Mono 11";
  c.current()->font_size = 11;
  c.current()->local_echo = 0;
  c.current()->input_height = 200;
  c.current()->current_theme = 90;
  c.current()->colorflash_enable = 0;
  // Reset also sets this global back to 1, not only colorflash_enable in the record.
  tesk_textctrl_color_flashes_allowed = 0;
  recording_listener listener(c);
  c.reset_to_defaults();
  EXPECT_EQ(c.current()->name, "Bob");
  EXPECT_EQ(c.current()->font, "Mono 11");
  EXPECT_EQ(c.current()->font_size, 11);
  EXPECT_EQ(c.current()->popups.size(), 1u);
  EXPECT_EQ(c.get_local_echo(), 1);
  EXPECT_EQ(c.get_input_height(), 48);
  EXPECT_EQ(c.get_current_theme(), 1);
  EXPECT_EQ(tesk_textctrl_color_flashes_allowed, 1);
  // One change naming every option: the window brings everything in line once.
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].find("keypad walking + url hotlinking + "), 0u) << listener.calls[0];
  EXPECT_NE(listener.calls[0].find(" + channel dupe + color flash"), std::string::npos) << listener.calls[0];
  // The reset's change names neither sound nor the font, which the reset keeps.
  EXPECT_EQ(listener.calls[0].find("sound"), std::string::npos) << listener.calls[0];
  EXPECT_EQ(listener.calls[0].find("font +"), std::string::npos) << listener.calls[0];
}

}  // namespace
