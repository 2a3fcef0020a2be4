// The control table by abbreviation, the offline words, the debug level
// and debug file commands with real files in a private directory, and the
// primary selection round trip.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "client_debug_log.h"
#include "control_commands.h"
#include "process_values.h"
#include "session_test_support.h"

#include <wx/app.h>
#include <wx/clipbrd.h>

#include <sys/stat.h>

#include <string>

class control_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(control_test_app);

namespace {

struct collect : tesk_reply_printer {
  std::string text;
  void print(const char *t) override { text += t; }
};

} // namespace

TEST(ControlCommands, TableByAbbreviation)
{
  struct lookup_case {
    const char *line;
    int login_state;
    int id;
  };
  const lookup_case cases[] = {
      {"//c", 0, TESK_CC_COMMANDS},        {"//cl", 0, TESK_CC_CLEAR},          {"//ch", 0, TESK_CC_CHANCLEAR},
      {"//cc", 0, TESK_CC_CCLEAR},         {"//e", 0, TESK_CC_ECHO},            {"//exit", 0, TESK_CC_EXIT},
      {"//h", 0, TESK_CC_HELP},            {"//hi", 0, TESK_CC_HISTORY},        {"//q", 0, TESK_CC_NONE},
      {"//qui", 0, TESK_CC_NONE},          {"//ex", 0, TESK_CC_NONE},           {"//quit", 0, TESK_CC_QUIT},
      {"//QUIT now", 0, TESK_CC_QUIT},     {"//deb 3", 0, TESK_CC_DEBUGLEVEL},  {"//debug", 0, TESK_CC_DEBUGLEVEL},
      {"//debugf x", 0, TESK_CC_DEBUGFILENAME}, {"//debugfile x", 0, TESK_CC_DEBUGFILENAME},
      {"//debugfill", 0, TESK_CC_DEBUGFILL}, {"//debugfil", 0, TESK_CC_DEBUGFILENAME},
      {"//v", 0, TESK_CC_VERSION},         {"//b", 0, TESK_CC_BREAK},           {"//dis", 0, TESK_CC_NONE},
      {"//disc", 0, TESK_CC_DISCONNECT},   {"//icons a", 0, TESK_CC_ICONS},     {"//icon", 0, TESK_CC_NONE},
      {"//soundtest x", 0, TESK_CC_SOUNDTEST}, {"//colorflash", 0, TESK_CC_COLORFLASH},
      {"ovping", 0, TESK_CC_NONE},         {"ovping", 2, TESK_CC_OVPING},       {"//p", 0, TESK_CC_NONE},
      {"//p", 2, TESK_CC_PING},            {"//ping", 1, TESK_CC_NONE},         {"/c", 0, TESK_CC_NONE},
      {"//", 0, TESK_CC_NONE},             {"", 0, TESK_CC_NONE},               {"look", 2, TESK_CC_NONE},
      {"//commandsx", 0, TESK_CC_NONE},
  };
  for (const lookup_case &c : cases)
    EXPECT_EQ(tesk_control_lookup(c.line, c.login_state), c.id) << c.line << " (login " << c.login_state << ")";
}

TEST(ControlCommands, RestOfTheLine)
{
  EXPECT_EQ(tesk_control_rest("//echo"), nullptr);
  EXPECT_EQ(tesk_control_rest("//echo   "), nullptr);
  EXPECT_STREQ(tesk_control_rest("//echo hello  there"), "hello  there");
}

TEST(ControlCommands, OfflineWords)
{
  struct offline_case {
    const char *line;
    int kind, port;
  };
  const offline_case cases[] = {
      {"c 4000", TESK_OFFLINE_CONNECT, 4000}, {"connect", TESK_OFFLINE_CONNECT, 0},
      {"CONN 12", TESK_OFFLINE_CONNECT, 12},  {"re", TESK_OFFLINE_CONNECT, 0},
      {"r", TESK_OFFLINE_NONE, 0},            {"st", TESK_OFFLINE_CONNECT, 0},
      {"s", TESK_OFFLINE_NONE, 0},            {"logi", TESK_OFFLINE_CONNECT, 0},
      {"log", TESK_OFFLINE_NONE, 0},          {"qu", TESK_OFFLINE_NONE, 0},
      {"qui", TESK_OFFLINE_QUIT, 0},          {"quit", TESK_OFFLINE_QUIT, 0},
      {"ex", TESK_OFFLINE_QUIT, 0},           {"e", TESK_OFFLINE_NONE, 0},
      {"look", TESK_OFFLINE_NONE, 0},         {"connected", TESK_OFFLINE_NONE, 0},
      {"c notaport", TESK_OFFLINE_CONNECT, 0},
  };
  for (const offline_case &c : cases) {
    int port = -1;
    EXPECT_EQ(tesk_offline_word(c.line, &port), c.kind) << c.line;
    EXPECT_EQ(port, c.port) << c.line;
  }
}

TEST(ControlCommands, DebugLevel)
{
  debug_level_guard level(1);
  collect out;
  tesk_set_debug_level("7", out);
  EXPECT_EQ(tesk_debug_level.load(), 7);
  EXPECT_EQ(out.text, "\nDebug level changed from 1 to 7.\n\n");
  out.text.clear();
  tesk_set_debug_level("words", out);
  EXPECT_EQ(tesk_debug_level.load(), 0);
  out.text.clear();
  tesk_set_debug_level(nullptr, out);
  EXPECT_NE(out.text.find("The current debug level is:     0\n"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("To change the debug level, you must give a number between 0 and 3.\n"),
            std::string::npos);
}

TEST(ControlCommands, DebugFilenameMovesTheLogAndFallsBack)
{
  session_test::temp_dir dir;
  std::string first = dir.path + "/first.txt", second = dir.path + "/second.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(first.c_str());
  tesk_client_try_open_debug_logfile();
  ASSERT_TRUE(tesk_client_debug_logfile_is_open());

  collect out;
  EXPECT_EQ(tesk_set_debug_filename(second.c_str(), out), 1);
  EXPECT_EQ(out.text, "\nDebug logfile changed.\n\n");
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), second.c_str());
  tesk_client_debug_printf("to the second\n");

  // A name that cannot be opened: back to the old log.
  out.text.clear();
  std::string bad = dir.path + "/no/such/dir/log.txt";
  EXPECT_EQ(tesk_set_debug_filename(bad.c_str(), out), 0);
  EXPECT_EQ(out.text, "\nUnable to open new logfile, old logfile not changed.\n\n");
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), second.c_str());
  tesk_client_debug_printf("still the second\n");
  tesk_client_debug_logfile_close();
  std::string text = session_test::read_file(second);
  EXPECT_NE(text.find("to the second"), std::string::npos);
  EXPECT_NE(text.find("still the second"), std::string::npos);

  out.text.clear();
  EXPECT_EQ(tesk_set_debug_filename(nullptr, out), 0);
  EXPECT_NE(out.text.find("You must give a filename to change the debug file.\n"), std::string::npos);
}

TEST(ControlCommands, DebugFilenameWhenTheOldOneIsGoneToo)
{
  session_test::temp_dir dir;
  std::string sub = dir.path + "/sub", old_log = sub + "/old.txt";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(old_log.c_str());
  tesk_client_try_open_debug_logfile();
  ASSERT_TRUE(tesk_client_debug_logfile_is_open());
  // The old log's directory disappears while the log is open.
  (void)system(("rm -rf '" + sub + "'").c_str());
  collect out;
  EXPECT_EQ(tesk_set_debug_filename((dir.path + "/none/x.txt").c_str(), out), 0);
  EXPECT_EQ(out.text,
            "\nUnable to open new logfile, and could not re-open old logfile.  No logfile currently set.\n\n");
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
}

TEST(ControlCommands, PrimarySelectionRoundTrip)
{
  set_clipboard_data(wxString::FromUTF8("north then caf\xc3\xa9"));
  wxString back = get_clipboard_data();
  // Text entering the client is transliterated to ASCII.
  EXPECT_EQ(std::string(back.mb_str(wxConvISO8859_1)), "north then cafe");
  // The clipboard is closed on every path: it can be opened again.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->Close();
}
