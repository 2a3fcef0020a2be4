// Helpers of the configuration tests: a configuration directory in a fresh
// temporary home, and a listener that records what the store publishes.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "client_config_dir.h"
#include "ov_config.h"
#include "session_test_support.h"

namespace config_test {

// A temporary HOME with the configuration directory "<home>/.Vandrel" set up.
struct config_home {
  session_test::temp_dir home;
  std::string dir;
  config_home()
  {
    setenv("HOME", home.path.c_str(), 1);
    tesk_client_set_up_config_directory("Vandrel");
    dir = tesk_client_get_config_directory();
  }
  std::string path(const std::string &file) const { return dir + "/" + file; }
};

// Records every change the store publishes as the names of its settings
// joined by " + ", and the sound switch's starts and stops, in order. One
// listener is installed at a time.
struct recording_listener : tesk_settings_listener {
  std::vector<std::string> calls;
  OvConfig *store;
  static int audio_starts;  // what a start gives
  static recording_listener *active;

  explicit recording_listener(OvConfig &on) : store(&on)
  {
    active = this;
    on.listener = this;
    on.start_audio = [] {
      active->calls.push_back("start audio");
      return audio_starts;
    };
    on.stop_audio = [] { active->calls.push_back("stop audio"); };
  }
  ~recording_listener() override
  {
    store->listener = nullptr;
    store->start_audio = ::start_audio;
    store->stop_audio = ::stop_audio;
    active = nullptr;
    audio_starts = 1;
  }
  void settings_changed(const tesk_settings_change &change) override
  {
    static const char *const names[TESK_SETTING_COUNT] = {
        "keypad walking", "url hotlinking", "compact mode", "push-through", "local echo", "separator",
        "tooltips", "direction buttons", "hint buttons", "fkey buttons", "status bar", "sky bar", "exp bar",
        "hp bar", "enemy hp bar", "popup buttons", "main scrollbar", "locking scrollback", "group",
        "bar invert", "layout", "button theme", "background theme", "font colors", "background style",
        "docked", "automap", "map size", "input height", "channel window", "channel height", "channel dupe",
        "color flash", "sound", "main font", "button font"};
    std::string text;
    for (int s = 0; s < TESK_SETTING_COUNT; s++)
      if (change.has(s))
        text += (text.empty() ? "" : " + ") + std::string(names[s]);
    calls.push_back(text);
  }
};
inline int recording_listener::audio_starts = 1;
inline recording_listener *recording_listener::active = nullptr;

inline std::string joined(const std::vector<std::string> &calls)
{
  std::string text;
  for (const std::string &c : calls)
    text += (text.empty() ? "" : "; ") + c;
  return text;
}

}  // namespace config_test
