// End to end under Xvfb against testworld on 127.0.0.1. The test runs
// testworld with a scenario (coloured text, the bell, tags, a password
// prompt with the telnet echo codes) and starts this same program again as
// the client: a real main window with its input line, logged in over TLS,
// typed into through real X key events. The parent then reads what the
// server received. The client saves a screenshot of the coloured game text
// for a person to look at and ends with "//quit", which must exit with 0.
#include <gtest/gtest.h>

#include "app_process_support.h"
#include "e2e_test_support.h"
#include "bitmap_font.h"
#include "color_theme.h"
#include "input_line.h"
#include "input_window.h"
#include "main_display.h"
#include "mw.h"
#include "panes.h"
#include "mw_test_support.h"
#include "pane_status.h"
#include "net_settings.h"
#include "process_values.h"
#include "embedded_images.h"
#include "ov_config.h"
#include <wx/dcscreen.h>
#include "status_bar.h"
#include "status_display.h"
#include "remote_server.h"
#include "session_test_support.h"
#include "ssl_startup.h"
#include "tag_dispatch.h"
#include "textctrl.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class e2e_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(e2e_test_app);

namespace {

const char *scenario_text =
    "line \\e[1m\\e[36mWelcome to the stream test.\\e[0m\n"
    "line \\e[31mRed dragon\\e[0m, \\e[1m\\e[32mgreen grass\\e[0m, \\e[1m\\e[34mblue sky\\e[0m, "
    "\\e[33myellow sun\\e[0m;;\\e[35m purple\\e[0m\n"
    "send \\a\n"
    "tag hp 95 100 40 50 80 90\n"
    "tag skystate 110 1 1150 7:10 pm\n"
    "tag xpp 750 400 120\n"
    "tag enemyhp 60 a large rat\n"
    "tag icons 10100\n"
    "send hidden;sareaname;Testing Hall;eareaname;text\\n\n"
    "tag login Tester\n"
    "line Type look.\n"
    "wait look*\n"
    "line \\e[33mYou see a brass lamp.\\e[0m\n"
    "send Password: \\xff\\xfe\\x01\n"
    "wait hunter2\n"
    "send \\xff\\xfd\\x01\n"
    "line \\e[36mPassword accepted.\\e[0m\n"
    "wait after*\n"
    "line All done.\n";

using app_process::binary_dir;
using namespace e2e;

} // namespace

TEST(StreamEndToEnd, TypedLinesPasswordsAndQuitAgainstTestworld)
{
  if (getenv("VANDREL_E2E_CLIENT"))
    GTEST_SKIP() << "the client half runs in the child";
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  session_test::temp_dir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string scenario = dir.path + "/stream.scenario", ca = dir.path + "/ca.pem";
  ASSERT_TRUE(session_test::write_file(scenario, scenario_text));

  process world;
  int port = start_world(&world, scenario, ca);
  ASSERT_GT(port, 0) << world.seen;

  std::string artifacts = getenv("VANDREL_ARTIFACT_DIR") ? getenv("VANDREL_ARTIFACT_DIR")
                                                          : binary_dir() + "/test-artifacts";
  mkdir(artifacts.c_str(), 0755);
  process x;
  std::string display = start_private_x(&x);
  if (display.empty())
    display = getenv("DISPLAY");
  process client;
  ASSERT_TRUE(start(&client, {self_path(), "--gtest_filter=StreamEndToEnd.ClientHalf"},
                    {"DISPLAY=" + display, "VANDREL_E2E_CLIENT=1", "VANDREL_E2E_PORT=" + std::to_string(port), "VANDREL_E2E_CA=" + ca,
                     "VANDREL_E2E_ARTIFACTS=" + artifacts, "HOME=" + dir.path}));
  int status = client.wait_exit(240);
  world.read_some();
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "client status " << status << "\nclient output:\n" << client.seen << "\nworld:\n" << world.seen;
  // What the server received: the typed command and the password, in order.
  EXPECT_NE(world.seen.find("login _orvex"), std::string::npos) << world.seen;
  size_t look = world.seen.find("client: look");
  size_t password = world.seen.find("client: hunter2");
  size_t after = world.seen.find("client: after the password");
  EXPECT_NE(look, std::string::npos) << world.seen;
  EXPECT_NE(password, std::string::npos) << world.seen;
  EXPECT_NE(after, std::string::npos) << world.seen;
  EXPECT_LT(look, password);
  EXPECT_LT(password, after);
  // "//quit" is the client's own: it never reaches the server.
  EXPECT_EQ(world.seen.find("//quit"), std::string::npos);
  struct stat st;
  EXPECT_EQ(stat((artifacts + "/stream_e2e_game_text.png").c_str(), &st), 0);
  EXPECT_EQ(stat((artifacts + "/stream_e2e_status_panes.png").c_str(), &st), 0);
}

namespace {

void type_line(wxGUIEventLoop &loop, tesk_mw *mw, const char *text)
{
  wxUIActionSimulator sim;
  sim.Text(text);
  sim.Char(WXK_RETURN);
  run_until(loop, mw, [] { return false; }, 0.5);
}

} // namespace

TEST(StreamEndToEnd, ClientHalf)
{
  if (!getenv("VANDREL_E2E_CLIENT"))
    GTEST_SKIP() << "runs as the child of TypedLinesPasswordsAndQuitAgainstTestworld";
  ASSERT_TRUE(point_client_at(atoi(getenv("VANDREL_E2E_PORT")), getenv("VANDREL_E2E_CA")));
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  // The themes and the main font, as the application makes them at start-up.
  create_color_themes();
  main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                        wxEmptyString, wxFONTENCODING_DEFAULT);
  large_button_font = new tesk_bitmap_font(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                           wxEmptyString, wxFONTENCODING_DEFAULT);
  load_embedded_images();
  // A character's default options: status bar, sky and vital bars on.
  OvConfig::instance()->setup_default_config(nullptr);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = new tesk_mw("Vandrel", wxPoint(0, 0), wxSize(984, 728));
  tesk_input_window *input = mw->context().panes.input.window();
  ASSERT_NE(input, nullptr) << "the main window makes its input line";
  mw->Show();
  mw->layout_panes();
  mw->Raise();
  wxSize client = input->GetClientSize();
  run_until(loop, mw, [] { return false; }, 1.0);
  input->SetFocus();
  // Click into the input line so that it has the X focus too.
  wxUIActionSimulator sim;
  wxPoint centre = input->GetScreenPosition() + wxPoint(client.GetWidth() / 2, client.GetHeight() / 2);
  sim.MouseMove(centre);
  sim.MouseClick();
  run_until(loop, mw, [] { return false; }, 0.5);

  // Connect and log in; the scenario's login tag makes the player logged in.
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("Type look.") != std::string::npos; }, 60))
      << shown_text(mw);
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_PLAYING);
  EXPECT_EQ(mw->GetTitle(), "Vandrel - Player Tester");
  EXPECT_EQ(tesk_mw_tag_values().hp, 95);
  // The status panes got the scenario's sky, vitals, experience, enemy and icons.
  EXPECT_STREQ(mw->context().panes.status.bar()->time_text.text(), "7:10 pm");
  EXPECT_EQ(mw->context().panes.status.bar()->sky->state.minute, 1150);
  EXPECT_EQ(mw->context().panes.status.vitals()->values.exp[0], 750);
  EXPECT_STREQ(mw->context().panes.status.vitals()->values.enemy_name.text(), "a large rat");
  EXPECT_EQ(mw->context().panes.status.bar()->icon_flags[2], 1);
  std::string shown = shown_text(mw);
  EXPECT_NE(shown.find("Red dragon, green grass, blue sky, yellow sun; purple"), std::string::npos) << shown;
  EXPECT_NE(shown.find("hiddentext"), std::string::npos) << "the tagged block is cut out: " << shown;
  EXPECT_EQ(shown.find("Testing Hall"), std::string::npos);
  EXPECT_EQ(shown.find(";s"), std::string::npos);

  // A typed line is echoed and sent.
  input->line_edit->SetFocus();
  type_line(loop, mw, "look");
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("brass lamp") != std::string::npos; }, 30))
      << "typed text did not reach the server\n" << shown_text(mw);
  EXPECT_NE(shown_text(mw).find(">look<"), std::string::npos) << shown_text(mw);
  EXPECT_EQ(input->line_edit->keys.history[2][2], "look");

  // Screenshot of the coloured game text.
  run_until(loop, mw, [] { return false; }, 0.5);
  {
    wxClientDC dc(mw_test::main_display(mw));
    wxSize size = mw_test::main_display(mw)->GetClientSize();
    wxBitmap shot(size.GetWidth(), size.GetHeight());
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &dc, 0, 0);
    memory.SelectObject(wxNullBitmap);
    std::string path = std::string(getenv("VANDREL_E2E_ARTIFACTS")) + "/stream_e2e_game_text.png";
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
  }
  // Screenshot of the vital bars, the input line and the status bar below them.
  {
    wxScreenDC dc;
    wxSize size = mw->GetClientSize();
    int top = mw->context().panes.status.vitals()->GetPosition().y;
    wxPoint origin = mw->ClientToScreen(wxPoint(0, top));
    wxBitmap shot(size.GetWidth(), size.GetHeight() - top);
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight() - top, &dc, origin.x, origin.y);
    memory.SelectObject(wxNullBitmap);
    std::string path = std::string(getenv("VANDREL_E2E_ARTIFACTS")) + "/stream_e2e_status_panes.png";
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
  }

  // The password prompt hides the line; the password is neither echoed nor stored.
  ASSERT_TRUE(run_until(loop, mw, [&] { return !input->line_edit->echo_allowed(); }, 30)) << shown_text(mw);
  type_line(loop, mw, "hunter2");
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("Password accepted.") != std::string::npos; }, 30))
      << shown_text(mw);
  EXPECT_EQ(input->line_edit->echo_allowed(), 1) << "shown again";
  EXPECT_EQ(shown_text(mw).find("hunter2"), std::string::npos) << shown_text(mw);
  for (int b = 0; b < TESK_HISTORY_BANKS; b++)
    for (int s = 0; s < TESK_HISTORY_SLOTS; s++)
      EXPECT_EQ(input->line_edit->keys.history[b][s].find("hunter2"), std::string::npos);
  type_line(loop, mw, "after the password");
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("All done.") != std::string::npos; }, 30))
      << shown_text(mw);

  if (::testing::Test::HasFailure())
    return;
  // "//quit" ends the process with 0 through the shutdown countdown.
  fflush(nullptr);
  type_line(loop, mw, "//quit");
  run_until(loop, mw, [] { return false; }, 10);
  ADD_FAILURE() << "still running after //quit";
}
