// The buttons' and the group display's wings on a real main window: the
// "dirs", "b#", "bclear", "bf#" and "group" tags reach their panels, a hint
// command from the server never runs a control command, the login and
// disconnect hooks, and where the group display lives in each layout.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "automap_window.h"
#include "client_debug_log.h"
#include "color_theme.h"
#include "direction_buttons.h"
#include "fkey_buttons.h"
#include "group_display.h"
#include "hint_buttons.h"
#include "image_button.h"
#include "main_display.h"
#include "mw.h"
#include "panes.h"
#include "mw_test_support.h"
#include "ov_config.h"
#include "pane_buttons.h"
#include "pane_group.h"
#include "pane_layout.h"
#include "session_test_support.h"
#include "tag_dispatch.h"
#include "textctrl.h"

#include <wx/app.h>

#include <string>

// An application object whose OnInit only returns true; wxIMPLEMENT_APP_NO_MAIN registers it
// without defining main, so the test runner's own main starts the tests.
class panels_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(panels_test_app);

namespace {

// Each test gets a fresh window from make_window(true) on the shared OvConfig record. The group
// display mode and the layout are saved before the window is made and put back in TearDown,
// because several tests change both on that shared record.
class PanelWings : public ::testing::Test {
 protected:
  debug_level_guard level{0};
  tesk_mw *mw = nullptr;
  // A default record is made only when none is current, so a record left by an earlier test is
  // kept. The colour themes and button theme 0 are set before make_window, so the window's buttons
  // are built with a theme in force.
  void SetUp() override
  {
    // A fresh character's record, as start-up makes one.
    if (!OvConfig::instance()->current())
      OvConfig::instance()->setup_default_config(nullptr);
    saved_group = OvConfig::instance()->get_group_status_display();
    saved_layout = OvConfig::instance()->get_current_layout();
    create_color_themes();
    switch_button_theme(0);
    mw = mw_test::make_window(true);
  }
  // The shared settings are put back while the window still exists, and the window is destroyed
  // after that.
  void TearDown() override
  {
    OvConfig::instance()->set_group_status_display(saved_group);
    OvConfig::instance()->set_current_layout(saved_layout);
    mw_test::destroy_window(mw);
  }
  int saved_group = 0, saved_layout = 0;
  // Passes the bytes to the stream wing as if they had come from the socket, so each tag goes
  // through the full parse. Paired tags are written ";s<name>;…;e<name>;" and single ones
  // ";t<name>;".
  void feed(const std::string &bytes) { mw->context().wings.stream.socket_process_rx_text(bytes.data(), (int)bytes.size()); }
  // A left press and release make up one click; ProcessPendingEvents then runs anything the click
  // queued before the test checks the result.
  void click(tesk_image_button *b)
  {
    b->mouse(TESK_MOUSE_LEFT_DOWN);
    b->mouse(TESK_MOUSE_LEFT_UP);
    wxTheApp->ProcessPendingEvents();
  }
};

// Before any tag arrives, every pane object already exists, the group display is hidden and every
// pad button is disabled.
TEST_F(PanelWings, PanesExistFromTheStart)
{
  ASSERT_NE(mw->context().panes.direction.pad(), nullptr);
  ASSERT_NE(mw->context().panes.hints.hints(), nullptr);
  ASSERT_NE(mw->context().panes.fkeys.fkeys(), nullptr);
  ASSERT_NE(mw->context().panes.group.display(), nullptr);
  EXPECT_EQ(mw->context().panes.group.display()->GetName(), "main group display");
  EXPECT_FALSE(mw->context().panes.group.display()->IsShown());
  for (tesk_command_button *b : mw->context().panes.direction.pad()->buttons)
    EXPECT_EQ(b->look.state, TESK_BUTTON_DISABLED);
  EXPECT_STREQ(mw->context().panes.direction.pad()->buttons[TESK_PAD_OUT]->label, "Out");
}

// No pad button shows until place() runs, even though the buttons exist.
TEST_F(PanelWings, PanelsAreHiddenUntilTheLayoutPlacesThem)
{
  for (tesk_command_button *b : mw->context().panes.direction.pad()->buttons)
    EXPECT_FALSE(b->IsShown());
  feed(";sb1;Look\nlook;eb1;");
  // The hint column is on for a new character, so the layout placed it when
  // the window was made: the button shows as soon as it is in use.
  EXPECT_TRUE(mw->context().panes.hints.hints()->buttons[0]->IsShown());
  // The layout is built by hand, so the positions are known. The first hint button lands 16 pixels
  // below its column's top (136 becomes 152), and the first function key lands 3 pixels in on each
  // axis (0,500 becomes 3,503).
  tesk_pane_layout places = {};
  places.direction_visible = places.hints_visible = places.fkeys_visible = 1;
  places.direction_buttons = {1, 600, 2, 97, 130};
  places.hint_buttons = {1, 600, 136, 97, 300};
  places.fkey_buttons = {1, 0, 500, 310, 46};
  mw->context().panes.direction.place(places);
  mw->context().panes.hints.place(places);
  mw->context().panes.fkeys.place(places);
  EXPECT_TRUE(mw->context().panes.direction.pad()->buttons[10]->IsShown());
  EXPECT_EQ(mw->context().panes.direction.pad()->buttons[10]->GetPosition(), wxPoint(600, 2));
  EXPECT_TRUE(mw->context().panes.hints.hints()->buttons[0]->IsShown());
  EXPECT_EQ(mw->context().panes.hints.hints()->buttons[0]->GetPosition(), wxPoint(600, 152));
  EXPECT_FALSE(mw->context().panes.hints.hints()->buttons[1]->IsShown());
  EXPECT_EQ(mw->context().panes.fkeys.fkeys()->buttons[0]->GetPosition(), wxPoint(3, 503));
  // Turning the hints off and placing again hides a button that was in use.
  places.hints_visible = 0;
  mw->context().panes.hints.place(places);
  EXPECT_FALSE(mw->context().panes.hints.hints()->buttons[0]->IsShown());
}

// The first word of a "dirs" tag is on or off, matched without regard to case. The second word
// sets the exits mask, and the pad highlights follow that mask. "Out" is highlighted together with
// the exit buttons.
TEST_F(PanelWings, DirsTagsDriveThePad)
{
  tesk_direction_buttons *pad = mw->context().panes.direction.pad();
  feed(";sdirs;on AB;edirs;");
  for (int i = 0; i < TESK_PAD_BUTTONS; i++) {
    EXPECT_EQ(pad->buttons[i]->look.state, TESK_BUTTON_UP) << i;
    EXPECT_EQ(pad->buttons[i]->highlight, i == 1 || i == TESK_PAD_OUT) << i;
  }
  EXPECT_EQ(tesk_mw_exits, 1);
  // With "off" the pad buttons are disabled, but their highlights from the last "on" stay.
  feed(";sdirs;off;edirs;");
  EXPECT_EQ(pad->buttons[1]->look.state, TESK_BUTTON_DISABLED);
  EXPECT_EQ(pad->buttons[1]->highlight, 1) << "off leaves the highlights";
  // Up and down are the ten bits' top two: I = 8 gives 256, Q = 16 gives 512.
  feed(";sdirs;ON IA;edirs;");
  EXPECT_EQ(pad->buttons[9]->highlight, 1);
  EXPECT_EQ(pad->buttons[10]->highlight, 0);
  feed(";sdirs;on QA;edirs;");
  EXPECT_EQ(pad->buttons[9]->highlight, 0);
  EXPECT_EQ(pad->buttons[10]->highlight, 1);
  // Lower-case letters count from 'A' too and the mask keeps ten bits: "ab"
  // gives 33, north and southwest.
  feed(";sdirs;on ab;edirs;");
  EXPECT_EQ(tesk_mw_exits, 33);
  for (int i = 0; i < TESK_PAD_BUTTONS; i++)
    EXPECT_EQ(pad->buttons[i]->highlight, i == 1 || i == 6 || i == TESK_PAD_OUT) << i;
  tesk_debug_level = 2;
  std::string log = session_test::debug_log_of([&] { feed(";sdirs;sideways zz;edirs;"); });
  EXPECT_NE(log.find("bad dirs string 'sideways zz'."), std::string::npos) << log;
  // The expected masks fit this rule: the first letter's offset from 'A', shifted up five bits, is
  // ORed with the second letter's offset, and the result is kept to ten bits. For "zz", 'z' is 57
  // past 'A', so 57<<5 | 57 = 1849, and 1849 & 1023 = 825.
  EXPECT_EQ(tesk_mw_exits, 825) << "the exits still apply after a bad first word";
  EXPECT_EQ(pad->buttons[10]->highlight, 1);
  log = session_test::debug_log_of([&] { feed(";sdirs;on Q;edirs;"); });
  EXPECT_NE(log.find("bad dirs string 'on Q'."), std::string::npos) << log;
  // After a rejected one-letter word the mask still holds 825, the value from the previous tag.
  EXPECT_EQ(tesk_mw_exits, 825) << "a one-letter exits word is ignored";
}

// Hint tags number their buttons from 1, so "b3" fills index 2. The label and the command are
// split at the first newline. Number 13 is out of range for both the hint and the function key
// tags, and each writes its own log line.
TEST_F(PanelWings, HintAndFunctionKeyTags)
{
  feed(";sb3;Look\nlook around;eb3;");
  tesk_command_button *b3 = mw->context().panes.hints.hints()->buttons[2];
  EXPECT_STREQ(b3->label, "Look");
  EXPECT_STREQ(b3->command, "look around");
  EXPECT_EQ(b3->look.state, TESK_BUTTON_UP);
  EXPECT_EQ(b3->origin, TESK_COMMAND_FROM_SERVER);
  // "bclear" disables the button and empties its command. The test does not check the label.
  feed(";tbclear;");
  EXPECT_EQ(b3->look.state, TESK_BUTTON_DISABLED);
  EXPECT_STREQ(b3->command, "");
  feed(";sbf4;Heal\nnot shown;ebf4;");
  EXPECT_STREQ(mw->context().panes.fkeys.fkeys()->buttons[3]->text, "Heal");
  tesk_debug_level = 2;
  std::string log = session_test::debug_log_of([&] { feed(";sb13;X\nx;eb13;;sbf13;X;ebf13;"); });
  EXPECT_NE(log.find("requested button number 13 is bogus.  Ignoring."), std::string::npos) << log;
  EXPECT_NE(log.find("Warning in tesk_fkey_manager::setup_button()"), std::string::npos) << log;
}

// A hint command from the server never runs a control command: clicked while
// offline it is dropped, and the debug log stays where it is.
TEST_F(PanelWings, ServerHintCommandNeverMovesTheDebugLog)
{
  // A hint command from the server that names a control command must not move the debug log when
  // clicked offline. Any log already open is closed first, so the test starts from its own file.
  session_test::temp_dir dir;
  std::string log = dir.path + "/log.txt", target = dir.path + "/moved.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(log.c_str());
  tesk_client_try_open_debug_logfile();
  std::string tag = ";sb1;Debug\n//debugfilename " + target + ";eb1;";
  feed(tag);
  click(mw->context().panes.hints.hints()->buttons[0]);
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), log.c_str());
  // The target file must not exist, which shows the command never reached the log code.
  EXPECT_NE(access(target.c_str(), F_OK), 0);
  tesk_client_debug_logfile_close();
}

TEST_F(PanelWings, LoginAndDisconnectHooks)
{
  // One feed carries four tags back to back. They fill the pad, hint 3, function key 1 and a
  // one-member group before the login.
  feed(";sdirs;on AB;edirs;;sb3;Look\nlook;eb3;;sbf1;Heal;ebf1;;sgroup;1 2 3 4 5 6 Bob;egroup;");
  feed(";slogin;Tester;elogin;");
  EXPECT_EQ(mw->context().panes.fkeys.fkeys()->buttons[0]->has_text, 1);
  // The disconnect disables the pad and marks function key 1 as having no text, while its text
  // stays. The hints fall back to the client's own set, with Connect first and Quit at index 11.
  // The group is emptied and hidden.
  mw->handle_disconnected("Gone.");
  for (tesk_command_button *b : mw->context().panes.direction.pad()->buttons)
    EXPECT_EQ(b->look.state, TESK_BUTTON_DISABLED);
  EXPECT_EQ(mw->context().panes.fkeys.fkeys()->buttons[0]->has_text, 0);
  EXPECT_STREQ(mw->context().panes.fkeys.fkeys()->buttons[0]->text, "Heal") << "the text stays";
  EXPECT_STREQ(mw->context().panes.hints.hints()->buttons[2]->label, "");
  EXPECT_STREQ(mw->context().panes.hints.hints()->buttons[0]->label, "Connect");
  EXPECT_STREQ(mw->context().panes.hints.hints()->buttons[0]->command, "connect");
  EXPECT_EQ(mw->context().panes.hints.hints()->buttons[0]->origin, TESK_COMMAND_FROM_CLIENT);
  EXPECT_STREQ(mw->context().panes.hints.hints()->buttons[11]->label, "Quit");
  EXPECT_EQ(mw->context().panes.group.display()->rows.count(), 0);
  EXPECT_FALSE(mw->context().panes.group.display()->IsShown());
}

// In layout 0 the group display is a child of the main display's text window. In layout 1 its
// parent is the frame itself, and its placement field follows the change.
TEST_F(PanelWings, GroupDisplayPlacesPerLayout)
{
  OvConfig *c = OvConfig::instance();
  c->set_group_status_display(1);
  c->set_current_layout(0);
  EXPECT_EQ(mw->context().panes.group.display()->GetParent(), mw_test::main_display(mw)->text_window);
  EXPECT_EQ(mw_test::main_display(mw)->group_display, mw->context().panes.group.display());
  EXPECT_EQ(mw->context().panes.group.display()->placement, TESK_GROUP_IN_DISPLAY);
  feed(";sgroup;10 20 5 10 30 40 Bob\n10 20 5 10 30 40 -Rex;egroup;");
  EXPECT_EQ(mw->context().panes.group.display()->rows.count(), 2);
  EXPECT_TRUE(mw->context().panes.group.display()->IsShown());
  // The main display's layout keeps it in the corner of its text area, in
  // the docked automap's column: at the map's top while the map is hidden
  // (not logged in), two cells in from the edges.
  mw_test::main_display(mw)->force_layout();
  wxSize text = mw_test::main_display(mw)->text_window->GetClientSize();
  ASSERT_EQ(mw_test::main_display(mw)->automap, mw->context().panes.automap.window());
  int gap = 2 * mw->context().panes.automap.window()->view->map.cell_size();
  EXPECT_EQ(mw->context().panes.group.display()->GetPosition(), wxPoint(text.x - mw->context().panes.automap.window()->client_width() - gap, gap));
  EXPECT_EQ(mw->context().panes.group.display()->GetSize().y, mw->context().panes.group.display()->get_height());
  EXPECT_TRUE(mw->context().panes.group.display()->IsShown());
  // An empty "group" tag hides the display again.
  feed(";sgroup;;egroup;");
  EXPECT_FALSE(mw->context().panes.group.display()->IsShown());

  c->set_current_layout(1);
  EXPECT_EQ(mw->context().panes.group.display()->GetParent(), (wxWindow *)mw);
  EXPECT_EQ(mw->context().panes.group.display()->placement, TESK_GROUP_IN_FRAME);
  c->set_current_layout(0);
  // With the group option off, even a tag that has members leaves the display hidden.
  c->set_group_status_display(0);
  feed(";sgroup;1 1 1 1 1 1 Solo;egroup;");
  EXPECT_FALSE(mw->context().panes.group.display()->IsShown()) << "the group option is off";
}

} // namespace
