// The input-line processor: the classifier (control commands, sending,
// offline words, lines from server content), the local echo sequence, and
// on a real main window the echo, hidden input, dropped offline lines and
// a few control commands' replies.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "client_debug_log.h"
#include "control_commands.h"
#include "mw_control_table.h"
#include "input_line.h"
#include "input_window.h"
#include "main_display.h"
#include "mw.h"
#include "panes.h"
#include "mw_test_support.h"
#include "process_values.h"
#include "remote_server.h"
#include "session_test_support.h"
#include "textctrl.h"

#include <wx/app.h>

#include <string>

// A GUI application object whose OnInit only returns true; starting the GUI library with it lets
// the window tests below make real frames.
class input_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(input_test_app);

TEST(InputLine, Classifier)
{
  // The inputs are login state, connection flag and origin; the rest is the expected result: the
  // action kind, the control command's word or null, and the port, which is 0 except for a
  // connect.
  struct classify_case {
    const char *line;
    int login_state, connected, origin;
    int kind;
    const char *control;  // the command's word
    int port;
  };
  // For example, "c 4000" offline is a connect to port 4000, but while logged in and connected it
  // is plain game text; "c 70000" offline is a bad port. "qui" quits offline while "qu" and
  // "//qui" are dropped, and an empty line is dropped offline but sent when connected.
  const classify_case cases[] = {
      {"look", 2, 1, TESK_LINE_TYPED, TESK_LINE_SEND, nullptr, 0},
      {"//q", 2, 1, TESK_LINE_TYPED, TESK_LINE_SEND, nullptr, 0},
      {"//qui", 0, 0, TESK_LINE_TYPED, TESK_LINE_DROP, nullptr, 0},
      {"//quit", 0, 0, TESK_LINE_TYPED, TESK_LINE_CONTROL, "//quit", 0},
      // A server's command is game text: sent while connected, never a control command.
      {"//clear", 2, 1, TESK_LINE_SERVER, TESK_LINE_SEND, nullptr, 0},
      {"//clear", 2, 0, TESK_LINE_SERVER, TESK_LINE_DROP, nullptr, 0},
      {"quit", 0, 0, TESK_LINE_SERVER, TESK_LINE_DROP, nullptr, 0},
      {"ovping", 2, 1, TESK_LINE_TYPED, TESK_LINE_CONTROL, "ovping", 0},
      {"ovping", 1, 1, TESK_LINE_TYPED, TESK_LINE_SEND, nullptr, 0},
      {"c 4000", 0, 0, TESK_LINE_TYPED, TESK_LINE_CONNECT, nullptr, 4000},
      {"c 4000", 2, 1, TESK_LINE_TYPED, TESK_LINE_SEND, nullptr, 0},
      {"c 70000", 0, 0, TESK_LINE_TYPED, TESK_LINE_BAD_PORT, nullptr, 0},
      {"c 70000", 2, 1, TESK_LINE_TYPED, TESK_LINE_SEND, nullptr, 0},
      {"qu", 0, 0, TESK_LINE_TYPED, TESK_LINE_DROP, nullptr, 0},
      {"qui", 0, 0, TESK_LINE_TYPED, TESK_LINE_QUIT, nullptr, 0},
      {"ex", 0, 0, TESK_LINE_CLIENT, TESK_LINE_QUIT, nullptr, 0},
      {"", 0, 0, TESK_LINE_TYPED, TESK_LINE_DROP, nullptr, 0},
      {"", 2, 1, TESK_LINE_TYPED, TESK_LINE_SEND, nullptr, 0},
      {"//debugfilename /tmp/x", 2, 1, TESK_LINE_TYPED, TESK_LINE_CONTROL, "//debugfilename", 0},
      {"//debugfilename /tmp/x", 2, 1, TESK_LINE_CLIENT, TESK_LINE_CONTROL, "//debugfilename", 0},
      {"//debugf /tmp/x", 2, 1, TESK_LINE_SERVER, TESK_LINE_SEND, nullptr, 0},
      {"//debugfill", 2, 1, TESK_LINE_SERVER, TESK_LINE_SEND, nullptr, 0},
  };
  for (const classify_case &c : cases) {
    tesk_line_action a = tesk_classify_input_line(c.line, c.login_state, c.connected, c.origin);
    EXPECT_EQ(a.kind, c.kind) << c.line << " origin " << c.origin;
    // EXPECT_STREQ counts two null pointers as equal, so a case with no control command passes
    // only when the classifier also returns none.
    EXPECT_STREQ(a.control ? a.control->word : nullptr, c.control) << c.line;
    EXPECT_EQ(a.port, c.port) << c.line;
  }
}

namespace {

// Each writer call is recorded as a token: [R] for a colour reset, [first,second] for a colour
// pair, [F] for a refresh, and printed text as it is. The whole echo can then be compared as one
// string.
struct recording_echo : tesk_echo_writer {
  std::string log;
  void reset_colors() override { log += "[R]"; }
  void set_colors(int first, int second) override
  {
    char t[32];
    // The colours are written in hex, so a second colour of 0x33 reads as "[1,33]".
    snprintf(t, sizeof t, "[%x,%x]", first, second);
    log += t;
  }
  void print(const char *text) override { log += text; }
  void refresh() override { log += "[F]"; }
};

} // namespace

TEST(InputLine, EchoSequence)
{
  // With a separator, the echo ends with a line of 73 dashes.
  const std::string dashes(73, '-');
  struct echo_case {
    const char *line;
    int separator;
    std::string out;
  };
  // With a separator there is an extra newline before the '>' prompt, and colours [1,37] and a
  // newline follow the closing '<' ahead of the dashes. Without one, '<' is followed straight by
  // the reset. An empty line still gets its '>' and '<'.
  const echo_case cases[] = {
      {"look", 1, "[R]\n\n[1,33]>[R]look[1,33]<[1,37]\n" + dashes + "[R][F]"},
      {"look", 0, "[R]\n[1,33]>[R]look[1,33]<[R][F]"},
      {"", 1, "[R]\n[1,33]>[R][1,33]<[R][F]"},
  };
  for (const echo_case &c : cases) {
    recording_echo out;
    tesk_write_echo(out, c.line, c.separator);
    EXPECT_EQ(out.log, c.out) << c.line << " separator " << c.separator;
  }
  // The echo is wanted only when the first two flags are set and the third, the hidden-input flag,
  // is clear.
  EXPECT_EQ(tesk_echo_wanted(1, 1, 0), 1);
  EXPECT_EQ(tesk_echo_wanted(1, 1, 1), 0) << "never while the input is hidden";
  EXPECT_EQ(tesk_echo_wanted(1, 0, 0), 0);
  EXPECT_EQ(tesk_echo_wanted(0, 1, 0), 0);
}

namespace {

class InputLineWindow : public ::testing::Test {
 protected:
  // Holds the debug level at 0, which is the "from 0" that the //deb reply below reports.
  debug_level_guard level{0};
  tesk_mw *mw = nullptr;
  void SetUp() override
  {
    // Each test gets its own real main window, made here and destroyed in TearDown, so no display
    // text carries over between tests.
    mw = mw_test::make_window(true);
  }
  void TearDown() override { mw_test::destroy_window(mw); }
  std::string display_text()
  {
    // Flushes the pending partial line first, so text not yet ended by a newline is part of what
    // is searched.
    mw_test::main_display(mw)->flush_partial_line();
    return mw_test::display_lines(mw);
  }
};

} // namespace

TEST_F(InputLineWindow, EchoIsShownUnlessHidden)
{
  mw->process_input_line("look around", 1, TESK_LINE_TYPED);
  EXPECT_NE(display_text().find(">look around<"), std::string::npos) << display_text();
  EXPECT_NE(display_text().find(std::string(73, '-')), std::string::npos);
  mw_test::main_display(mw)->clear();
  // While the input is hidden, the typed line must not reach the display at all.
  mw->context().panes.input.window()->line_edit->begin_hidden_input();
  mw->process_input_line("hunter2", 1, TESK_LINE_TYPED);
  EXPECT_EQ(display_text().find("hunter2"), std::string::npos) << display_text();
  mw->context().panes.input.window()->line_edit->end_hidden_input();
  // A client-origin line with no separator is not echoed.
  mw->process_input_line("quiet", 0, TESK_LINE_CLIENT);
  EXPECT_EQ(display_text().find("quiet"), std::string::npos);
}

TEST_F(InputLineWindow, OfflineLinesAreDroppedOrRunTheOfflineWords)
{
  // The window starts offline, so a typed game command is dropped: the session stays unused and
  // nothing is printed.
  ASSERT_FALSE(mw->is_connected());
  mw->process_input_line("look", 0, TESK_LINE_TYPED);
  EXPECT_EQ(mw->session->used, 0);
  EXPECT_EQ(display_text().find("look"), std::string::npos) << "nothing is printed";
  mw->process_input_line("qui", 0, TESK_LINE_TYPED);
  EXPECT_EQ(mw->ticks.shutdown_countdown, 10);
  // The countdown is reset after each check, so the next check sees only what "//quit" sets.
  mw->ticks.shutdown_countdown = 0;
  mw->process_input_line("//quit", 0, TESK_LINE_TYPED);
  EXPECT_EQ(mw->ticks.shutdown_countdown, 10);
  mw->ticks.shutdown_countdown = 0;
}

TEST_F(InputLineWindow, ControlCommandReplies)
{
  mw->process_input_line("//echo hello there", 0, TESK_LINE_TYPED);
  EXPECT_NE(display_text().find("hello there"), std::string::npos);
  mw->process_input_line("//c", 0, TESK_LINE_TYPED);
  EXPECT_NE(display_text().find("Orvex Control Commands"), std::string::npos);
  EXPECT_NE(display_text().find("connect <port>           - connect on a specified port"), std::string::npos);
  // //clear empties the display, so the command list printed just before is gone.
  mw->process_input_line("//clear", 0, TESK_LINE_TYPED);
  EXPECT_EQ(display_text().find("Orvex"), std::string::npos) << display_text();
  // With no arguments, //colorflash replies with its usage line.
  mw->process_input_line("//colorflash", 0, TESK_LINE_TYPED);
  EXPECT_NE(display_text().find("//colorflash <startcolor> <endcolor> <duration> [<color> <duration>] ..."),
            std::string::npos);
  mw->process_input_line("//deb 2", 0, TESK_LINE_TYPED);
  EXPECT_EQ(tesk_debug_level.load(), 2);
  EXPECT_NE(display_text().find("Debug level changed from 0 to 2."), std::string::npos);
}

TEST_F(InputLineWindow, ServerContentCannotMoveTheDebugLog)
{
  session_test::temp_dir dir;
  std::string log = dir.path + "/log.txt", target = dir.path + "/chosen.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(log.c_str());
  tesk_client_try_open_debug_logfile();
  std::string line = "//debugfilename " + target;
  // A server line, and a line with the default origin, leave the log's name alone; only the typed
  // line moves it to the target.
  mw->process_input_line(line.c_str(), 0, TESK_LINE_SERVER);
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), log.c_str());
  mw->process_input_line(line.c_str(), 0);  // the default origin is the least trusted
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), log.c_str());
  mw->process_input_line(line.c_str(), 0, TESK_LINE_TYPED);
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), target.c_str());
  tesk_client_debug_logfile_close();
}

// The editor's Control keys reach the frame: Control+M runs the Control
// table's automap switch, Control+D the break, which returns the main
// display to the newest text.
TEST_F(InputLineWindow, ControlKeysReachTheFrame)
{
  tesk_context &c = mw->context();
  tesk_line_keys &keys = c.panes.input.window()->line_edit->keys;
  int shown = c.settings.get_automap_display();
  keys.key_down(tesk_key_event{'M', 1, 0, 0, 0});
  EXPECT_EQ(c.settings.get_automap_display(), !shown);
  // Each press is released before the next, and two presses of Control+M bring the setting back to
  // where it started.
  keys.key_up();
  keys.key_down(tesk_key_event{'M', 1, 0, 0, 0});
  EXPECT_EQ(c.settings.get_automap_display(), shown);
  keys.key_up();
  // Locking the main pane takes it off the newest text, and Control+D must make it live again.
  c.panes.main.lock();
  ASSERT_FALSE(c.panes.main.live());
  keys.key_down(tesk_key_event{'D', 1, 0, 0, 0});
  EXPECT_TRUE(c.panes.main.live());
}

// The editor reads the window's login state: push-through leaves the sent
// line selected only while playing.
TEST_F(InputLineWindow, PushThroughFollowsTheWindowsLoginState)
{
  tesk_line_edit *edit = mw->context().panes.input.window()->line_edit;
  // The shared config's push-through is switched back off and the login state reset at the end, so
  // other tests see the defaults.
  OvConfig::instance()->set_cmd_pushthrough(1);
  const int states[] = {TESK_LOGIN_NONE, TESK_LOGIN_PLAYING, TESK_LOGIN_CREATING};
  for (int state : states) {
    mw->set_login_state(state);
    edit->set_text("look");
    edit->keys.key_down(tesk_key_event{WXK_RETURN, 0, 0, 0, 0});
    edit->keys.key_up();
    // After Return with push-through, only the playing state keeps the sent line in the editor;
    // the other states clear it.
    EXPECT_EQ(edit->text(), state == TESK_LOGIN_PLAYING ? "look" : "") << "login " << state;
  }
  OvConfig::instance()->set_cmd_pushthrough(0);
  mw->set_login_state(TESK_LOGIN_NONE);
}

TEST_F(InputLineWindow, HistoryListingNewestFirst)
{
  tesk_line_edit *edit = mw->context().panes.input.window()->line_edit;
  // History bank 1 gets two lines. The listing numbers the newest, "second", as 1 and prints the
  // line for 2 above it. Bank 0 is selected again afterwards.
  edit->select_history_bank(1);
  edit->history_store("first");
  edit->history_store("second");
  mw->process_input_line("//hi", 0, TESK_LINE_TYPED);
  std::string shown = display_text();
  size_t a = shown.find(" 2 - first"), b = shown.find(" 1 - second");
  EXPECT_NE(shown.find("Recent Command History:"), std::string::npos) << shown;
  ASSERT_NE(a, std::string::npos) << shown;
  ASSERT_NE(b, std::string::npos) << shown;
  EXPECT_LT(a, b);
  edit->select_history_bank(0);
}

// A click in the main display, its text control or its scroll bar hands the
// focus back to the input line through the display's host.
TEST_F(InputLineWindow, FocusInTheMainDisplayReturnsToTheInputLine)
{
  // The display's host must be set, since the focus is handed back through it.
  ASSERT_NE(mw_test::main_display(mw)->host, nullptr);
  wxWindow *targets[] = {mw_test::main_display(mw), mw_test::main_display(mw)->text_window, mw_test::main_display(mw)->scrollbar};
  for (wxWindow *w : targets) {
    // The flag is cleared before each event, so a 1 afterwards comes from that target's own focus
    // handling.
    mw->due.focus = 0;
    wxFocusEvent event(wxEVT_SET_FOCUS, w->GetId());
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(mw->due.focus, 1) << w->GetName();
  }
  mw->due.focus = 0;
}
