// The File menu's confirmation dialogs against a live session: a real main
// window on an X server of its own, logged in to testworld on 127.0.0.1.
// Exit while logged in asks the server "quit -check" and shows the log-off
// warning, whose Cancel sends nothing more; "Save and Quit" shows its
// dialog; "Disconnect" shows the disconnect warning, whose Logoff sends the
// log-off lines (only the last echoed) and leaves the client running until
// the server closes. The save-and-quit dialog, still open after the server
// has gone, then ends the client through the offline quit word.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "confirm_dialogs.h"
#include "e2e_test_support.h"
#include "menu_ids.h"
#include "ov_config.h"

class dialogs_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(dialogs_e2e_app);

namespace {

using namespace e2e;

const char *scenario =
    "tag login Tester\n"
    "line Logged in.\n"
    "wait quit -check\n"
    "line The server was asked.\n";

// The lines the client sent after the one given, pings left out.
std::vector<std::string> client_lines_after(const std::string &seen, const std::string &after)
{
  std::vector<std::string> lines;
  size_t at = seen.find("client: " + after + "\n");
  if (at == std::string::npos)
    return lines;
  at = seen.find('\n', at) + 1;
  for (size_t end; (end = seen.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = seen.substr(at, end - at);
    if (line.compare(0, 8, "client: ") == 0 && line != "client: ovping")
      lines.push_back(line.substr(8));
  }
  return lines;
}

void menu(tesk_mw *mw, int id)
{
  wxCommandEvent event(wxEVT_MENU, id);
  mw->GetEventHandler()->ProcessEvent(event);
}

// Clicks the dialog's button with that id.
void press(wxDialog *dialog, int id)
{
  wxWindow *button = dialog->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST(DialogsEndToEnd, ExitSaveAndDisconnectAskWhileLoggedIn)
{
  if (!on_private_x()) {
    run_on_private_x();
    return;
  }
  world_run run;
  ASSERT_TRUE(run.start("dialogs", scenario)) << run.world.seen;
  make_start_up_looks();
  OvConfig::instance()->setup_default_config(nullptr);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = new tesk_mw("Vandrel", wxPoint(0, 0), wxSize(984, 728));
  mw->Show();
  mw->layout_panes();
  auto shows = [&](const char *text) { return shown_text(mw).find(text) != std::string::npos; };
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows("Logged in."); }, 60))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
  ASSERT_EQ(TESK_LOGIN_PLAYING, mw->current_login_state());
  wxDialog *exit_warning = mw->context().wings.dialogs.dialog(TESK_DIALOG_PGM_EXIT);
  wxDialog *save_quit = mw->context().wings.dialogs.dialog(TESK_DIALOG_SAVE_QUIT);
  wxDialog *disconnect = mw->context().wings.dialogs.dialog(TESK_DIALOG_DISCONNECT);

  // Exit asks the server first, then the player.
  menu(mw, MENU_PROGRAM_EXIT);
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows("The server was asked."); }, 30))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
  EXPECT_TRUE(exit_warning->IsShown());
  EXPECT_EQ("Logoff Warning", exit_warning->GetTitle());
  EXPECT_EQ(0, mw->ticks.shutdown_countdown);
  press(exit_warning, wxID_CANCEL);
  EXPECT_FALSE(exit_warning->IsShown());

  // Save and Quit asks too; its dialog stays open for the end.
  menu(mw, MENU_SAVE_AND_QUIT);
  EXPECT_TRUE(save_quit->IsShown());
  EXPECT_EQ("Save and Leave Vandrel?", save_quit->GetTitle());

  // Disconnect warns; its Logoff sends the log-off lines, the last echoed,
  // and the client stays when the server closes the connection.
  menu(mw, MENU_DISCONNECT);
  EXPECT_TRUE(disconnect->IsShown());
  EXPECT_EQ("Disconnect Warning", disconnect->GetTitle());
  press(disconnect, wxID_OK);
  EXPECT_FALSE(disconnect->IsShown());
  ASSERT_TRUE(run_until(loop, mw, [&] { return !mw->is_connected(); }, 30))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
  run.world.read_some();
  // Nothing between the check and the log-off lines: Cancel and the open
  // dialog sent nothing. testworld ends the session at the first "quit".
  std::vector<std::string> sent = client_lines_after(run.world.seen, "quit -check");
  ASSERT_GE(sent.size(), 3u) << run.world.seen;
  EXPECT_EQ((std::vector<std::string>{"", "recall", "quit"}), std::vector<std::string>(sent.begin(), sent.begin() + 3))
      << run.world.seen;
  EXPECT_NE(shown_text(mw).find(">quit<"), std::string::npos) << shown_text(mw);
  EXPECT_EQ(shown_text(mw).find(">recall<"), std::string::npos) << shown_text(mw);
  EXPECT_EQ(0, mw->ticks.shutdown_countdown) << "a log-off never ends the client by itself";
  EXPECT_TRUE(save_quit->IsShown());

  // Offline, Save and Quit's lines meet the offline quit word: the client
  // counts down and ends with 0.
  press(save_quit, wxID_OK);
  EXPECT_GT(mw->ticks.shutdown_countdown, 0);
  if (::testing::Test::HasFailure())
    return;
  // The process ends in the countdown without running destructors.
  run.finish();
  fflush(nullptr);
  run_until(loop, mw, [] { return false; }, 20);
  ADD_FAILURE() << "still running after Save and Quit offline";
}
