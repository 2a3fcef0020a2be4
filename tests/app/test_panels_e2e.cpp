// The button panels and the group display end to end under Xvfb against
// testworld on 127.0.0.1: the scenario logs the player in and sends the pad's
// exits, two hint buttons, a function-key text and a group of two. Clicks on
// the hint button, the pad's north and F1 reach the server as the commands
// they carry; a hint button whose command is "//debugfilename PATH" is sent
// to the server as game text and never moves the debug log; the group display
// shows the members and is saved as a screenshot with the whole window.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <unistd.h>

#include "client_debug_log.h"
#include "direction_buttons.h"
#include "e2e_test_support.h"
#include "fkey_buttons.h"
#include "group_display.h"
#include "hint_buttons.h"
#include "image_button.h"
#include "ov_config.h"
#include "pane_buttons.h"
#include "pane_group.h"
#include "panes.h"
#include "session_test_support.h"

class panels_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(panels_e2e_app);

namespace {

using namespace e2e;

std::string scenario(const std::string &moved_log)
{
  return "tag login Tester\n"
         "tag dirs on AB\n"
         "tag b1 " + scenario_escape("Look\nlook at the lamp") + "\n"
         "tag b2 " + scenario_escape("Debug\n//debugfilename " + moved_log) + "\n"
         "tag bf1 Heal\n"
         "tag group " + scenario_escape("80 100 30 50 60 60 Tester\n40 100 10 50 0 60 -Rex") + "\n"
         "line Panels sent.\n"
         "wait look at the lamp\n"
         "line You see a lamp.\n"
         "wait //debugfilename*\n"
         "line Debug line received.\n"
         "wait north\n"
         "line You walk north.\n"
         "wait f01\n"
         "line F1 pressed.\n";
}

}  // namespace

TEST(PanelsEndToEnd, ButtonsSendTheirCommandsAndTheGroupShows)
{
  if (!on_private_x()) {
    run_on_private_x();
    return;
  }
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  world_run run;
  std::string log = run.dir.path + "/debug_log.txt", moved = run.dir.path + "/moved_log.txt";
  ASSERT_TRUE(run.start("panels", scenario(moved))) << run.world.seen;
  process &world = run.world;
  make_start_up_looks();
  // The debug log in a file of its own, so that a move would show.
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(log.c_str());
  tesk_client_try_open_debug_logfile();

  // A new character's record with the direction pad turned on; layout 2.
  OvConfig::instance()->setup_default_config(nullptr);
  OvConfig::instance()->set_direction_button_enable(1);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = new tesk_mw("Vandrel", wxPoint(0, 0), wxSize(984, 728));
  mw->Show();
  mw->layout_panes();
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("Panels sent.") != std::string::npos; }, 60))
      << shown_text(mw) << "\nworld:\n" << world.seen;
  ASSERT_TRUE(run_until(loop, mw, [&] { return mw->context().panes.group.display()->IsShown(); }, 30));

  // The tags reached their panels, and the layout shows them.
  tesk_command_button *look = mw->context().panes.hints.hints()->buttons[0], *debug = mw->context().panes.hints.hints()->buttons[1];
  EXPECT_STREQ("Look", look->label);
  EXPECT_STREQ("Debug", debug->label);
  EXPECT_TRUE(look->IsShown());
  EXPECT_TRUE(debug->IsShown());
  EXPECT_FALSE(mw->context().panes.hints.hints()->buttons[2]->IsShown()) << "unused hint buttons take no room";
  // The right column: the pad at the top right, the hint buttons below it.
  int right = mw->GetClientSize().x - 97 - 2;
  EXPECT_EQ(wxPoint(right + 49, 2), mw->context().panes.direction.pad()->buttons[9]->GetPosition());
  EXPECT_EQ(wxPoint(right, 130 + 4 + 16), look->GetPosition());
  tesk_command_button *north = mw->context().panes.direction.pad()->buttons[1];
  EXPECT_STREQ("N", north->label);
  EXPECT_TRUE(north->IsShown());
  EXPECT_EQ(TESK_BUTTON_UP, north->look.state) << "the dirs tag enabled the pad";
  EXPECT_EQ(1, north->highlight);
  EXPECT_EQ(0, mw->context().panes.direction.pad()->buttons[0]->highlight) << "no exit to the northwest";
  tesk_fkey_button *f1 = mw->context().panes.fkeys.fkeys()->buttons[0];
  EXPECT_STREQ("Heal", f1->text);
  EXPECT_EQ(1, f1->has_text);
  EXPECT_EQ(2, mw->context().panes.group.display()->rows.count());
  EXPECT_EQ(mw, mw->context().panes.group.display()->GetParent()) << "layout 2 keeps the group display in the frame's column";
  EXPECT_EQ(mw->context().panes.group.display()->get_height(), mw->context().panes.group.display()->GetClientSize().y);

  wxRect group = mw->context().panes.group.display()->GetRect();
  EXPECT_TRUE(save_picture(mw, group, "panels_e2e_group.png"));
  EXPECT_TRUE(save_picture(mw, wxRect(wxPoint(0, 0), mw->GetClientSize()), "panels_e2e_window.png"));

  // A hint button sends its command, with echo.
  left_click(look);
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("You see a lamp.") != std::string::npos; }, 30))
      << shown_text(mw) << "\nworld:\n" << world.seen;
  EXPECT_TRUE(run.saw("client: look at the lamp\n")) << world.seen;
  EXPECT_NE(shown_text(mw).find(">look at the lamp<"), std::string::npos) << shown_text(mw);

  // The server's "//debugfilename" is game text for the server; the debug
  // log stays where it is and nothing is made at the named path.
  left_click(debug);
  ASSERT_TRUE(
      run_until(loop, mw, [&] { return shown_text(mw).find("Debug line received.") != std::string::npos; }, 30))
      << shown_text(mw) << "\nworld:\n" << world.seen;
  EXPECT_TRUE(run.saw("client: //debugfilename " + moved + "\n")) << world.seen;
  EXPECT_STREQ(log.c_str(), tesk_client_get_debug_logfile_name());
  EXPECT_NE(0, access(moved.c_str(), F_OK));
  EXPECT_EQ(0, access(log.c_str(), F_OK));

  // The pad's north walks north.
  left_click(north);
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("You walk north.") != std::string::npos; }, 30))
      << shown_text(mw) << "\nworld:\n" << world.seen;
  EXPECT_TRUE(run.saw("client: north\n")) << world.seen;

  // F1 sends its key word without echo.
  left_click(f1);
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("F1 pressed.") != std::string::npos; }, 30))
      << shown_text(mw) << "\nworld:\n" << world.seen;
  EXPECT_TRUE(run.saw("client: f01\n")) << world.seen;
  EXPECT_EQ(shown_text(mw).find(">f01<"), std::string::npos) << shown_text(mw);

  tesk_client_debug_logfile_close();
  mw_test::destroy_window(mw);
}
