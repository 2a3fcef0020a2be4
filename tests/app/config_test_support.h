// Helpers of the configuration tests: a configuration directory in a fresh
// temporary home, and a main-window side that records what the setters ask.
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

// Records every call as one short text, in order.
struct recording_host : ov_config_host {
  std::vector<std::string> calls;
  int state = 0;
  int audio_starts = 1;
  void add(const std::string &text) { calls.push_back(text); }
  static std::string n(int v) { return std::to_string(v); }

  int login_state() override { return state; }
  void check_menu_item(int id, int checked) override { add("check " + n(id) + " " + n(checked)); }
  void status_due() override { add("due"); }
  void layout() override { add("layout"); }
  void repaint() override { add("repaint"); }
  void relayout() override { add("relayout"); }
  void apply_theme(int rebuild) override { add("theme " + n(rebuild)); }
  void apply_main_font() override { add("main font"); }
  void apply_button_fonts() override { add("button fonts"); }
  void option_changed(int option) override
  {
    static const char *const names[TESK_OPTION_COUNT] = {"status bar", "sky",     "vital bars", "group",
                                                         "scroll",     "channel", "layout"};
    add(std::string("option ") + (option >= 0 && option < TESK_OPTION_COUNT ? names[option] : "?"));
  }
  void set_automap_map_size(int size) override { add("map size " + n(size)); }
  void update_map_menu_items() override { add("map items"); }
  void show_automap() override { add("show automap"); }
  void select_color_table(int setting) override { add("colors " + n(setting)); }
  int start_audio() override
  {
    add("start audio");
    return audio_starts;
  }
  void stop_audio() override { add("stop audio"); }
};

inline std::string joined(const std::vector<std::string> &calls)
{
  std::string text;
  for (const std::string &c : calls)
    text += (text.empty() ? "" : "; ") + c;
  return text;
}

}  // namespace config_test
