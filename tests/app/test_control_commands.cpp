// The control table by abbreviation, the offline words, the debug level
// and debug file commands with real files in a private directory, and the
// primary selection round trip.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "client_debug_log.h"
#include "control_commands.h"
#include "mw_control_table.h"
#include "process_values.h"
#include "session_test_support.h"

#include <wx/app.h>
#include <wx/clipbrd.h>

#include <sys/stat.h>

#include <cctype>
#include <string>

// A minimal application whose OnInit succeeds; wxIMPLEMENT_APP_NO_MAIN registers it without
// defining main, leaving main to the test runner.
class control_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(control_test_app);

namespace {

// Gathers every printed reply into one string for comparison.
struct collect : tesk_reply_printer {
  std::string text;
  void print(const char *t) override { text += t; }
};

} // namespace

// The lookups show the rules. Case and words after the command are ignored, and "//q", "//qui" and
// "//ex" are too short for their rows. "//debugfil" reaches //debugfilename while "//debugfill"
// reaches its own row, and text past the whole word, as in "//commandsx", matches nothing. ovping
// and //ping run only at login state 2.
TEST(ControlCommands, TableByAbbreviation)
{
  struct lookup_case {
    const char *line;
    int login_state;
    const char *word;  // the row that runs, or null
  };
  const lookup_case cases[] = {
      {"//c", 0, "//commands"},          {"//cl", 0, "//clear"},           {"//ch", 0, "//chanclear"},
      {"//cc", 0, "//cclear"},           {"//e", 0, "//echo"},             {"//exit", 0, "//exit"},
      {"//h", 0, "//help"},              {"//hi", 0, "//history"},         {"//q", 0, nullptr},
      {"//qui", 0, nullptr},             {"//ex", 0, nullptr},             {"//quit", 0, "//quit"},
      {"//QUIT now", 0, "//quit"},       {"//deb 3", 0, "//debuglevel"},   {"//debug", 0, "//debuglevel"},
      {"//debugf x", 0, "//debugfilename"}, {"//debugfile x", 0, "//debugfilename"},
      {"//debugfill", 0, "//debugfill"}, {"//debugfil", 0, "//debugfilename"},
      {"//v", 0, "//version"},           {"//b", 0, "//break"},            {"//dis", 0, nullptr},
      {"//disc", 0, "//disconnect"},     {"//icons a", 0, "//icons"},      {"//icon", 0, nullptr},
      {"//soundtest x", 0, "//soundtest"}, {"//colorflash", 0, "//colorflash"},
      {"ovping", 0, nullptr},            {"ovping", 2, "ovping"},          {"//p", 0, nullptr},
      {"//p", 2, "//ping"},              {"//ping", 1, nullptr},           {"/c", 0, nullptr},
      {"//", 0, nullptr},                {"", 0, nullptr},                 {"look", 2, nullptr},
      {"//commandsx", 0, nullptr},
  };
  for (const lookup_case &c : cases) {
    const tesk_control_row *row = tesk_control_lookup(c.line, c.login_state);
    // EXPECT_STREQ treats two null pointers as equal, so a null expectation asserts that no row
    // runs.
    EXPECT_STREQ(row ? row->word : nullptr, c.word) << c.line << " (login " << c.login_state << ")";
  }
}

// Every row is reached by each abbreviation it takes, in any case, and by
// no shorter one; a row that runs only while playing is passed over at the
// other login states. Only "//h" is taken by two rows, and the first wins.
TEST(ControlCommands, EveryRowIsReachedByItsAbbreviations)
{
  ASSERT_GT(tesk_control_table_size, 0);
  for (int i = 0; i < tesk_control_table_size; i++) {
    const tesk_control_row &row = tesk_control_table[i];
    ASSERT_NE(row.run, nullptr) << row.word;
    std::string word = row.word;
    // A min of 0 means only the full word reaches the row.
    int shortest = row.min ? row.min : (int)word.size();
    for (int n = 1; n <= (int)word.size(); n++) {
      // The argument makes sure the lookup goes by the first word alone.
      std::string typed = word.substr(0, n) + " argument";
      const tesk_control_row *hit = tesk_control_lookup(typed.c_str(), 2);
      // Too short for this row; another row may still match, which is why only a miss on this one
      // is checked.
      if (n < shortest) {
        EXPECT_NE(hit, &row) << typed;
        continue;
      }
      if (typed == "//h argument") {
        EXPECT_STREQ(hit ? hit->word : nullptr, "//help");
        continue;
      }
      EXPECT_EQ(hit, &row) << typed;
      for (char &c : typed)
        c = (char)toupper((unsigned char)c);
      EXPECT_EQ(tesk_control_lookup(typed.c_str(), 2), &row) << typed;
      // At the other login states the row is reached only if it is marked TESK_RUN_ANY.
      for (int state : {0, 1, 3})
        EXPECT_EQ(tesk_control_lookup(typed.c_str(), state) == &row, row.when == TESK_RUN_ANY) << typed << state;
    }
  }
}

// The //commands listing is the rows' help lines, then the offline words'.
TEST(ControlCommands, ListingComesFromTheRows)
{
  collect out;
  tesk_print_control_commands(out);
  // The expected text is built from both tables in their order, skipping rows without help, under
  // two fixed headers and with a final newline.
  std::string expect = "\nOrvex Control Commands -------------------------------";
  for (int i = 0; i < tesk_control_table_size; i++)
    if (tesk_control_table[i].help)
      expect += std::string("\n") + tesk_control_table[i].help;
  expect += "\n\nCommands Used While Disconnected -----------------------";
  for (int i = 0; i < tesk_offline_table_size; i++)
    if (tesk_offline_table[i].help)
      expect += std::string("\n") + tesk_offline_table[i].help;
  EXPECT_EQ(out.text, expect + "\n");
  // A listed word takes the line that shows it: "//debug" and "//debugfile"
  // reach their rows through their abbreviations.
  for (int i = 0; i < tesk_control_table_size; i++) {
    const tesk_control_row &row = tesk_control_table[i];
    if (row.help) {
      // Looking up a help line as typed input must land on its own row, so each help line begins
      // with its word or an abbreviation long enough for it.
      EXPECT_EQ(tesk_control_lookup(row.help, 2), &row) << row.help;
    }
  }
}

TEST(ControlCommands, RestOfTheLine)
{
  // Nothing but spaces after the word gives null; otherwise the rest starts at the next non-space
  // and keeps its inner spacing.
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
  // Connect takes "c", "re", "st" or "logi", but not "r", "s" or "log"; quit needs "qui" or "ex".
  // A missing or non-numeric port gives 0. Numbers too large for a 32-bit or even 64-bit integer
  // are still reported as bad ports.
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
      // A port outside 0..65535 connects nowhere.
      {"c 0", TESK_OFFLINE_CONNECT, 0},       {"c 65535", TESK_OFFLINE_CONNECT, 65535},
      {"c 65536", TESK_OFFLINE_BAD_PORT, 0},  {"connect -1", TESK_OFFLINE_BAD_PORT, 0},
      {"re 99999999999999999999", TESK_OFFLINE_BAD_PORT, 0},
      {"logi 4294967296", TESK_OFFLINE_BAD_PORT, 0},
  };
  for (const offline_case &c : cases) {
    // Starting at -1 shows tesk_offline_word writes the port on every path, since every row
    // expects 0 or the given number.
    int port = -1;
    EXPECT_EQ(tesk_offline_word(c.line, &port), c.kind) << c.line;
    EXPECT_EQ(port, c.port) << c.line;
  }
}

TEST(ControlCommands, PortOutOfRangeNamesThePort)
{
  // The message repeats the typed number, cut to 24 characters as the 30-digit case shows, and
  // ignores any words after it.
  const struct {
    const char *line, *text;
  } cases[] = {
      {"connect 65536", "\nPort out of range: 65536 (0 to 65535).\n\n"},
      {"c -1 more words", "\nPort out of range: -1 (0 to 65535).\n\n"},
      {"c 123456789012345678901234567890", "\nPort out of range: 123456789012345678901234 (0 to 65535).\n\n"},
  };
  for (const auto &c : cases) {
    collect out;
    tesk_refuse_port(c.line, out);
    EXPECT_EQ(out.text, c.text) << c.line;
  }
}

TEST(ControlCommands, DebugLevel)
{
  // The guard starts the level at 1, which the "from 1 to 7" reply depends on.
  debug_level_guard level(1);
  collect out;
  tesk_set_debug_level("7", out);
  EXPECT_EQ(tesk_debug_level.load(), 7);
  EXPECT_EQ(out.text, "\nDebug level changed from 1 to 7.\n\n");
  out.text.clear();
  // A word that is not a number sets the level to 0.
  tesk_set_debug_level("words", out);
  EXPECT_EQ(tesk_debug_level.load(), 0);
  out.text.clear();
  // No argument reports the current level and how to change it.
  tesk_set_debug_level(nullptr, out);
  EXPECT_NE(out.text.find("The current debug level is:     0\n"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("To change the debug level, you must give a number between 0 and 3.\n"),
            std::string::npos);
}

TEST(ControlCommands, DebugFilenameMovesTheLogAndFallsBack)
{
  session_test::temp_dir dir;
  std::string first = dir.path + "/first.txt", second = dir.path + "/second.txt";
  // Any log left open is closed first so the test starts from its own file.
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(first.c_str());
  tesk_client_try_open_debug_logfile();
  ASSERT_TRUE(tesk_client_debug_logfile_is_open());

  collect out;
  EXPECT_EQ(tesk_set_debug_filename(second.c_str(), out), 1);
  EXPECT_EQ(out.text, "\nDebug logfile changed.\n\n");
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), second.c_str());
  // This line and the one written after the failed switch must both land in the second file,
  // checked once the log is closed.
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
  // A null name is refused with 0 and a usage line.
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
  // Closing any log left open keeps it from reaching later tests.
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
}

TEST(ControlCommands, PrimarySelectionRoundTrip)
{
  // The text ends in a non-ASCII letter encoded as UTF-8, which should come back as a plain "e".
  set_clipboard_data(wxString::FromUTF8("north then caf\xc3\xa9"));
  wxString back = get_clipboard_data();
  // Text entering the client is transliterated to ASCII.
  EXPECT_EQ(std::string(back.mb_str(wxConvISO8859_1)), "north then cafe");
  // The clipboard is closed on every path: it can be opened again.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->Close();
}
