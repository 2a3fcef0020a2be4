// The sound pane on a real main window. HOME is a temporary directory whose
// .asoundrc makes ALSA's default device the "file" plugin over "null", so the
// window's audio output really starts and everything it plays lands in
// out.raw; the sound pack lives in the configuration directory there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client_config_dir.h"
#include "debug_level_guard.h"
#include "menu_ids.h"
#include <wx/menu.h>
#include "button_mouse.h"
#include "mw_test_support.h"
#include "panes.h"
#include "ogg_fixture.h"
#include "ov_config.h"
#include "pane_sound.h"
#include "popup_windows.h"
#include "session_test_support.h"
#include "sound_mixer.h"
#include "soundpack.h"

namespace {

using session_test::debug_log_of;
using session_test::read_file;

std::string home, cfg;

struct SoundWing : ::testing::Test {
  tesk_mw *mw = nullptr;
  debug_level_guard level{3};

  static void SetUpTestSuite()
  {
    static session_test::temp_dir dir;
    home = dir.path;
    setenv("HOME", home.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    session_test::write_file(home + "/.asoundrc", "pcm.!default { type file slave.pcm \"null\" file \"" + home +
                                                      "/out.raw\" format \"raw\" }\n");
    ASSERT_EQ(tesk_client_set_up_config_directory("Vandrel"), 1);
    cfg = tesk_client_get_config_directory();
  }
  void SetUp() override
  {
    // What earlier cases played is of no interest (the null device takes
    // data far faster than real time, so the file grows quickly).
    std::filesystem::remove(home + "/out.raw");
    OvConfig::instance()->system_audio_enable = 1;
    mw = mw_test::make_window(true);
  }
  void TearDown() override
  {
    mw->context().panes.sound.release();
    mw_test::destroy_window(mw);
    tesk_audio_set_enabled_without_stream(0);
    reap_finished_sounds();
  }
};

TEST_F(SoundWing, WindowStartsOutputAndSoundtestIsHeard)
{
  ASSERT_TRUE(tesk_audio_is_enabled());
  ASSERT_TRUE(ogg_fixture::make_ogg(cfg + "/soundpack/ui/chime.ogg", 2000, 2, 44100));

  std::string log = debug_log_of([&] { mw->process_input_line("//soundtest ui/chime", 1, TESK_LINE_TYPED); });
  EXPECT_NE(log.find("loaded sound 'soundpack/ui/chime.ogg'"), std::string::npos) << log;
  tesk_sound_data *chime = tesk_soundpack::get_sound_data(tesk_fixed_string("ui/chime"));
  ASSERT_NE(chime, nullptr);

  // The sound's faded opening (quiet, so the limiter leaves it as it is)
  // turns up in what the device was given. ALSA's "null" device takes data
  // as fast as it comes, so the file is searched as it grows, from where the
  // last look ended.
  std::string wanted((const char *)chime->data, 800);
  bool found = false;
  std::string tail;
  std::ifstream out(home + "/out.raw", std::ios::binary);
  std::vector<char> buffer(1 << 20);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!found && std::chrono::steady_clock::now() < deadline) {
    out.clear();
    out.read(buffer.data(), (std::streamsize)buffer.size());
    tail.append(buffer.data(), (size_t)out.gcount());
    found = tail.find(wanted) != std::string::npos;
    if (tail.size() > wanted.size())
      tail.erase(0, tail.size() - wanted.size());
    if (out.gcount() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  mw->context().panes.sound.release();
  EXPECT_TRUE(found);
}

TEST_F(SoundWing, SoundTagOnlyWhileTheSwitchIsOn)
{
  std::string log = debug_log_of([&] { mw->context().wings.stream.process_tagged_data("sound", "no/such/sound", 13); });
  EXPECT_NE(log.find("tesk_soundpack::parse_audio_tag - no sound available for 'no/such/sound'\n"),
            std::string::npos)
      << log;

  OvConfig::instance()->system_audio_enable = 0;
  log = debug_log_of([&] { mw->context().wings.stream.process_tagged_data("sound", "no/such/sound", 13); });
  EXPECT_EQ(log.find("no/such/sound"), std::string::npos) << log;
}

TEST_F(SoundWing, OutputThatCannotStartTurnsTheSwitchOff)
{
  // Output is on already, so a second start fails like a missing device.
  ASSERT_TRUE(tesk_audio_is_enabled());
  std::string log = debug_log_of([&] { mw->context().panes.sound.start_output(); });
  EXPECT_NE(log.find("Warning in tesk_mw::delayed_initialization() - unable to open audio path.  Disabling in "
                     "config.\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(OvConfig::instance()->get_system_audio(), 0);
  EXPECT_FALSE(mw->GetMenuBar()->IsChecked(MENU_ENABLE_SOUNDS));
  // Off for this run only: the saved choice stays on, so the next start
  // with a device has sound again.
  ASSERT_TRUE(OvConfig::instance()->save_system_config_file());
  std::string saved = read_file(cfg + "/vandrel.cfg");
  EXPECT_NE(saved.find("<system_audio_enable>1</system_audio_enable>"), std::string::npos) << saved;
  OvConfig next;
  next.load_system_config_file();
  EXPECT_EQ(next.get_system_audio(), 1);
  // Switched off by the player, it is saved off.
  OvConfig::instance()->SetSystemAudio(1);
  OvConfig::instance()->SetSystemAudio(0);
  ASSERT_TRUE(OvConfig::instance()->save_system_config_file());
  saved = read_file(cfg + "/vandrel.cfg");
  EXPECT_NE(saved.find("<system_audio_enable>0</system_audio_enable>"), std::string::npos) << saved;
}

TEST_F(SoundWing, SwitchStopsAndStartsOutput)
{
  OvConfig *c = OvConfig::instance();
  ASSERT_TRUE(tesk_audio_is_enabled());
  c->SetSystemAudio(0);
  EXPECT_FALSE(tesk_audio_is_enabled());
  c->SetSystemAudio(1);
  EXPECT_TRUE(tesk_audio_is_enabled());
  EXPECT_EQ(c->get_system_audio(), 1);
}

// A popup button's press is heard: the click's noise reaches the device,
// which had been given only silence.
TEST_F(SoundWing, PopupButtonPressPlaysTheClick)
{
  ASSERT_TRUE(tesk_audio_is_enabled());
  const char spec[] = "bag\nYour bag\n40 10\nlook bag\n";
  mw->context().wings.stream.process_tagged_data("window_create", spec, (int)sizeof spec - 1);
  tesk_popup_button *button = mw->context().panes.popups.manager()->buttons;
  ASSERT_NE(button, nullptr);
  button->mouse(TESK_MOUSE_LEFT_DOWN);

  bool heard = false;
  std::ifstream out(home + "/out.raw", std::ios::binary);
  std::vector<char> buffer(1 << 16);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!heard && std::chrono::steady_clock::now() < deadline) {
    out.clear();
    out.read(buffer.data(), (std::streamsize)buffer.size());
    for (std::streamsize i = 0; i < out.gcount() && !heard; i++)
      heard = buffer[(size_t)i] != 0;
    if (out.gcount() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(heard);
  mw->context().panes.popups.close_all();
}

}  // namespace
