// The sound pack against real files: a configuration directory and a
// start-up directory in a temporary tree, Ogg files made with oggenc, and the
// mixer switched on through its headless seam. Records live for the whole
// process, so every case uses sound names of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bitmap_log.h"
#include "client_config_dir.h"
#include "fixed_string.h"
#include "ogg_fixture.h"
#include "soundpack.h"

namespace {

std::vector<std::string> log_lines;
void record_line(int threshold, const char *line) { log_lines.push_back(std::to_string(threshold) + " " + line); }

std::string root, cfg, start;

void make_dirs(const std::string &path) { std::filesystem::create_directories(path); }

struct soundpack_test : testing::Test {
  static void SetUpTestSuite()
  {
    char pattern[] = "/tmp/vandrel-soundpack-XXXXXX";
    root = mkdtemp(pattern);
    start = root + "/start";
    make_dirs(start);
    make_dirs(root + "/home");
    setenv("HOME", (root + "/home").c_str(), 1);
    ASSERT_EQ(chdir(start.c_str()), 0);
    tesk_client_get_start_directory();
    ASSERT_EQ(tesk_client_set_up_config_directory("Vandrel"), 1);
    cfg = tesk_client_get_config_directory();
    tesk_set_draw_log_sink(record_line);
  }
  static void TearDownTestSuite()
  {
    tesk_set_draw_log_sink(nullptr);
    (void)system(("rm -rf '" + root + "'").c_str());
  }
  void SetUp() override
  {
    log_lines.clear();
    tesk_audio_set_enabled_without_stream(1);
  }
  void TearDown() override
  {
    tesk_audio_set_enabled_without_stream(0);
    reap_finished_sounds();
  }
  // An Ogg file at dir + "/" + relative (directories made as needed).
  static void put_ogg(const std::string &dir, const std::string &relative, long frames = 4410, int channels = 1,
                      int rate = 44100)
  {
    ASSERT_TRUE(ogg_fixture::make_ogg(dir + "/" + relative, frames, channels, rate));
  }
  static bool logged(const std::string &line)
  {
    for (const std::string &l : log_lines)
      if (l == line)
        return true;
    return false;
  }
  static bool logged_part(const std::string &part)
  {
    for (const std::string &l : log_lines)
      if (l.find(part) != std::string::npos)
        return true;
    return false;
  }
  static void drain()
  {
    int16_t l, r;
    while (tesk_sound_active_count() > 0)
      mix_sample(&l, &r);
  }
};

TEST_F(soundpack_test, SoundNames)
{
  const char *accepted[] = {"hit", "combat/hit", "a.b-c_D9/e/f.g", "x..y"};
  for (const char *name : accepted)
    EXPECT_EQ(tesk_soundpack::is_sound_name(name), 1) << name;
  const char *refused[] = {"", "../x", "a/../b", "/etc/x", "a//b", "a/", ".", "..", "a/./b", "a\\b", "a\x01",
                           "a\x7f", "caf\xc3\xa9", "a:b", "%s%n", "a b", "~/x"};
  for (const char *name : refused)
    EXPECT_EQ(tesk_soundpack::is_sound_name(name), 0) << name;
  EXPECT_EQ(tesk_soundpack::is_sound_name(std::string(985, 'a').c_str()), 1);
  EXPECT_EQ(tesk_soundpack::is_sound_name(std::string(986, 'a').c_str()), 0);
}

TEST_F(soundpack_test, RefusedNamesOpenNothing)
{
  // Sounds wait where each escape would lead; none of them may play.
  put_ogg(cfg, "x.ogg");
  put_ogg(root, "x.ogg");
  put_ogg(cfg, "soundpack/custom/x.ogg");
  make_dirs(cfg + "/soundpack/a/b");
  const char *names[] = {"../x", "../../x", "/etc/x", "a//b", "custom/../../x", "a\\b", "..", "%s%s%s%n"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    log_lines.clear();
    tesk_soundpack::parse_audio_tag(name);
    EXPECT_EQ(tesk_sound_active_count(), 0);
    // Nothing was looked for: the only line is the refusal, with the text as given.
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], std::string("1 tesk_soundpack::parse_audio_tag - no sound available for '") + name + "'\n");
  }
}

TEST_F(soundpack_test, SearchOrderAndSearchingAgain)
{
  std::string key = "soundpack/combat/hit.ogg";
  tesk_soundpack::parse_audio_tag("combat/hit with more words");
  std::vector<std::string> expected = {
      "3 tesk_soundpack::get_sound_data() - unable to open custom soundpack file '" + key +
          "'.  Falling back to normal locations.\n",
      "2 tesk_soundpack::get_sound_data() - unable to open SVN soundpack file '" + key +
          "'.  Falling back to normal locations.\n",
      "3 tesk_soundpack::get_sound_data() - file '" + key + "' not found.\n",
      "1 tesk_soundpack::parse_audio_tag - no sound available for 'combat/hit with more words'\n",
  };
  EXPECT_EQ(log_lines, expected);

  // Not found is not remembered: once the file exists it plays.
  put_ogg(cfg, key);
  log_lines.clear();
  tesk_soundpack::parse_audio_tag("combat/hit");
  EXPECT_TRUE(logged("3 tesk_soundpack::get_sound_data() - loaded sound '" + key + "'.\n"));
  EXPECT_EQ(tesk_sound_active_count(), 1);

  // Loaded once: later tags touch no file.
  drain();
  log_lines.clear();
  tesk_soundpack::parse_audio_tag("combat/hit");
  EXPECT_TRUE(log_lines.empty());
  EXPECT_EQ(tesk_sound_active_count(), 1);
}

TEST_F(soundpack_test, EachPlaceInTurn)
{
  // The player's replacement: the short name under custom/.
  put_ogg(cfg, "soundpack/custom/bell.ogg");
  put_ogg(start, "soundpack/ui/bell.ogg");
  tesk_soundpack::parse_audio_tag("ui/bell");
  EXPECT_EQ(log_lines, std::vector<std::string>{"3 tesk_soundpack::get_sound_data() - got custom sound 'ui/bell'.\n"});
  log_lines.clear();
  tesk_soundpack::parse_audio_tag("ui/bell");
  EXPECT_EQ(log_lines, std::vector<std::string>{"3 tesk_soundpack::get_sound_data() - got custom sound 'ui/bell'.\n"});

  // The pack beside the start-up directory comes before the updated one.
  put_ogg(start, "soundpack/ui/gong.ogg");
  put_ogg(cfg, "soundpack/ui/gong.ogg", 4410, 2);
  log_lines.clear();
  tesk_soundpack::parse_audio_tag("ui/gong");
  EXPECT_TRUE(logged("2 tesk_soundpack::get_sound_data() - got SVN soundpack file '" + start +
                     "/soundpack/ui/gong.ogg'.\n"));
  tesk_sound_data *gong = tesk_soundpack::get_sound_data(tesk_fixed_string("ui/gong"));
  ASSERT_NE(gong, nullptr);
  EXPECT_EQ(gong->channels, 1);

  // A replacement that is not Ogg Vorbis is passed over.
  make_dirs(cfg + "/soundpack/custom");
  ogg_fixture::write_bytes(cfg + "/soundpack/custom/drum.ogg", "not a sound at all");
  put_ogg(cfg, "soundpack/ui/drum.ogg", 4410, 2);
  log_lines.clear();
  tesk_soundpack::parse_audio_tag("ui/drum");
  EXPECT_TRUE(logged("2 Error in tesk_soundpack::load_from_file() - bad file format for '" + cfg +
                     "/soundpack/custom/drum.ogg'.\n"));
  EXPECT_TRUE(logged("3 tesk_soundpack::get_sound_data() - loaded sound 'soundpack/ui/drum.ogg'.\n"));
  tesk_sound_data *drum = tesk_soundpack::get_sound_data(tesk_fixed_string("ui/drum"));
  ASSERT_NE(drum, nullptr);
  EXPECT_EQ(drum->state, TESK_SOUND_LOADED);
  EXPECT_EQ(drum->channels, 2);
  EXPECT_EQ(drum->bytes, 4410 * 4);
  // Faded at both ends.
  EXPECT_EQ(drum->data[0], 0);
  EXPECT_EQ(drum->data[drum->bytes / 2 - 1], 0);
}

TEST_F(soundpack_test, UnusableFilesAreRefusedOnce)
{
  struct row {
    const char *name;
    long frames;
    int channels, rate;
    std::string message;
  } rows[] = {
      {"slow", 4410, 1, 22050, "had unusable sample rate 22050."},
      {"wide", 4410, 3, 44100, "had unusable channel count 3."},
      {"long", 882001, 1, 44100, "exceeds available decode space."},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    std::string key = std::string("soundpack/") + r.name + ".ogg";
    put_ogg(cfg, key, r.frames, r.channels, r.rate);
    log_lines.clear();
    tesk_soundpack::parse_audio_tag(r.name);
    EXPECT_TRUE(logged_part("Error in tesk_soundpack::load_from_file() - file '" + cfg + "/" + key + "' " + r.message))
        << testing::PrintToString(log_lines);
    EXPECT_TRUE(logged("3 tesk_soundpack::get_sound_data() - file '" + key + "' failed decode.\n"));
    EXPECT_EQ(tesk_sound_active_count(), 0);

    // A good file in its place changes nothing during this run.
    put_ogg(cfg, key);
    log_lines.clear();
    tesk_soundpack::parse_audio_tag(r.name);
    EXPECT_EQ(log_lines, std::vector<std::string>{std::string("1 tesk_soundpack::parse_audio_tag - no sound "
                                                              "available for '") +
                                                  r.name + "'\n"});
  }

  // Twenty seconds of mono is exactly the limit.
  put_ogg(cfg, "soundpack/twenty.ogg", 882000, 1, 44100);
  tesk_soundpack::parse_audio_tag("twenty");
  tesk_sound_data *twenty = tesk_soundpack::get_sound_data(tesk_fixed_string("twenty"));
  ASSERT_NE(twenty, nullptr);
  EXPECT_EQ(twenty->bytes, 1764000);
}

TEST_F(soundpack_test, AtMostThreePlayoutsOfOneSound)
{
  put_ogg(cfg, "soundpack/step.ogg", 100);
  for (int i = 0; i < 3; i++)
    tesk_soundpack::parse_audio_tag("step");
  EXPECT_EQ(tesk_sound_active_count(), 3);
  log_lines.clear();
  tesk_soundpack::parse_audio_tag("step");
  EXPECT_EQ(log_lines, std::vector<std::string>{"3 tesk_soundpack::parse_audio_tag() - too many simultaneous "
                                                "playouts of 'soundpack/step.ogg'\n"});
  EXPECT_EQ(tesk_sound_active_count(), 3);

  // Once they have finished, the tag's own reap gives the count back.
  drain();
  tesk_soundpack::parse_audio_tag("step");
  EXPECT_EQ(tesk_sound_active_count(), 1);
  tesk_sound_data *step = tesk_soundpack::get_sound_data(tesk_fixed_string("step"));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->play_lock.count, 1);
}

TEST_F(soundpack_test, RegistryIsBounded)
{
  // Names that exist nowhere still take a record each, up to the bound.
  int made = 0;
  for (int i = 0; i < tesk_soundpack::MAX_SOUNDS + 10; i++) {
    std::string key = "soundpack/none" + std::to_string(i) + ".ogg";
    if (tesk_soundpack::find_or_create_sound(key.c_str()))
      made++;
  }
  EXPECT_LT(made, tesk_soundpack::MAX_SOUNDS + 10);
  // Records already made are still found.
  EXPECT_NE(tesk_soundpack::find_or_create_sound("soundpack/none0.ogg"), nullptr);
}

}  // namespace
