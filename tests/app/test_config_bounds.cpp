// What a server can make the configuration store keep and write: the records
// its login names add, the files a save writes, the saves its uuid tags
// cause, the popup places kept per character, and the switch a repeated
// login would cause.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>

#include "config_test_support.h"
#include "ov_config.h"
#include "textctrl_selection.h"

using config_test::config_home;
using session_test::debug_log_of;

namespace {

// Every regular file below the configuration directory: its inode and size.
// A save writes a new file and renames it over the old one, so a changed
// inode is a file written.
std::map<std::string, std::pair<ino_t, off_t>> files_of(const config_home &home)
{
  std::set<std::string> tree;
  session_test::list_tree(home.dir, "", &tree);
  std::map<std::string, std::pair<ino_t, off_t>> out;
  for (const std::string &name : tree) {
    struct stat info;
    if (name != "orvex_log.txt" && stat(home.path(name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      out[name] = {info.st_ino, info.st_size};
  }
  return out;
}

// Bytes of the files written (new, or a new inode) between two listings.
long long bytes_written(const std::map<std::string, std::pair<ino_t, off_t>> &before,
                        const std::map<std::string, std::pair<ino_t, off_t>> &after)
{
  long long bytes = 0;
  for (const auto &f : after) {
    auto old = before.find(f.first);
    if (old == before.end() || old->second.first != f.second.first)
      bytes += f.second.second;
  }
  return bytes;
}

TEST(ConfigBounds, LoginNamesAddAtMostTheBoundOfRecordsAndFiles)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  std::string log = debug_log_of([&] {
    for (int i = 0; i < 300; i++)
      store.switch_character(("Name" + std::to_string(i)).c_str());
  });
  EXPECT_NE(log.find("is kept in memory only"), std::string::npos);
  EXPECT_EQ(store.records().size(), (size_t)OV_CONFIG_MAX_RECORDS);
  // The names past the bound still play with their own name.
  EXPECT_EQ(store.current()->name, "Name299");
  store.set_sky_bar(0);
  EXPECT_EQ(store.get_sky_bar(), 0);

  ASSERT_TRUE(store.save_system_config_file());
  auto files = files_of(home);
  EXPECT_EQ(files.size(), (size_t)OV_CONFIG_MAX_RECORDS + 1);  // and the system file
  EXPECT_TRUE(files.count("char_configs/Name99.cfg"));
  EXPECT_FALSE(files.count("char_configs/Name100.cfg"));

  // Names already known still switch; a file from before is never removed.
  store.switch_character("Name5");
  EXPECT_EQ(store.current()->name, "Name5");
  store.switch_character("Name250");
  EXPECT_EQ(store.current()->name, "Name250");
  EXPECT_EQ(store.records().size(), (size_t)OV_CONFIG_MAX_RECORDS);
  ASSERT_TRUE(store.save_system_config_file());
  EXPECT_EQ(files_of(home).size(), files.size());
}

TEST(ConfigBounds, SavesWriteOnlyWhatChangedAndServerSavesWait)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  for (int i = 0; i < 300; i++)
    store.switch_character(("Name" + std::to_string(i)).c_str());
  ASSERT_TRUE(store.save_system_config_file());
  auto before = files_of(home);
  long long system_bytes = before["vandrel.cfg"].second;

  // Nothing changed: only the system file is written.
  ASSERT_TRUE(store.save_system_config_file());
  auto after = files_of(home);
  EXPECT_EQ(bytes_written(before, after), system_bytes);

  // One record changed: its file and the system file.
  store.switch_character("Name7");
  store.set_sky_bar(0);
  before = after;
  ASSERT_TRUE(store.save_system_config_file());
  after = files_of(home);
  EXPECT_EQ(bytes_written(before, after), after["vandrel.cfg"].second + after["char_configs/Name7.cfg"].second);

  // Three uuid saves within a second: one write, then one more once due.
  before = after;
  store.save_soon(1000000);
  store.save_soon(1000010);
  store.save_soon(1000020);
  after = files_of(home);
  EXPECT_EQ(bytes_written(before, after), after["vandrel.cfg"].second);
  EXPECT_TRUE(store.save_pending());
  before = after;
  store.save_if_due(1000500);
  EXPECT_EQ(bytes_written(before, files_of(home)), 0);
  store.save_if_due(1001000);
  EXPECT_FALSE(store.save_pending());
  after = files_of(home);
  EXPECT_EQ(bytes_written(before, after), after["vandrel.cfg"].second);
}

TEST(ConfigBounds, ARecordReadFromItsFileIsNotWrittenBackUnchanged)
{
  config_home home;
  {
    OvConfig first;
    first.load_system_config_file();
    first.switch_character("Bob");
    ASSERT_TRUE(first.save_system_config_file());
  }
  OvConfig store;
  store.load_system_config_file();
  EXPECT_EQ(store.current()->name, "Bob");
  auto before = files_of(home);
  ASSERT_TRUE(store.save_system_config_file());
  auto after = files_of(home);
  EXPECT_EQ(bytes_written(before, after), after["vandrel.cfg"].second);
}

TEST(ConfigBounds, RepeatedLoginIsNoSwitch)
{
  config_home home;
  OvConfig store;
  config_test::recording_listener listener(store);
  store.load_system_config_file();
  store.switch_character("Bob");
  single_config *bob = store.current();
  store.set_sky_bar(0);
  listener.calls.clear();
  for (int i = 0; i < 100; i++)
    store.switch_character("Bob");
  EXPECT_EQ(config_test::joined(listener.calls), "");
  EXPECT_EQ(store.current(), bob);
  store.switch_character("Ann");
  store.set_sky_bar(1);
  listener.calls.clear();
  store.switch_character("Bob");
  EXPECT_EQ(config_test::joined(listener.calls), "sky bar");
}

// A switch publishes only what the new character sets otherwise than the
// one before: nothing for the same settings (a new character copies the one
// before), else each option, theme and font that differs.
TEST(ConfigBounds, SwitchPublishesOnlyWhatDiffers)
{
  const struct {
    const char *what;
    void (*differ)(single_config *);
    const char *published;
  } cases[] = {
      {"same settings", [](single_config *) {}, ""},
      {"an option", [](single_config *r) { r->sky_bar = 0; }, "sky bar"},
      {"the layout", [](single_config *r) { r->current_layout = 0; }, "layout"},
      {"the button theme", [](single_config *r) { r->current_theme = 40; }, "button theme"},
      {"the background style", [](single_config *r) { r->theme_bg_setting = 1; }, "background style"},
      {"the background theme", [](single_config *r) { r->current_background_theme = 60; }, "background theme"},
      {"the font size", [](single_config *r) { r->font_size = 12; }, "main font"},
      {"the button font size", [](single_config *r) { r->button_font_size = 9; }, "button font"},
      {"the font", [](single_config *r) { r->font = "Serif 8"; }, "main font"},
      {"compact font", [](single_config *r) { r->compact_mode = 1; }, "compact mode"},
      {"a value nothing reads", [](single_config *r) { r->enemy_hp_display = 0; }, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    config_home home;
    OvConfig store;
    config_test::recording_listener listener(store);
    store.load_system_config_file();
    store.switch_character("Ann");
    store.switch_character("Bob");  // a copy of Ann
    c.differ(store.current());
    store.switch_character("Ann");
    listener.calls.clear();
    store.switch_character("Bob");
    EXPECT_EQ(config_test::joined(listener.calls), c.published);
    EXPECT_EQ(store.current()->name, "Bob");
  }
}

TEST(ConfigBounds, PopupPlacesPerCharacterAreBounded)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  store.switch_character("Bob");
  std::string log = debug_log_of([&] {
    for (int i = 0; i < 1000; i++) {
      single_popup_window g;
      init_popup_geometry(&g);
      snprintf(g.name, sizeof g.name, "popup%d", i);
      g.x = i;
      store.set_popup_geometry(g);
    }
  });
  EXPECT_NE(log.find("popup places kept"), std::string::npos);
  ASSERT_EQ(store.current()->popups.size(), (size_t)OV_CONFIG_MAX_POPUP_GEOMETRIES);
  EXPECT_STREQ(store.current()->popups.front().name, "popup999");
  EXPECT_EQ(store.get_popup_geometry("popup999").x, 999);
  EXPECT_EQ(store.get_popup_geometry("popup0").x, 48);  // made room long ago

  // A file holding more is read up to the bound, the last ones in it kept.
  ASSERT_TRUE(store.save_system_config_file());
  std::string path = home.path("char_configs/Bob.cfg");
  std::string text = session_test::read_file(path);
  std::string extra;
  for (int i = 0; i < 50; i++)
    extra += "    <single_popup_window>\n      <name>more" + std::to_string(i) + "</name>\n    </single_popup_window>\n";
  text.insert(text.find("  </popup_window_list>"), extra);
  ASSERT_TRUE(session_test::write_file(path, text));
  OvConfig again;
  again.load_system_config_file();
  ASSERT_EQ(again.current()->name, "Bob");
  EXPECT_EQ(again.current()->popups.size(), (size_t)OV_CONFIG_MAX_POPUP_GEOMETRIES);
  EXPECT_STREQ(again.current()->popups.front().name, "more49");
}

TEST(ConfigBounds, TurningFlashesOffEndsTheRunningOnes)
{
  config_home home;
  OvConfig store;
  store.load_system_config_file();
  store.set_colorflash_enable(0);
  EXPECT_EQ(tesk_textctrl_color_flashes_allowed, 0);
  store.set_colorflash_enable(1);
  EXPECT_EQ(tesk_textctrl_color_flashes_allowed, 1);
  // A switch brings the flag in line with the character now playing.
  store.switch_character("Dark");
  store.set_colorflash_enable(0);
  store.switch_character("Bright");
  store.set_colorflash_enable(1);
  store.switch_character("Dark");
  EXPECT_EQ(tesk_textctrl_color_flashes_allowed, 0);
  store.switch_character("Bright");
  EXPECT_EQ(tesk_textctrl_color_flashes_allowed, 1);
}

}  // namespace
