// The demo world end to end under Xvfb: a real main window logs in to
// testworld's demo world on 127.0.0.1 with the settings scripts/run.sh gives
// the demo character (direction pad and channel tabs on). It walks by the
// pad, the map's compass and a typed word, fights the goblin and walks into
// a wall; every pane shows (map, group, sky, vital and enemy bars, a channel
// tab, popup buttons, hint and function-key labels), a screenshot is saved
// and the Score popup opens filled by the server. The close box's "quit -check" leaves the player connected. Audio
// output starts as in the client, and the terminal stays free of the sound
// libraries' probing.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "automap_window.h"
#include "channel_window.h"
#include "client_debug_log.h"
#include "debug_level_guard.h"
#include "confirm_dialogs.h"
#include "direction_buttons.h"
#include "e2e_test_support.h"
#include "fkey_buttons.h"
#include "group_display.h"
#include "hint_buttons.h"
#include "image_button.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "pane_buttons.h"
#include "pane_group.h"
#include "pane_status.h"
#include "popup_windows.h"
#include "panes.h"
#include "session_test_support.h"
#include "status_bar.h"
#include "status_display.h"

class demo_world_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(demo_world_e2e_app);

namespace {

using namespace e2e;

// Lines of the sound libraries' own reports, as they write them when left
// to their defaults.
bool has_sound_library_lines(const std::string &text)
{
  for (const char *mark : {"ALSA lib", "jack server", "Cannot connect to server", "JackShm", "JACK"})
    if (text.find(mark) != std::string::npos)
      return true;
  return false;
}

std::string read_all(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(DemoWorldEndToEnd, EveryPaneShowsAndTheCloseBoxOnlyAsks)
{
  if (!on_private_x()) {
    std::string output;
    run_on_private_x(240, &output);
    EXPECT_FALSE(has_sound_library_lines(output)) << output;
    return;
  }
  session_test::temp_dir dir;
  ASSERT_FALSE(dir.path.empty());
  setenv("HOME", dir.path.c_str(), 1);
  // This copy's standard error, to be read at the end.
  std::string errors = dir.path + "/stderr.txt";
  ASSERT_NE(freopen(errors.c_str(), "w", stderr), nullptr);

  // The demo world: testworld without a scenario.
  process world;
  std::string ca = dir.path + "/ca.pem";
  std::string bin = app_process::binary_dir() + "/tools/testworld/testworld";
  ASSERT_TRUE(start(&world, {bin, "--port", "0", "--ca-out", ca}, {}));
  ASSERT_TRUE(world.wait_for_text("\n", 30)) << world.seen;
  size_t at = world.seen.find("port ");
  ASSERT_NE(at, std::string::npos) << world.seen;
  ASSERT_TRUE(point_client_at(atoi(world.seen.c_str() + at + 5), ca.c_str()));
  auto saw = [&](const std::string &text) {
    world.read_some();
    return world.seen.find(text) != std::string::npos;
  };

  // The debug log at level 2, where the client reports what it could not
  // make sense of: the demo's tags must give it nothing to report.
  std::string log = dir.path + "/debug_log.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(log.c_str());
  tesk_client_try_open_debug_logfile();
  debug_level_guard level(2);

  make_start_up_looks();
  OvConfig::instance()->setup_default_config(nullptr);
  OvConfig::instance()->set_direction_button_enable(1);
  OvConfig::instance()->set_channel_window_enable(1);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = show_main_window();
  auto shows = [&](const char *text) { return shown_text(mw).find(text) != std::string::npos; };
  auto await = [&](const char *text) {
    return run_until(loop, mw, [&] { return shows(text); }, 60);
  };
  ASSERT_TRUE(await("A goblin lurks in the wood")) << shown_text(mw) << "\nworld:\n" << world.seen;
  ASSERT_EQ(TESK_LOGIN_PLAYING, mw->current_login_state());
  EXPECT_EQ("Vandrel - Player Tester", mw->GetTitle());

  // Walking: the pad's north, the compass's north arrow, then a typed word.
  tesk_command_button *north = mw->context().panes.direction.pad()->buttons[1];
  EXPECT_TRUE(north->IsShown());
  EXPECT_EQ(1, north->highlight) << "the square has an exit north";
  EXPECT_EQ(0, mw->context().panes.direction.pad()->buttons[0]->highlight) << "and none to the north-west";
  left_click(north);
  ASSERT_TRUE(await("North Gate")) << shown_text(mw);
  tesk_automap_renderer &map = mw->context().panes.automap.window()->view->map;
  ASSERT_TRUE(run_until(loop, mw, [&] { return !map.active; }, 30));
  int v = map.view_size();
  wxPoint arrow(v / 2, v / 2 - v * 41 / 100);
  ASSERT_EQ(7, map.direction_at(arrow.x, arrow.y));
  left_click(mw->context().panes.automap.window()->view, arrow);
  ASSERT_TRUE(await("Edge of the Wood")) << shown_text(mw);
  EXPECT_STREQ("Whispering Wood", mw->context().panes.automap.window()->area_name.text());
  mw->process_input_line("west", 1, TESK_LINE_TYPED);
  ASSERT_TRUE(await("A scrawny goblin is here")) << shown_text(mw);
  EXPECT_TRUE(saw("client: north\nclient: north\nclient: west\n")) << world.seen;

  // A fight: combat in the map's title, the enemy bar going down; a walk
  // into the clearing's northern wall is refused.
  mw->process_input_line("kill goblin", 1, TESK_LINE_TYPED);
  tesk_vitals &vitals = mw->context().panes.status.vitals()->values;
  ASSERT_TRUE(run_until(loop, mw, [&] { return vitals.enemy_health > 0 && vitals.enemy_health < 100; }, 30))
      << shown_text(mw);
  EXPECT_STREQ("a scrawny goblin", vitals.enemy_name.text());
  EXPECT_EQ(1, mw->context().panes.automap.window()->combat);
  EXPECT_TRUE(mw->context().panes.status.vitals()->IsShown());
  mw->process_input_line("north", 1, TESK_LINE_TYPED);
  ASSERT_TRUE(await("Alas, you cannot go that way.")) << shown_text(mw);

  // Every pane, once a channel has spoken.
  tesk_channel_window *cw = mw->context().panes.channels.window();
  ASSERT_NE(cw, nullptr);
  ASSERT_TRUE(run_until(loop, mw, [&] { return cw->find_channel("gossip") != nullptr; }, 30));
  EXPECT_TRUE(cw->visible);
  EXPECT_TRUE(cw->find_channel("gossip")->tab->IsShown());
  EXPECT_TRUE(mw->context().panes.automap.window()->IsShown());
  EXPECT_TRUE(mw->context().panes.group.display()->IsShown());
  EXPECT_EQ(3, mw->context().panes.group.display()->rows.count());
  EXPECT_TRUE(mw->context().panes.status.bar()->IsShown());
  EXPECT_TRUE(mw->context().panes.status.bar()->sky->IsShown());
  EXPECT_EQ(1, mw->context().panes.status.bar()->sky->state.sky_visible);
  EXPECT_GE(mw->context().panes.status.bar()->sky->state.minute, 330);
  ASSERT_NE(mw->context().panes.popups.manager()->find("Inventory"), nullptr);
  ASSERT_NE(mw->context().panes.popups.manager()->find("Score"), nullptr);
  EXPECT_TRUE(mw->context().panes.popups.manager()->find("Score")->IsShown());
  EXPECT_STREQ("Look", mw->context().panes.hints.hints()->buttons[0]->label);
  EXPECT_TRUE(mw->context().panes.hints.hints()->buttons[0]->IsShown());
  EXPECT_STREQ("Flee", mw->context().panes.hints.hints()->buttons[4]->label) << "the fight's own hint";
  EXPECT_STREQ("Look around", mw->context().panes.fkeys.fkeys()->buttons[0]->text);
  EXPECT_TRUE(mw->context().panes.fkeys.fkeys()->buttons[0]->IsShown());
  EXPECT_TRUE(save_picture(mw, wxRect(wxPoint(0, 0), mw->GetClientSize()), "demo_world_e2e_window.png"));

  // The Score button opens its window, which the server fills.
  tesk_popup_button *score = mw->context().panes.popups.manager()->find("Score");
  left_click(score);
  ASSERT_TRUE(run_until(loop, mw, [&] {
    return mw_test::display_lines(score->target->display).find("Goblins slain: 0") != std::string::npos;
  }, 30)) << mw_test::display_lines(score->target->display) << "\nworld:\n" << world.seen;
  EXPECT_TRUE(score->target->IsShown());
  EXPECT_TRUE(saw("client: ovclwindow open Score\nclient: score -popup\n")) << world.seen;
  EXPECT_FALSE(shows("Goblins slain")) << "the popup's text stays out of the main display";

  // The close box asks the server first; the note leaves the player
  // connected and logged in, with the log-off warning up.
  mw->process_input_line("flee", 1, TESK_LINE_TYPED);
  ASSERT_TRUE(await("You run away from the goblin!")) << shown_text(mw);
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, mw->GetId());
  close.SetEventObject(mw);
  close.SetCanVeto(true);
  mw->GetEventHandler()->ProcessEvent(close);
  ASSERT_TRUE(await("You can quit safely here")) << shown_text(mw);
  EXPECT_TRUE(saw("client: quit -check\n")) << world.seen;
  EXPECT_TRUE(mw->is_connected());
  EXPECT_EQ(TESK_LOGIN_PLAYING, mw->current_login_state());
  EXPECT_TRUE(mw->context().wings.dialogs.dialog(TESK_DIALOG_PGM_EXIT)->IsShown());
  EXPECT_EQ(0, mw->ticks.shutdown_countdown);
  // The session goes on: the next command is answered.
  mw->process_input_line("time", 1, TESK_LINE_TYPED);
  ASSERT_TRUE(await("in Brenmoor.")) << shown_text(mw);
  EXPECT_TRUE(mw->is_connected());
  EXPECT_FALSE(saw("closed _orvex")) << world.seen;

  tesk_client_debug_logfile_close();
  std::string log_text = read_all(log);
  // The reports of the stream parser, the tag table and the tags' panes.
  for (const char *complaint :
       {"socket_process_rx_text", "process_tagged_data", "display_socket_data", "walkfail", "parse_update_line",
        "update_sky_display", "create_window", "setup_button", "parse_colorflash", "clear_divert_channel",
        "Sorry, no popup"})
    EXPECT_EQ(log_text.find(complaint), std::string::npos) << complaint << " in:\n" << log_text;

  fflush(stderr);
  std::string stderr_text = read_all(errors);
  EXPECT_FALSE(has_sound_library_lines(stderr_text)) << stderr_text;
  world.stop();
  mw_test::destroy_window(mw);
}
