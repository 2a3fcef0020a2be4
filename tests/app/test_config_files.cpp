// The configuration files on disk: the exact bytes of a fresh system file and
// character file, the corrections applied on reading, the legacy keys, the
// move of old-style files, names that must not become paths, the uuid rules,
// the vote menu entries and saves that fail without losing the old file.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "client_debug_log.h"
#include "config_test_support.h"
#include "ov_config.h"
#include "process_values.h"
#include "xml_reader.h"

using config_test::config_home;
using session_test::count_of;
using session_test::debug_log_of;
using session_test::read_file;
using session_test::write_file;

namespace {

// The XML declaration that opens every system file the store writes; the test at 527 shows a
// system file without it is refused.
const char header[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// The exact bytes written for a record named Bob that started as the blank record, so every option
// holds the value a new record gets, in the writer's order, with an empty popup list.
const char bob_file[] =
    "<single_config>\n"
    "  <name>Bob</name>\n"
    "  <font></font>\n"
    "  <font_size>8</font_size>\n"
    "  <button_font></button_font>\n"
    "  <button_font_size>6</button_font_size>\n"
    "  <keypad_walking>1</keypad_walking>\n"
    "  <url_hotlinking>1</url_hotlinking>\n"
    "  <compact_mode>0</compact_mode>\n"
    "  <local_echo>1</local_echo>\n"
    "  <cmd_separator>1</cmd_separator>\n"
    "  <cmd_pushthrough>0</cmd_pushthrough>\n"
    "  <hint_button_enable>1</hint_button_enable>\n"
    "  <direction_button_enable>0</direction_button_enable>\n"
    "  <fkey_button_display>1</fkey_button_display>\n"
    "  <button_tooltips>0</button_tooltips>\n"
    "  <status_bar>1</status_bar>\n"
    "  <sky_bar>1</sky_bar>\n"
    "  <exp_display>1</exp_display>\n"
    "  <hpbar_enable>1</hpbar_enable>\n"
    "  <hp_display>0</hp_display>\n"
    "  <enemy_hpbar_enable>1</enemy_hpbar_enable>\n"
    "  <enemy_hp_display>1</enemy_hp_display>\n"
    "  <group_status_display>1</group_status_display>\n"
    "  <group_status_inverted_bars>1</group_status_inverted_bars>\n"
    "  <popup_display>1</popup_display>\n"
    "  <locking_scrollback_enable>0</locking_scrollback_enable>\n"
    "  <mw_scrollbar_enable>1</mw_scrollbar_enable>\n"
    "  <current_layout>2</current_layout>\n"
    "  <current_theme>1</current_theme>\n"
    "  <current_background_theme>2</current_background_theme>\n"
    "  <font_colors_setting>0</font_colors_setting>\n"
    "  <theme_bg_setting>3</theme_bg_setting>\n"
    "  <automap_docked>1</automap_docked>\n"
    "  <automap_display>1</automap_display>\n"
    "  <automap_size>9</automap_size>\n"
    "  <input_height>48</input_height>\n"
    "  <channel_window_enable>0</channel_window_enable>\n"
    "  <channel_window_height>25</channel_window_height>\n"
    "  <channel_window_dupe>1</channel_window_dupe>\n"
    "  <colorflash_enable>1</colorflash_enable>\n"
    "  <popup_window_list>\n"
    "  </popup_window_list>\n"
    "</single_config>\n";

// A character file for name holding the given child lines.
std::string char_file(const std::string &name, const std::string &children)
{
  // Builds a bare single_config element with no XML declaration; the name goes in as given, so an
  // empty name yields an empty name element, which the test at 607 relies on.
  return "<single_config>\n  <name>" + name + "</name>\n" + children + "</single_config>\n";
}

// The record read from a single_config element with the given children.
single_config read_record(const std::string &children)
{
  // Wraps the children in a record named "Reader" so the reader sees a whole element, as it would
  // inside a file.
  std::string text = char_file("Reader", children);
  tesk_xml_memory_reader reader(text.data(), (int)text.size());
  char tag[1000];
  // Consumes the opening single_config tag, so read_char_config_xml starts at the first child, as
  // it does when called from file loading.
  EXPECT_TRUE(reader.read_tag(tag, sizeof tag));
  single_config record;
  // The record is filled with its initial values first, so any field the text does not set, or
  // sets with something that is not a number, keeps them; the table at 392 compares against those.
  OvConfig::init_char_config(&record);
  OvConfig::read_char_config_xml(&record, &reader);
  return record;
}

// A fresh store makes a uuid of "DFLT" and 28 lowercase hex digits, 32 characters in all, and
// writes byte-exact files.
TEST(ConfigFiles, FreshSystemFileAndCharacterFileBytes)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  // A current record exists even before any character has logged in; it is the unnamed blank one.
  ASSERT_TRUE(store.current());
  EXPECT_EQ(store.current()->name, "");
  EXPECT_EQ(std::string(store.uuid).substr(0, 4), "DFLT");
  EXPECT_EQ(strlen(store.uuid), 32u);
  // strspn counts the leading characters from the hex set, so 28 means every character after
  // "DFLT" is lowercase hex.
  EXPECT_EQ(strspn(store.uuid + 4, "0123456789abcdef"), 28u);

  // Saved while the blank record is current: no character file, no curr_config.
  ASSERT_TRUE(store.save_system_config_file());
  // The whole expected system file, ending with a blank line; it has no curr_config element
  // because the current record's name is empty.
  std::string fresh = std::string(header) + "<system_config_list>\n  <uuid>" + store.uuid +
                      "</uuid>\n"
                      "  <uuid_create_time>0</uuid_create_time>\n"
                      "  <system_audio_enable>1</system_audio_enable>\n"
                      "  <last_voting_time>0</last_voting_time>\n"
                      "  <last_voting_reminder_time>0</last_voting_reminder_time>\n"
                      "  <voting_reminders>1</voting_reminders>\n"
                      "</system_config_list>\n\n";
  EXPECT_EQ(read_file(home.path("vandrel.cfg")), fresh);
  struct stat st;
  // While only the unnamed record exists, saving does not even create the character directory.
  EXPECT_NE(stat(home.path("char_configs").c_str(), &st), 0);

  // Naming the blank record Bob (see the test at 501) leaves its values as they were, so its file
  // must match bob_file byte for byte.
  store.switch_character("Bob");
  ASSERT_TRUE(store.save_system_config_file());
  std::string with_bob = fresh;
  // curr_config is written right after uuid_create_time and before system_audio_enable.
  with_bob.insert(with_bob.find("  <system_audio_enable>"), "  <curr_config>Bob</curr_config>\n");
  EXPECT_EQ(read_file(home.path("vandrel.cfg")), with_bob);
  EXPECT_EQ(read_file(home.path("char_configs/Bob.cfg")), bob_file);
  ASSERT_EQ(stat(home.path("char_configs").c_str(), &st), 0);
  // Only the permission bits are compared; the type bits are masked off.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second store reads both files back into the same record.
  OvConfig again;
  // A second store finds Bob through curr_config and reads his file from char_configs.
  again.load_system_config_file();
  ASSERT_TRUE(again.current());
  EXPECT_EQ(again.current()->name, "Bob");
  EXPECT_STREQ(again.uuid, store.uuid);
  // Reading and then writing again must reproduce both files byte for byte, so a load and save
  // never drift.
  ASSERT_TRUE(again.save_system_config_file());
  EXPECT_EQ(read_file(home.path("vandrel.cfg")), with_bob);
  EXPECT_EQ(read_file(home.path("char_configs/Bob.cfg")), bob_file);
}

// Each row writes one child element and checks the single field it lands in after reading.
TEST(ConfigFiles, ValuesAreCorrectedOnReading)
{
  struct row {
    const char *key;
    const char *written;
    // A pointer to member lets one loop check a different int field for each row.
    int single_config::*field;
    int expected;
  } rows[] = {
      {"font_size", "1", &single_config::font_size, 10},
      {"font_size", "151", &single_config::font_size, 10},
      {"font_size", "150", &single_config::font_size, 150},
      {"button_font_size", "1", &single_config::button_font_size, 10},
      {"button_font_size", "12", &single_config::button_font_size, 12},
      {"automap_size", "0", &single_config::automap_size, 9},
      {"automap_size", "400", &single_config::automap_size, 400},
      {"input_height", "801", &single_config::input_height, 48},
      {"input_height", "24", &single_config::input_height, 24},
      {"channel_window_height", "9", &single_config::channel_window_height, 25},
      {"current_layout", "-1", &single_config::current_layout, 0},
      {"current_layout", "7", &single_config::current_layout, 2},
      {"group_status_display", "3", &single_config::group_status_display, 0},
      {"group_status_display", "-1", &single_config::group_status_display, 0},
      {"group_status_display", "2", &single_config::group_status_display, 2},
      {"font_colors_setting", "4", &single_config::font_colors_setting, 0},
      {"theme_bg_setting", "6", &single_config::theme_bg_setting, 3},
      {"keypad_walking", "3", &single_config::keypad_walking, 1},
      {"keypad_walking", "2", &single_config::keypad_walking, 0},
      {"hp_display", "-1", &single_config::hp_display, 1},
      {"current_theme", "999", &single_config::current_theme, 999},
      {"KEYPAD_WALKING", "0", &single_config::keypad_walking, 0},
      {"Font_Size", "14", &single_config::font_size, 14},
      {"automap_size", "twelve", &single_config::automap_size, 9},  // no number: the field keeps its value
  };
  // Worked cases: font_size 151 reads as 10 while 150 is kept, so 150 is still in range;
  // current_layout 7 reads as 2 while -1 reads as 0, so the replacement depends on the key and is
  // not always the initial value; keypad_walking 3 reads as 1 but 2 as 0; current_theme 999 is
  // kept as written.
  for (const row &r : rows) {
    // Each row gets a fresh record, so a value can never carry over from the row before.
    single_config record = read_record(std::string("  <") + r.key + ">" + r.written + "</" + r.key + ">\n");
    // Key names are matched without regard to case ("KEYPAD_WALKING", "Font_Size"), and "twelve"
    // leaves automap_size at its initial 9.
    EXPECT_EQ(record.*r.field, r.expected) << r.key << " " << r.written;
  }
}

// Old keys map onto current fields, and where two keys set the same field the one later in the
// element decides.
TEST(ConfigFiles, LegacyKeysAndLaterKeysWin)
{
  // Any non-zero use_new_layout, here 5, becomes layout 1; zero becomes layout 0.
  EXPECT_EQ(read_record("  <use_new_layout>5</use_new_layout>\n").current_layout, 1);
  EXPECT_EQ(read_record("  <use_new_layout>0</use_new_layout>\n").current_layout, 0);
  // With current_layout after it, current_layout wins; with the order swapped at 437,
  // use_new_layout's 1 wins.
  EXPECT_EQ(read_record("  <use_new_layout>5</use_new_layout>\n  <current_layout>0</current_layout>\n").current_layout,
            0);
  EXPECT_EQ(read_record("  <current_layout>0</current_layout>\n  <use_new_layout>5</use_new_layout>\n").current_layout,
            1);
  // The three old colour flags map to font_colors_setting 1, 2 and 3; zmud's 7 still gives 2, and
  // the gmud key is matched without regard to case.
  EXPECT_EQ(read_record("  <bright_color_display>1</bright_color_display>\n").font_colors_setting, 1);
  EXPECT_EQ(read_record("  <zmud_color_display>7</zmud_color_display>\n").font_colors_setting, 2);
  EXPECT_EQ(read_record("  <GMUD_COLOR_DISPLAY>1</GMUD_COLOR_DISPLAY>\n").font_colors_setting, 3);
  // A zero legacy flag after font_colors_setting does not reset it: the value stays 2.
  EXPECT_EQ(read_record("  <font_colors_setting>2</font_colors_setting>\n  <zmud_color_display>0</zmud_color_display>\n")
                .font_colors_setting,
            2);
  // Unknown elements are skipped with their content.
  single_config r = read_record("  <future>\n    <x>1</x>\n  </future>\n  <sky_bar>0</sky_bar>\n");
  // sky_bar after the unknown nested element is still read, so the skip consumed exactly that
  // element and its children.
  EXPECT_EQ(r.sky_bar, 0);
}

// Popup geometry is kept per name in the current record, returned with defaults when missing and
// saved in the character file.
TEST(ConfigFiles, PopupGeometryRoundTripAndLookup)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  store.switch_character("Ann");
  // A name with no entry comes back as that name at 48,48 with zero size, columns and rows.
  single_popup_window g = store.get_popup_geometry("nowhere");
  EXPECT_STREQ(g.name, "nowhere");
  EXPECT_EQ(g.x, 48);
  EXPECT_EQ(g.y, 48);
  EXPECT_EQ(g.width + g.height + g.default_columns + g.default_rows, 0);

  single_popup_window a = g;
  // The comma operator makes these five plain assignments in one statement.
  a.x = 10, a.y = 20, a.width = 300, a.height = 200, a.default_columns = 80;
  store.set_popup_geometry(a);
  // The same struct, renamed, becomes a second entry; snprintf bounds the copy to the name buffer.
  snprintf(g.name, sizeof g.name, "%s", "spells");
  g.x = 1;
  store.set_popup_geometry(g);
  ASSERT_EQ(store.current()->popups.size(), 2u);
  // A name not seen before is put at the front of the list.
  EXPECT_STREQ(store.current()->popups[0].name, "spells");  // newest first
  a.x = 11;
  // Setting a name already stored replaces its entry in place: the count stays 2 and the lookup
  // sees x 11.
  store.set_popup_geometry(a);
  ASSERT_EQ(store.current()->popups.size(), 2u);
  EXPECT_EQ(store.get_popup_geometry("nowhere").x, 11);
  EXPECT_EQ(store.get_popup_geometry("nowhere").default_columns, 80);

  // A name of 100 characters or more is cut to 99 in both directions.
  std::string long_name(120, 'p');
  single_popup_window l;
  init_popup_geometry(&l);
  snprintf(l.name, sizeof l.name, "%s", long_name.c_str());
  l.width = 5;
  store.set_popup_geometry(l);
  // The lookup with the full 120-character string still finds the entry, so the key is cut the
  // same way before comparing.
  EXPECT_EQ(store.get_popup_geometry(long_name.c_str()).width, 5);

  ASSERT_TRUE(store.save_system_config_file());
  std::string text = read_file(home.path("char_configs/Ann.cfg"));
  // Each saved entry holds just name, x, y, width and height, indented under popup_window_list.
  EXPECT_NE(text.find("  <popup_window_list>\n    <single_popup_window>\n      <name>" + std::string(99, 'p') +
                      "</name>\n      <x>48</x>\n      <y>48</y>\n      <width>5</width>\n      <height>0</height>\n"
                      "    </single_popup_window>\n"),
            std::string::npos)
      << text;
  // default_columns and default_rows are never written, so after the reload at 497 the 80 set in
  // memory reads back as 0.
  EXPECT_EQ(text.find("default"), std::string::npos);

  OvConfig again;
  again.load_system_config_file();
  EXPECT_EQ(again.get_popup_geometry("nowhere").x, 11);
  EXPECT_EQ(again.get_popup_geometry("nowhere").default_columns, 0);  // never saved
  EXPECT_EQ(again.get_popup_geometry("spells").x, 1);
}

// The first name given takes over the blank record itself; each later new name gets a copy of the
// record current at that moment.
TEST(ConfigFiles, NewCharactersNameTheBlankRecordThenCopyTheCurrentOne)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  single_config *blank = store.current();
  blank->sky_bar = 0;
  store.switch_character("First");
  // Same pointer: no new record was made, the blank one was renamed.
  EXPECT_EQ(store.current(), blank);
  EXPECT_EQ(blank->name, "First");
  single_popup_window g;
  init_popup_geometry(&g);
  snprintf(g.name, sizeof g.name, "%s", "who");
  store.set_popup_geometry(g);

  store.switch_character("Second");
  ASSERT_NE(store.current(), blank);
  EXPECT_EQ(store.current()->name, "Second");
  // The copy carries Second's inherited sky_bar 0 and First's one popup entry.
  EXPECT_EQ(store.current()->sky_bar, 0);
  EXPECT_EQ(store.current()->popups.size(), 1u);
  // Two records, not three: the blank record became First and is not kept separately.
  EXPECT_EQ(store.records().size(), 2u);

  store.switch_character("First");
  // Switching back finds the existing record; First's pointer is unchanged after Second was added.
  EXPECT_EQ(store.current(), blank);
}

// Without the XML declaration the loader gives up on the whole file, so neither its uuid nor
// curr_config nor Bob's file is read.
TEST(ConfigFiles, SystemFileWithoutDeclarationIsNotRead)
{
  config_home home;
  ASSERT_TRUE(write_file(home.path("vandrel.cfg"),
                         "<system_config_list>\n  <uuid>abcdef</uuid>\n  <curr_config>Bob</curr_config>\n"
                         "</system_config_list>\n"));
  ASSERT_EQ(mkdir(home.path("char_configs").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(home.path("char_configs/Bob.cfg"), bob_file));
  OvConfig store;
  // debug_log_of returns the debug log text written while the lambda ran.
  std::string log = debug_log_of([&] { store.load_system_config_file(); });
  EXPECT_NE(log.find("Warning in load_system_config_file() - bad XML header, bailing.\n"), std::string::npos);
  EXPECT_EQ(store.current()->name, "");
  // The uuid in the refused file is ignored and a new default one is made.
  EXPECT_EQ(std::string(store.uuid).substr(0, 4), "DFLT");
}

// System values are read with the same case-insensitive keys, the uuid is limited to 32 characters
// from the file, and only complete vote menu entries survive a save.
TEST(ConfigFiles, SystemValuesUuidAndVoteMenu)
{
  config_home home;
  std::string uuid40(40, 'u');
  ASSERT_TRUE(write_file(home.path("vandrel.cfg"),
                         std::string(header) + "<system_config_list>\n  <uuid>" + uuid40 +
                             "</uuid>\n  <uuid_create_time>77</uuid_create_time>\n"
                             "  <SYSTEM_AUDIO_ENABLE>0</SYSTEM_AUDIO_ENABLE>\n"
                             "  <voting_reminders>0</voting_reminders>\n"
                             "  <vote_menu7_url>http://v/7</vote_menu7_url>\n"
                             "  <vote_menu7_name>Seven</vote_menu7_name>\n"
                             "  <vote_menu3_url>http://v/3</vote_menu3_url>\n"
                             "  <vote_menu07_name>Zero</vote_menu07_name>\n"
                             "  <vote_menu16_name>Sixteen</vote_menu16_name>\n"
                             "  <bootloader_version>9</bootloader_version>\n"
                             "  <autoupdate_executable1_state>2</autoupdate_executable1_state>\n"
                             "</system_config_list>\n"));
  OvConfig store;
  store.load_system_config_file();
  // 40 characters in the file read as the first 32.
  EXPECT_EQ(std::string(store.uuid), std::string(32, 'u'));  // cut to 32 from the file
  EXPECT_EQ(store.uuid_create_time, 77);
  EXPECT_EQ(store.get_system_audio(), 0);
  EXPECT_EQ(store.voting_reminders, 0);
  ASSERT_TRUE(store.save_system_config_file());
  std::string text = read_file(home.path("vandrel.cfg"));
  // The one complete entry, menu 7, is written with its name before its URL, after
  // voting_reminders and last in the file.
  EXPECT_NE(text.find("  <voting_reminders>0</voting_reminders>\n"
                      "  <vote_menu7_name>Seven</vote_menu7_name>\n"
                      "  <vote_menu7_url>http://v/7</vote_menu7_url>\n"
                      "</system_config_list>\n\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("vote_menu3"), std::string::npos);  // a URL without a name is not written
  // vote_menu07 and vote_menu16 are read but not kept, so neither name is written.
  EXPECT_EQ(text.find("Zero"), std::string::npos);
  EXPECT_EQ(text.find("Sixteen"), std::string::npos);
  // bootloader_version is accepted on reading but not written back.
  EXPECT_EQ(text.find("bootloader"), std::string::npos);

  // From the server: the first word, cut to 33; the three times reset; saved.
  std::string uuid40b(40, 'w');
  // From the server only the first word counts, and it is cut to 33 characters, one more than the
  // file allows.
  store.set_uuid((uuid40b + " trailing").c_str());
  EXPECT_EQ(std::string(store.uuid), std::string(33, 'w'));
  EXPECT_NE(store.uuid_create_time, 77);
  // Setting a uuid resets its creation time and the last voting time to one shared value.
  EXPECT_EQ(store.last_voting_time, store.uuid_create_time);
  // set_uuid saves at once: the new uuid is already in the file.
  EXPECT_NE(read_file(home.path("vandrel.cfg")).find("<uuid>" + std::string(33, 'w') + "</uuid>"), std::string::npos);

  // A uuid that could split the identity line is refused; the old one stays.
  std::string log = debug_log_of([&] { store.set_uuid("ab\x01" "cd"); });
  EXPECT_EQ(std::string(store.uuid), std::string(33, 'w'));
  EXPECT_NE(log.find("Error in set_uuid(), uuid with unprintable bytes refused.\n"), std::string::npos);
  // Bytes above 0x7f are refused as well; the uuid is unchanged.
  store.set_uuid("\xe9t\xe9");
  EXPECT_EQ(std::string(store.uuid), std::string(33, 'w'));

  // An empty uuid makes a new default one, which is not saved by itself.
  log = debug_log_of([&] { store.set_uuid(" "); });
  EXPECT_NE(log.find("Error in set_uuid(), null string?\n"), std::string::npos);
  EXPECT_EQ(std::string(store.uuid).substr(0, 4), "DFLT");
  // That default uuid exists only in memory; the file still holds the 33 'w' characters.
  EXPECT_NE(read_file(home.path("vandrel.cfg")).find(std::string(33, 'w')), std::string::npos);

  // A uuid with a blank in the file is not taken.
  ASSERT_TRUE(write_file(home.path("vandrel.cfg"),
                         std::string(header) + "<system_config_list>\n  <uuid>a b</uuid>\n</system_config_list>\n"));
  // A uuid in the file that holds a blank is discarded and a default one made.
  OvConfig spaced;
  spaced.load_system_config_file();
  EXPECT_EQ(std::string(spaced.uuid).substr(0, 4), "DFLT");
}

// A system file of the older form holds the character records itself; they are taken in and, at
// the next save, moved into char_configs.
TEST(ConfigFiles, OlderSystemFileWithCharacterRecords)
{
  config_home home;
  ASSERT_TRUE(write_file(home.path("vandrel.cfg"),
                         std::string(header) + "<system_config_list>\n  <curr_config>Bob</curr_config>\n" +
                             char_file("Bob", "  <sky_bar>0</sky_bar>\n") +
                             char_file("Bob", "  <status_bar>0</status_bar>\n") + char_file("", "") +
                             "</system_config_list>\n"));
  OvConfig store;
  std::string log = debug_log_of([&] { store.load_system_config_file(); });
  // The record with an empty name is logged and dropped.
  EXPECT_NE(log.find("Error in OvConfig::load_xml_single_system_config(), missing name for loaded config.  "
                     "Ignoring.\n"),
            std::string::npos);
  ASSERT_EQ(store.current()->name, "Bob");
  // A second record of the same name replaces the first whole: status_bar is 0 and sky_bar is back
  // to its initial 1, not the first record's 0.
  EXPECT_EQ(store.current()->status_bar, 0);  // the second element replaced the first
  EXPECT_EQ(store.current()->sky_bar, 1);
  EXPECT_EQ(store.records().size(), 1u);
  ASSERT_TRUE(store.save_system_config_file());
  // After the save the system file no longer holds any record.
  EXPECT_EQ(read_file(home.path("vandrel.cfg")).find("single_config"), std::string::npos);
  EXPECT_NE(read_file(home.path("char_configs/Bob.cfg")).find("<status_bar>0</status_bar>"), std::string::npos);
}

// A file named after the character in the configuration directory itself is taken over on the
// first switch to that name.
TEST(ConfigFiles, OldStyleFilesMoveIntoTheCharacterDirectory)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();

  // Its element carries the character's name: copied, then removed.
  ASSERT_TRUE(write_file(home.path("Bob.cfg"), char_file("Bob", "  <sky_bar>0</sky_bar>\n")));
  store.switch_character("Bob");
  EXPECT_EQ(store.current()->sky_bar, 0);
  struct stat st;
  EXPECT_NE(stat(home.path("Bob.cfg").c_str(), &st), 0);
  EXPECT_NE(read_file(home.path("char_configs/Bob.cfg")).find("<sky_bar>0</sky_bar>"), std::string::npos);

  // Another name inside: the file stays and the character gets a new record.
  ASSERT_TRUE(write_file(home.path("Cat.cfg"), char_file("Dog", "")));
  std::string log = debug_log_of([&] { store.switch_character("Cat"); });
  // The element names Dog, so nothing is taken, the mismatch is logged and Cat's file is left
  // where it was.
  EXPECT_NE(log.find("got bad name 'Dog' for loaded config 'Cat'"), std::string::npos);
  EXPECT_EQ(store.current()->name, "Cat");
  EXPECT_EQ(stat(home.path("Cat.cfg").c_str(), &st), 0);

  // The copy cannot be saved: the old file stays.
  ASSERT_EQ(mkdir(home.path("char_configs/Eve.cfg.tmp").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(home.path("Eve.cfg"), char_file("Eve", "  <sky_bar>0</sky_bar>\n")));
  log = debug_log_of([&] { store.switch_character("Eve"); });
  EXPECT_NE(log.find("Unable to save config file '" + home.path("char_configs/Eve.cfg") + "'.\n"), std::string::npos);
  // The values are still loaded in memory, and because the copy failed the old file is kept.
  EXPECT_EQ(store.current()->sky_bar, 0);
  EXPECT_EQ(stat(home.path("Eve.cfg").c_str(), &st), 0);

  // A character called after the system file does not read the system file.
  ASSERT_TRUE(store.save_system_config_file());
  std::string system_before = read_file(home.path("vandrel.cfg"));
  // The name matches the system file's name, but it is not read as an old-style file and stays
  // byte for byte the same.
  store.switch_character("vandrel");
  EXPECT_EQ(store.current()->name, "vandrel");
  EXPECT_EQ(read_file(home.path("vandrel.cfg")), system_before);
  ASSERT_TRUE(store.save_system_config_file());
  // That character's own file goes into char_configs like any other.
  EXPECT_NE(read_file(home.path("char_configs/vandrel.cfg")).find("<name>vandrel</name>"), std::string::npos);
}

// No character name makes the client read or write one of its own files as
// the character's: a character called after the server settings, the system
// file, a file of older versions or the debug log (by name or wherever the
// player put it) keeps the settings of its file in "char_configs", and the
// client's file stays as it was, through a save. So does a character whose
// old-style file holds no record of it.
TEST(ConfigFiles, ACharacterNamedAfterAClientFileKeepsItsSettings)
{
  // Each case sets a client file that holds a record in the character's name with
  // hint_button_enable 0, then checks that the switch and the save neither read nor touch it.
  struct named_case {
    const char *name;
    const char *own_file;  // in the configuration directory
    bool is_log;           // the debug log is opened under own_file
    bool has_char_file;    // "char_configs/<name>.cfg" holds sky_bar 0
  } cases[] = {
      {"server", "server.cfg", false, true},
      {"vandrel", "vandrel.cfg", false, true},
      {"sound_version", "sound_version.cfg", false, true},
      {"Lore", "Lore.cfg", true, true},
      {"Mox", "char_configs/Mox.cfg", true, false},
      {"Nia", "Nia.cfg", false, true},  // an old-style file of another character
  };
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  ASSERT_TRUE(store.save_system_config_file());
  // After a save with only the blank record this directory does not exist yet; the result is
  // ignored.
  mkdir(home.path("char_configs").c_str(), 0700);
  for (const named_case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string own = home.path(c.own_file);
    // Each holds a record in the character's name, which must not be read.
    std::string own_text = char_file(c.name, "  <sky_bar>1</sky_bar>\n  <hint_button_enable>0</hint_button_enable>\n");
    // The server file gets its own content ahead of the record, the system file is taken as it is,
    // and Nia's file names another character.
    if (!strcmp(c.name, "server"))
      own_text = std::string(header) + "<server_config>\n  <port>4000</port>\n</server_config>\n" + own_text;
    else if (!strcmp(c.name, "vandrel"))
      own_text = read_file(own);
    else if (!strcmp(c.name, "Nia"))
      own_text = char_file("Other", "  <sky_bar>1</sky_bar>\n");
    // For the log cases the debug log is reopened under that path and the record text is printed
    // into it.
    if (c.is_log) {
      if (tesk_client_debug_logfile_is_open())
        tesk_client_debug_logfile_close();
      tesk_client_set_debug_logfile_name(own.c_str());
      tesk_client_debug_printf("%s", own_text.c_str());
    } else {
      ASSERT_TRUE(write_file(own, own_text));
    }
    if (c.has_char_file) {
      ASSERT_TRUE(write_file(home.path(std::string("char_configs/") + c.name + ".cfg"),
                             char_file(c.name, "  <sky_bar>0</sky_bar>\n")));
    }
    store.switch_character(c.name);
    // Mox's log sits exactly where its character file would be, and it must still not be read as
    // one.
    EXPECT_EQ(store.current()->name, c.name);
    if (c.has_char_file) {
      EXPECT_EQ(store.current()->sky_bar, 0);
    }
    // The client file says 0 and the initial value is 1, so 1 shows it was not read.
    EXPECT_EQ(store.current()->hint_button_enable, 1) << "nothing read from the client's file";
    store.save_system_config_file();
    if (c.is_log) {
      // The log may have grown with later lines, so only that the text is still there is checked.
      EXPECT_NE(read_file(own).find(own_text), std::string::npos) << "the log stays the log";
      // Closing and clearing the log name restores the default log for the next case and later
      // tests.
      tesk_client_debug_logfile_close();
      tesk_client_set_debug_logfile_name(nullptr);
    } else if (strcmp(c.name, "vandrel") != 0) {
      EXPECT_EQ(read_file(own), own_text);
    }
    if (c.has_char_file) {
      EXPECT_NE(read_file(home.path(std::string("char_configs/") + c.name + ".cfg")).find("<sky_bar>0</sky_bar>"),
                std::string::npos);
    }
  }
  EXPECT_NE(read_file(home.path("vandrel.cfg")).find("<system_config_list>"), std::string::npos);
}

// A character file whose reading corrected, migrated or merged anything is
// written once at the next save; a file that holds just its record is left
// alone (the system file, written at every save, shows the save happened).
TEST(ConfigFiles, CorrectedFilesAreWrittenBackOnce)
{
  // Each case writes one character file that reading has to correct, then checks the first save
  // and that a second save leaves the file alone.
  struct file_case {
    const char *what;
    std::string text;
    std::vector<std::string> after;  // lines the saved file holds
    std::vector<std::string> gone;   // texts it no longer holds
  } cases[] = {
      {"out of range",
       char_file("Bob", "  <current_layout>7</current_layout>\n  <group_status_display>-1</group_status_display>\n"
                        "  <compact_mode>-1</compact_mode>\n  <button_font_size>100000</button_font_size>\n"),
       {"<current_layout>2</current_layout>", "<group_status_display>0</group_status_display>",
        "<compact_mode>1</compact_mode>", "<button_font_size>10</button_font_size>"},
       {"100000", ">-1<", ">7<"}},
      {"no number", char_file("Bob", "  <automap_size>twelve</automap_size>\n"),
       {"<automap_size>9</automap_size>"}, {"twelve"}},
      {"legacy keys",
       char_file("Bob", "  <use_new_layout>5</use_new_layout>\n  <zmud_color_display>1</zmud_color_display>\n"
                        "  <bright_color_display>0</bright_color_display>\n"),
       {"<current_layout>1</current_layout>", "<font_colors_setting>2</font_colors_setting>"},
       {"use_new_layout", "color_display"}},
      {"capitals", char_file("Bob", "  <FONT_SIZE>14</FONT_SIZE>\n  <Sky_Bar>0</Sky_Bar>\n"),
       {"<font_size>14</font_size>", "<sky_bar>0</sky_bar>"}, {"FONT_SIZE", "Sky_Bar"}},
      {"a key twice", char_file("Bob", "  <sky_bar>0</sky_bar>\n  <sky_bar>1</sky_bar>\n"), {"<sky_bar>1</sky_bar>"},
       {"<sky_bar>0</sky_bar>"}},
      {"two records of one name",
       char_file("Bob", "  <sky_bar>0</sky_bar>\n") + char_file("Bob", "  <status_bar>0</status_bar>\n"),
       {"<status_bar>0</status_bar>", "<sky_bar>1</sky_bar>"}, {"<sky_bar>0</sky_bar>"}},
      {"a record of another name beside",
       char_file("Ann", "  <sky_bar>0</sky_bar>\n") + char_file("Bob", "  <status_bar>0</status_bar>\n"),
       {"<status_bar>0</status_bar>", "<sky_bar>1</sky_bar>"}, {"Ann"}},
  };
  // Worked cases: compact_mode -1 becomes 1 and button_font_size 100000 becomes 10; use_new_layout
  // 5 gives layout 1 and zmud 1 gives colour setting 2 with the later bright 0 not resetting it; a
  // repeated key keeps its last value; a second record of Bob replaces the first whole; and a
  // record of Ann beside Bob's is dropped.
  for (const file_case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new configuration directory per case, so nothing carries over.
    config_home home;
    ASSERT_EQ(mkdir(home.path("char_configs").c_str(), 0700), 0);
    ASSERT_TRUE(write_file(home.path("char_configs/Bob.cfg"), c.text));
    {
      OvConfig store;
      store.load_system_config_file();
      store.switch_character("Bob");
      ASSERT_TRUE(store.save_system_config_file());
      std::string saved = read_file(home.path("char_configs/Bob.cfg"));
      // Whatever the input held, the saved file holds exactly one record.
      EXPECT_EQ(count_of(saved, "<single_config>"), 1) << saved;
      for (const std::string &line : c.after)
        EXPECT_NE(saved.find("  " + line + "\n"), std::string::npos) << line << "\n" << saved;
      for (const std::string &text : c.gone)
        EXPECT_EQ(saved.find(text), std::string::npos) << text << "\n" << saved;
      // Written once: the next save leaves it.
      struct stat first, second;
      ASSERT_EQ(stat(home.path("char_configs/Bob.cfg").c_str(), &first), 0);
      ASSERT_TRUE(store.save_system_config_file());
      ASSERT_EQ(stat(home.path("char_configs/Bob.cfg").c_str(), &second), 0);
      // The inode stays the same, so the second save did not replace the file; the test at 807
      // shows a rewritten file gets a new inode.
      EXPECT_EQ(first.st_ino, second.st_ino);
    }
    // Read back, the file holds the record as the store had it.
    std::string saved = read_file(home.path("char_configs/Bob.cfg"));
    OvConfig again;
    again.load_system_config_file();
    ASSERT_EQ(again.current()->name, "Bob");
    ASSERT_TRUE(again.save_system_config_file());
    // The corrected file, read back and saved, stays byte for byte the same.
    EXPECT_EQ(read_file(home.path("char_configs/Bob.cfg")), saved);
  }
}

// A file holding exactly what the writer would produce is left untouched, even through repeated
// saves.
TEST(ConfigFiles, FileHoldingJustItsRecordIsNotRewritten)
{
  config_home home;
  ASSERT_EQ(mkdir(home.path("char_configs").c_str(), 0700), 0);
  ASSERT_TRUE(write_file(home.path("char_configs/Bob.cfg"), bob_file));
  struct stat before, after, system_before, system_after;
  ASSERT_EQ(stat(home.path("char_configs/Bob.cfg").c_str(), &before), 0);
  OvConfig store;
  store.load_system_config_file();
  store.switch_character("Bob");
  ASSERT_TRUE(store.save_system_config_file());
  ASSERT_EQ(stat(home.path("vandrel.cfg").c_str(), &system_before), 0);
  ASSERT_TRUE(store.save_system_config_file());
  // The system file was written again, the character file not once.
  ASSERT_EQ(stat(home.path("vandrel.cfg").c_str(), &system_after), 0);
  // The system file gets a new inode at each save, which shows a save really ran.
  ASSERT_NE(system_before.st_ino, system_after.st_ino);
  ASSERT_EQ(stat(home.path("char_configs/Bob.cfg").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  // The modification time is unchanged down to the nanosecond, so the character file was not
  // written in place either.
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(read_file(home.path("char_configs/Bob.cfg")), bob_file);
}

// A failed write never damages the file already on disk.
TEST(ConfigFiles, FailedSaveKeepsTheOldFile)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  store.switch_character("Bob");
  ASSERT_TRUE(store.save_system_config_file());
  store.current()->sky_bar = 0;
  std::string system_before = read_file(home.path("vandrel.cfg"));
  // A directory where the temporary file goes makes Bob's save fail.
  ASSERT_EQ(mkdir(home.path("char_configs/Bob.cfg.tmp").c_str(), 0700), 0);
  // A failed character file still counts as a successful save: it is logged and true is returned.
  std::string log = debug_log_of([&] { EXPECT_TRUE(store.save_system_config_file()); });
  EXPECT_NE(log.find("Unable to save config file '" + home.path("char_configs/Bob.cfg") + "'.\n"), std::string::npos);
  // Bob's sky_bar 0 was never written; the old bytes stay.
  EXPECT_EQ(read_file(home.path("char_configs/Bob.cfg")), bob_file);

  // The system file cannot be written: nothing is written, the old files stay.
  ASSERT_EQ(rmdir(home.path("char_configs/Bob.cfg.tmp").c_str()), 0);
  ASSERT_EQ(mkdir(home.path("vandrel.cfg.tmp").c_str(), 0700), 0);
  store.switch_character("Zed");
  // When the system file cannot be written, the save returns false.
  log = debug_log_of([&] { EXPECT_FALSE(store.save_system_config_file()); });
  EXPECT_NE(log.find("Unable to save system config - cannot open config file '" + home.path("vandrel.cfg") + "'.\n"),
            std::string::npos);
  EXPECT_EQ(read_file(home.path("vandrel.cfg")), system_before);
  // Neither file changes: Bob's pending sky_bar change is not written either.
  EXPECT_EQ(read_file(home.path("char_configs/Bob.cfg")), bob_file);
}

// Each unsafe name still gets a working record in memory under its cleaned name, but no file is
// ever made for it.
TEST(ConfigFiles, UnsafeNamesStayInMemory)
{
  const char *names[] = {"../evil", "..", ".", ".hidden", "a/b", "back\\slash", "", "\x01" "ctl",
                         "/abs"};
  // 241 characters is one over the limit the test at 897 shows.
  std::string long_name(241, 'n');
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  std::vector<std::string> all(std::begin(names), std::end(names));
  all.push_back(long_name);
  for (const std::string &name : all) {
    std::string log = debug_log_of([&] { store.switch_character(name.c_str()); });
    ASSERT_TRUE(store.current());
    // The stored name is the cleaned text, so "\x01ctl" is kept as ".ctl".
    EXPECT_EQ(store.current()->name, config_clean_text(name.c_str())) << name;
    store.set_sky_bar(0);
    EXPECT_EQ(store.get_sky_bar(), 0);
    // The result is ignored; only the files left behind are checked afterwards.
    store.save_system_config_file();
  }
  // A safe name of the longest length still gets its file.
  store.switch_character(std::string(240, 'k').c_str());
  store.save_system_config_file();

  // Only the 240-character name, the system file and the directory may appear in the home
  // directory.
  std::set<std::string> tree;
  session_test::list_tree(home.home.path, "", &tree);
  std::set<std::string> expected = {".Vandrel", ".Vandrel/vandrel.cfg", ".Vandrel/char_configs",
                                    ".Vandrel/char_configs/" + std::string(240, 'k') + ".cfg",
                                    // "\x01ctl" is stored as ".ctl", which the rule refuses too
                                    ".Vandrel/orvex_log.txt"};
  // The log may or may not exist, so it is taken out of both sets before comparing.
  tree.erase(".Vandrel/orvex_log.txt");
  expected.erase(".Vandrel/orvex_log.txt");
  EXPECT_EQ(tree, expected);

  // The same rule for the previous character named in the system file.
  ASSERT_TRUE(write_file(home.path("vandrel.cfg"), std::string(header) +
                                                       "<system_config_list>\n  <curr_config>../../etc/x</curr_config>\n"
                                                       "</system_config_list>\n"));
  OvConfig again;
  std::string log = debug_log_of([&] { again.load_system_config_file(); });
  EXPECT_NE(log.find("is not a safe file name"), std::string::npos);
  EXPECT_EQ(again.current()->name, "");
}

// Safe names are printable ASCII with no slash or backslash, not starting with a dot, not empty
// and at most 240 bytes.
TEST(ConfigFiles, NameRule)
{
  struct row {
    const char *name;
    int safe;
  } rows[] = {{"Bob", 1}, {"Bob Smith", 1}, {"b.o.b", 1}, {"", 0}, {".", 0}, {"..", 0}, {".x", 0},
              {"a/b", 0}, {"a\\b", 0}, {"a\x7f", 0}, {"\xc3\xa9", 0}, {"tab\t", 0}};
  for (const row &r : rows)
    EXPECT_EQ(config_name_is_safe(r.name), r.safe) << r.name;
  EXPECT_EQ(config_name_is_safe(std::string(240, 'a').c_str()), 1);
  EXPECT_EQ(config_name_is_safe(std::string(241, 'a').c_str()), 0);
  // Each unprintable byte, here 0x01 and 0xff, becomes a dot: "a\x01b\xffz" gives "a.b.z".
  EXPECT_EQ(config_clean_text("a\x01" "b\xffz"), "a.b.z");
}

// load_system_config on the shared instance deletes sound_version.cfg and bootname.txt and still
// leaves a current record.
TEST(ConfigFiles, StartUpRemovesLegacyFiles)
{
  config_home home;
  ASSERT_TRUE(write_file(home.path("sound_version.cfg"), "1"));
  ASSERT_TRUE(write_file(home.path("bootname.txt"), "x"));
  OvConfig *store = OvConfig::instance();
  load_system_config();
  struct stat st;
  EXPECT_NE(stat(home.path("sound_version.cfg").c_str(), &st), 0);
  EXPECT_NE(stat(home.path("bootname.txt").c_str(), &st), 0);
  EXPECT_TRUE(store->current());
}

}  // namespace
