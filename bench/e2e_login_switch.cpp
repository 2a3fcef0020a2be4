// Login switches: the real client under the current X display (run it under
// xvfb-run) against tools/testworld over TLS on 127.0.0.1. Once logged in and
// idle, the world sends VANDREL_SWITCHES (1000 by default) "login" tags that
// alternate between two characters, then a transaction the client answers
// only after everything before it. Reported: the client's CPU per switch
// between the two, for two characters with the same settings, with the same
// looks but other options, with another layout (the panes move), and with
// another theme, background style and fonts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "e2e_common.h"

namespace {

using child_process::process;
using child_process::start;
using e2e::build_dir;
using e2e::run_seconds;

// A character file with the given looks; every other key keeps its default.
std::string character_file(const std::string &name, const std::string &looks)
{
  return "<single_config>\n  <name>" + name + "</name>\n" + looks + "</single_config>\n";
}

// CPU seconds per switch, or -1.
double run(const std::string &dir, const std::string &home, int switches, const std::string &bob_looks)
{
  process world;
  std::string burst;
  for (int i = 0; i < switches; i++)
    burst += i % 2 ? ";slogin;Ann;elogin;" : ";slogin;Bob;elogin;";
  // The first status report follows the first login; the burst waits until
  // the bench has read the client's CPU.
  if (!e2e::start_world(&world, dir, home,
                        "tag login Ann\nwait ovclstatus*\npause 1500\nsend " + burst + "\ntransaction\nwait quit*\n"))
    return -1;
  std::string characters = home + "/.Vandrel/char_configs";
  mkdir(characters.c_str(), 0700);
  std::string ann_looks = "  <current_theme>1</current_theme>\n  <current_background_theme>2</current_background_theme>\n"
                          "  <theme_bg_setting>3</theme_bg_setting>\n";
  e2e::write_file(characters + "/Ann.cfg", character_file("Ann", ann_looks));
  e2e::write_file(characters + "/Bob.cfg", character_file("Bob", bob_looks.empty() ? ann_looks : bob_looks));
  const char *display = getenv("DISPLAY");
  process client;
  if (!display || !start(&client, {build_dir() + "/vandrel"}, {"HOME=" + home, std::string("DISPLAY=") + display},
                         false)) {
    fprintf(stderr, "the client did not start (run under xvfb-run)\n");
    return -1;
  }
  if (!world.wait_for_text("client: ovclstatus", 60)) {
    fprintf(stderr, "the client did not log in:\n%s\n", world.seen.c_str());
    return -1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  double cpu0 = run_seconds(client.pid);
  if (!world.wait_for_text("transaction answered", 600)) {
    fprintf(stderr, "no answer to the transaction:\n%s\n", world.seen.c_str());
    return -1;
  }
  return (run_seconds(client.pid) - cpu0) / switches;
}

}  // namespace

int main()
{
  int switches = getenv("VANDREL_SWITCHES") ? atoi(getenv("VANDREL_SWITCHES")) : 1000;
  if (switches < 2)
    switches = 2;
  char pattern[] = "/tmp/vandrel-login-XXXXXX";
  const char *base = mkdtemp(pattern);
  if (!base) {
    perror("mkdtemp");
    return 1;
  }
  std::string dir = base;
  const struct {
    const char *name, *bob_looks;
  } cases[] = {
      {"same settings", ""},
      {"same looks, other options",
       "  <sky_bar>0</sky_bar>\n  <local_echo>0</local_echo>\n  <cmd_separator>0</cmd_separator>\n"
       "  <keypad_walking>0</keypad_walking>\n  <colorflash_enable>0</colorflash_enable>\n"
       "  <url_hotlinking>0</url_hotlinking>\n  <channel_window_dupe>0</channel_window_dupe>\n"},
      {"other layout", "  <current_layout>1</current_layout>\n  <group_status_display>2</group_status_display>\n"
                       "  <hint_button_enable>0</hint_button_enable>\n"},
      {"other looks", "  <current_theme>40</current_theme>\n  <current_background_theme>60</current_background_theme>\n"
                      "  <theme_bg_setting>4</theme_bg_setting>\n  <font_size>12</font_size>\n"
                      "  <button_font_size>9</button_font_size>\n"},
  };
  bool ok = true;
  int index = 0;
  for (const auto &c : cases) {
    double per_switch = run(dir, dir + "/home-" + std::to_string(index++), switches, c.bob_looks);
    if (per_switch < 0) {
      ok = false;
      continue;
    }
    printf("%s: %d switches, %.3f ms of client CPU per switch\n", c.name, switches, per_switch * 1000);
    fflush(stdout);
  }
  std::string cleanup = "rm -rf '" + dir + "'";
  if (system(cleanup.c_str()) != 0) {
  }
  printf("target: at most 2 ms of CPU per switch between characters with the same looks\n");
  return ok ? 0 : 1;
}
