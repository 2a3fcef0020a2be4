// The tagged-data dispatcher: table order and name matching, the vital
// values of "hp", "xpp" and "enemyhp", the "dirs" exits, the "event" words
// and the ping time; then, on a real main window, the login sequence, events,
// divert and append without popups, and unknown tags.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "fkey_buttons.h"
#include "input_line.h"
#include "input_window.h"
#include "main_display.h"
#include "mw.h"
#include "panes.h"
#include "pane_channels.h"
#include "mw_tag_table.h"
#include "mw_test_support.h"
#include "pane_buttons.h"
#include "process_values.h"
#include "session_test_support.h"
#include "tag_dispatch.h"
#include "textctrl.h"

#include <wx/app.h>

#include <sys/time.h>
#include <cctype>
#include <cstring>

#include <string>
#include <vector>

// A bare wxApp whose OnInit only returns true, so the window tests below have an application
// object while the gtest runner keeps its own main.
class tag_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(tag_test_app);

// Every named row is found by its own name and by no other spelling of it;
// the two numbered rows ("bf#" before "b#") close the table.
TEST(TagDispatch, EveryRowIsFoundByItsName)
{
  // The last two rows are read by index below, so the table must hold at least them.
  ASSERT_GE(tesk_tag_table_size, 2);
  const tesk_tag_row *fkey = &tesk_tag_table[tesk_tag_table_size - 2];
  const tesk_tag_row *hint = &tesk_tag_table[tesk_tag_table_size - 1];
  EXPECT_STREQ(fkey->name, "bf#");
  EXPECT_STREQ(hint->name, "b#");
  // The two numbered rows are left out here: they match a prefix followed by a number, not their
  // literal name.
  for (int i = 0; i < tesk_tag_table_size - 2; i++) {
    const tesk_tag_row &row = tesk_tag_table[i];
    ASSERT_NE(row.handler, nullptr) << row.name;
    EXPECT_EQ(tesk_tag_lookup(row.name), &row) << row.name;
    // The lookup is exact and case-sensitive: an upper-case copy and a copy with a trailing 'x'
    // must both find nothing.
    std::string upper = row.name, longer = std::string(row.name) + "x";
    for (char &c : upper)
      c = (char)toupper((unsigned char)c);
    EXPECT_EQ(tesk_tag_lookup(upper.c_str()), nullptr) << upper;
    EXPECT_EQ(tesk_tag_lookup(longer.c_str()), nullptr) << longer;
  }
  struct numbered {
    const char *name;
    const tesk_tag_row *row;
  };
  // A numbered name matches when a positive number follows the prefix, even after a space or '+'
  // and with trailing letters ("bf+2x"). Zero, a negative number or no number give no row. An
  // oversized number still reaches the "b#" row.
  const numbered cases[] = {
      {"bf3", fkey},   {"bf12", fkey}, {"bf 4", fkey},   {"bf+2x", fkey}, {"bf0", nullptr},
      {"bf-1", nullptr}, {"bf", nullptr}, {"bx", nullptr}, {"b12", hint},   {"b1", hint},
      {"b0", nullptr},  {"b", nullptr},  {"HP", nullptr}, {"hp ", nullptr}, {"", nullptr},
      {"b99999999999", hint},
  };
  for (const numbered &c : cases)
    EXPECT_EQ(tesk_tag_lookup(c.name), c.row) << c.name;
}

TEST(TagDispatch, HitPointsAreStoredOneByOne)
{
  tesk_tag_values v;
  int changed = -1;
  // The body is read in order as hp, hp_max, mana, and so on up to move_max; 1 means all six
  // numbers were read.
  EXPECT_EQ(tesk_tag_store_hp(&v, "95 100 40 50 80 90", &changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(v.hp, 95);
  EXPECT_EQ(v.move_max, 90);
  EXPECT_EQ(tesk_tag_store_hp(&v, "95 100 40 50 80 90", &changed), 1);
  EXPECT_EQ(changed, 0) << "the same values change nothing";
  // A short body stores what it has and reports it incomplete (no redraw).
  EXPECT_EQ(tesk_tag_store_hp(&v, "7 x", &changed), 0);
  EXPECT_EQ(v.hp, 7);
  EXPECT_EQ(v.hp_max, 0) << "a word that is not a number reads as 0";
  // mana keeps 40 from the earlier call: fields past the end of a short body are left as they
  // were.
  EXPECT_EQ(v.mana, 40);
  EXPECT_EQ(tesk_tag_store_hp(&v, "", &changed), 0) << "a single tag reads no number";
}

TEST(TagDispatch, ExperienceSegmentsAreFilledAndSorted)
{
  tesk_tag_values v;
  // The values are stored largest first, and unfilled slots get 0.
  EXPECT_EQ(tesk_tag_store_xpp(&v, "400 750"), 1);
  const int want[8] = {750, 400, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(v.exp[i], want[i]) << i;
  // "750 400 0" sorts to exactly what is already stored, and the call returns 0.
  EXPECT_EQ(tesk_tag_store_xpp(&v, "750 400 0"), 0);
  // Only eight slots exist: of nine values the 9 is dropped, and the first eight sort to 8 down to
  // 1.
  EXPECT_EQ(tesk_tag_store_xpp(&v, "1 2 3 4 5 6 7 8 9"), 1);
  EXPECT_EQ(v.exp[0], 8);
  EXPECT_EQ(v.exp[7], 1);
}

TEST(TagDispatch, EnemyHealthAndName)
{
  tesk_tag_values v;
  int redraw = -1;
  // A bare number updates enemy_health but leaves the name, so the redraw flag stays 0.
  EXPECT_EQ(tesk_tag_store_enemyhp(&v, "55", &redraw), TESK_ENEMY_VALUE_ONLY);
  EXPECT_EQ(v.enemy_health, 55);
  EXPECT_EQ(redraw, 0) << "one number stores the value and redraws nothing";
  EXPECT_EQ(tesk_tag_store_enemyhp(&v, "50 a grey wolf", &redraw), TESK_ENEMY_STORED);
  EXPECT_STREQ(v.enemy_name.text(), "a grey wolf");
  EXPECT_EQ(redraw, 1);
  EXPECT_EQ(tesk_tag_store_enemyhp(&v, "50 a grey wolf", &redraw), TESK_ENEMY_STORED);
  EXPECT_EQ(redraw, 0);
  EXPECT_EQ(tesk_tag_store_enemyhp(&v, "45 a grey wolf", &redraw), TESK_ENEMY_STORED);
  EXPECT_EQ(redraw, 1) << "same name, new value";
  // An empty body resets both fields to their "no enemy" values.
  EXPECT_EQ(tesk_tag_store_enemyhp(&v, "", &redraw), TESK_ENEMY_CLEARED);
  EXPECT_EQ(v.enemy_health, -1);
  EXPECT_STREQ(v.enemy_name.text(), "(no enemy)");
  std::string long_name = "1 " + std::string(7000, 'w');
  tesk_tag_store_enemyhp(&v, long_name.c_str(), &redraw);
  // The stored name is capped at 5999 characters, so a 7000-character body cannot overrun it.
  EXPECT_LE(strlen(v.enemy_name.text()), 5999u);
}

TEST(TagDispatch, DirsWords)
{
  struct dirs_case {
    const char *data;
    int onoff, result, exits;
  };
  // The on/off word is read without regard to case, and any other word gives -1 but still parses
  // the exits. The result is 0 with no exits word and -1 with a one-letter one, and exits keep -7
  // in both. The expected masks fit ((first-'A')<<5 | (second-'A')) & 1023: "BC" gives 1<<5 | 2 =
  // 34, and "zz" gives (57<<5 | 57) & 1023 = 825.
  const dirs_case cases[] = {
      {"on BC", 1, 1, 34},   {"off AA", 0, 1, 0},  {"ON ``", 1, 1, 1023}, {"on", 1, 0, -7},
      {"maybe BC", -1, 1, 34}, {"on B", 1, -1, -7},
      // Characters outside 'A'..'`' still give a mask, cut to the ten exits.
      {"on ab", 1, 1, 33}, {"on a1", 1, 1, 1008}, {"on Ba", 1, 1, 32}, {"off zz", 0, 1, 825},
      {"", -1, 0, -7},
  };
  for (const dirs_case &c : cases) {
    int onoff = 9, exits = -7;
    EXPECT_EQ(tesk_tag_parse_dirs(c.data, &onoff, &exits), c.result) << c.data;
    EXPECT_EQ(onoff, c.onoff) << c.data;
    EXPECT_EQ(exits, c.exits) << c.data;
  }
}

TEST(TagDispatch, EventWordsAndPingTime)
{
  EXPECT_EQ(tesk_tag_event_kind("ovpong"), TESK_EVENT_PONG);
  EXPECT_EQ(tesk_tag_event_kind("ovpong "), TESK_EVENT_UNKNOWN) << "the comparison is exact";
  EXPECT_EQ(tesk_tag_event_kind("newcreate"), TESK_EVENT_NEWCREATE);
  EXPECT_EQ(tesk_tag_event_kind("logoff"), TESK_EVENT_LOGOFF);
  // Only the first word is compared, so an event with arguments is still known.
  EXPECT_EQ(tesk_tag_event_kind("ColorFlash ff0000 00ff00 40"), TESK_EVENT_COLORFLASH);
  EXPECT_EQ(tesk_tag_event_kind(""), TESK_EVENT_UNKNOWN);
  EXPECT_EQ(tesk_ping_elapsed_ms(0, 123456789), -1) << "no ping outstanding";
  // Both arguments are in microseconds and the result is in whole milliseconds: 250999 µs elapsed
  // gives 250.
  EXPECT_EQ(tesk_ping_elapsed_ms(1000000, 1250999), 250);
  // Microsecond clock values far beyond 32 bits.
  long long sent = 1765000000000000LL;
  EXPECT_EQ(tesk_ping_elapsed_ms(sent, sent + 5000000000LL), 5000000LL);
}

TEST(TagDispatch, LoginName)
{
  tesk_fixed_string name;
  // The name ends at the first newline.
  EXPECT_EQ(tesk_tag_login_name("Tester\nrest", &name), 1);
  EXPECT_STREQ(name.text(), "Tester");
  EXPECT_EQ(tesk_tag_login_name("", &name), 0);
  std::string huge(8000, 'x');
  EXPECT_EQ(tesk_tag_login_name(huge.c_str(), &name), 1);
  // Like the enemy name, the login name is capped at 5999 characters.
  EXPECT_EQ(name.length(), 5999);
}

namespace {

class TagDispatchWindow : public ::testing::Test {
 protected:
  // The guard sets the debug level to 0 for each test, so tests that raise tesk_debug_level do not
  // leak it into the next.
  debug_level_guard level{0};
  tesk_mw *mw = nullptr;
  void SetUp() override { mw = mw_test::make_window(true); }
  void TearDown() override { mw_test::destroy_window(mw); }
  std::string display_text()
  {
    // The flush makes a last line with no newline show up in the text that is compared.
    mw_test::main_display(mw)->flush_partial_line();
    return mw_test::display_lines(mw);
  }
  // feed pushes raw bytes through the same stream parser that socket reads use, so tags reach
  // their handlers as they would from a server.
  void feed(const std::string &bytes) { mw->context().wings.stream.socket_process_rx_text(bytes.data(), (int)bytes.size()); }
};

} // namespace

TEST_F(TagDispatchWindow, LoginSequence)
{
  tesk_line_edit *edit = mw->context().panes.input.window()->line_edit;
  // Starting in bank 1 with hidden input shows that the login tag switches to bank 2 and shows the
  // line again.
  edit->select_history_bank(1);
  edit->begin_hidden_input();
  // The title takes only the text before the newline; the rest of the body is ignored.
  feed(";slogin;Tester\nignored;elogin;");
  EXPECT_EQ(mw->GetTitle(), "Vandrel - Player Tester");
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_PLAYING);
  EXPECT_EQ(edit->keys.bank, 2);
  EXPECT_EQ(edit->echo_allowed(), 1) << "login ends hidden input";
  EXPECT_EQ(mw->status_dirty, 1);
  // An empty body skips only the title.
  mw->SetTitle("Vandrel");
  mw->set_login_state(0);
  // A single tag with no body still sets the playing state.
  feed(";tlogin;");
  EXPECT_EQ(mw->GetTitle(), "Vandrel");
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_PLAYING);
}

TEST_F(TagDispatchWindow, EventsSetTheLoginStateAndPongsNeedAPing)
{
  feed(";sevent;newcreate;eevent;");
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_CREATING);
  feed(";sevent;logoff;eevent;");
  EXPECT_EQ(mw->current_login_state(), TESK_LOGIN_LOGGING_OFF);

  // With no ping outstanding (sent time 0), a pong must leave last_ping_ms at -1.
  tesk_mw_tag_values().last_ping_ms = -1;
  mw->ping_sent_time = 0;
  feed(";sevent;ovpong;eevent;");
  EXPECT_EQ(tesk_mw_tag_values().last_ping_ms, -1) << "a pong without a ping is ignored";
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // The sent time is in microseconds, 42 ms in the past; the upper bound of 42 + 5000 leaves room
  // for a slow run. The pong clears the sent time again.
  mw->ping_sent_time = (long long)tv.tv_sec * 1000000LL + tv.tv_usec - 42000;
  feed(";sevent;ovpong;eevent;");
  EXPECT_GE(tesk_mw_tag_values().last_ping_ms, 42);
  EXPECT_LT(tesk_mw_tag_values().last_ping_ms, 42 + 5000);
  EXPECT_EQ(mw->ping_sent_time, 0);

  // Level 2 is needed for the log line; the trailing space makes the event unknown.
  tesk_debug_level = 2;
  std::string log = session_test::debug_log_of([&] { feed(";sevent;ovpong ;eevent;"); });
  EXPECT_NE(log.find("got unhandled event 'ovpong '."), std::string::npos) << log;
}

TEST_F(TagDispatchWindow, ValuesTagsReachTheStore)
{
  // One feed carries three tagged blocks, each dispatched to its own store.
  feed(";shp;1 2 3 4 5 6;ehp;;sxpp;5 9;expp;;senemyhp;80 a rat;eenemyhp;");
  EXPECT_EQ(tesk_mw_tag_values().hp, 1);
  EXPECT_EQ(tesk_mw_tag_values().move_max, 6);
  EXPECT_EQ(tesk_mw_tag_values().exp[0], 9);
  EXPECT_STREQ(tesk_mw_tag_values().enemy_name.text(), "a rat");
  feed(";sncombat;;encombat;");
  EXPECT_EQ(tesk_mw_tag_values().enemy_health, -1);
  feed(";sdirs;on BC;edirs;");
  EXPECT_EQ(tesk_mw_exits, 34);
  tesk_debug_level = 2;
  // A one-letter exits word is logged and leaves the earlier mask of 34 in place.
  std::string log = session_test::debug_log_of([&] { feed(";sdirs;on z;edirs;"); });
  EXPECT_NE(log.find("bad dirs string 'on z'."), std::string::npos) << log;
  EXPECT_EQ(tesk_mw_exits, 34) << "a one-letter exits word sets nothing";
  feed(";sdirs;on zz;edirs;");
  EXPECT_EQ(tesk_mw_exits, 825) << "other letters are masked to the ten exits";
}

TEST_F(TagDispatchWindow, DivertToAMissingPopupTellsTheUser)
{
  // Diverting to an unknown popup prints a notice, and the text target stays on the main display.
  feed("before\n;sdivert;nosuch;edivert;after\n;tundivert;");
  std::string shown = display_text();
  EXPECT_NE(shown.find("Sorry, no popup window by that name has been defined."), std::string::npos) << shown;
  EXPECT_NE(shown.find("after"), std::string::npos);
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_pane(mw).text_target());
  feed(";sappend;nosuch;eappend;;tunappend;");
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_pane(mw).text_target());
}

TEST_F(TagDispatchWindow, TextTargetReturnsToTheMainDisplayWhenPopupsGo)
{
  // Text diverted to a popup when the connection ends: the popups go.
  feed(";swindow_create;bag\nYour bag\n40 10\nlook bag\n;ewindow_create;;sdivert;bag;edivert;");
  ASSERT_NE(mw->context().wings.stream.text_target(), mw_test::main_pane(mw).text_target());
  // Disconnecting removes the popups, so the target must return to the main pane, or later text
  // would be lost.
  mw->handle_disconnected("Connection closed.");
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_pane(mw).text_target());
  feed("still shown\n");
  EXPECT_NE(display_text().find("still shown"), std::string::npos);
}

TEST_F(TagDispatchWindow, UnknownTagsAreLoggedAtLevelTwoOnly)
{
  tesk_debug_level = 2;
  // "bf0" and "bx" fail the numbered-row lookup and are logged; "bf3" reaches function-key button
  // 3 at index 2.
  std::string log = session_test::debug_log_of([&] { feed(";sbf0;x;ebf0;;tbx;;sbf3;F3;ebf3;;tb12;;tmap;"); });
  EXPECT_NE(log.find("no handler for tag 'bf0'."), std::string::npos) << log;
  EXPECT_NE(log.find("no handler for tag 'bx'."), std::string::npos) << log;
  EXPECT_STREQ(mw->context().panes.fkeys.fkeys()->buttons[2]->text, "F3") << "bf3 reaches the function keys";
  // Every tag the server sends has its pane now: nothing is left unwired.
  EXPECT_EQ(log.find("no handler yet"), std::string::npos) << log;
  tesk_debug_level = 1;
  // At level 1 the same unknown tags write nothing.
  log = session_test::debug_log_of([&] { feed(";tbx;;tmap;"); });
  EXPECT_EQ(log, "");
}

TEST_F(TagDispatchWindow, ChannelDivertFlag)
{
  // The chdiv tag turns channel diverting on, and chudiv turns it off.
  feed(";schdiv;tells;echdiv;");
  EXPECT_EQ(mw->context().panes.channels.diverting(), 1);
  // Without a channel window the text still reaches the main display.
  feed("to the channel\n");
  EXPECT_NE(display_text().find("to the channel"), std::string::npos);
  feed(";tchudiv;");
  EXPECT_EQ(mw->context().panes.channels.diverting(), 0);
}

TEST_F(TagDispatchWindow, EchoCodesHideAndShowTheInputLine)
{
  tesk_line_edit *edit = mw->context().panes.input.window()->line_edit;
  // Hidden input is ended first, so the test starts from a shown line.
  edit->end_hidden_input();
  // 13 bytes: the 10-character prompt followed by the three-byte telnet echo code.
  feed(std::string("Password: \xff\xfe\x01", 13));
  EXPECT_EQ(edit->echo_allowed(), 0);
  feed(std::string("\xff\xfd\x01", 3));
  EXPECT_EQ(edit->echo_allowed(), 1);
}

TEST_F(TagDispatchWindow, DisconnectEndsHiddenInput)
{
  tesk_line_edit *edit = mw->context().panes.input.window()->line_edit;
  feed(std::string("Password: \xff\xfe\x01", 13));
  ASSERT_EQ(edit->echo_allowed(), 0);
  // A disconnect must clear hidden input left over from a password prompt.
  mw->handle_disconnected("Connection closed by server.");
  EXPECT_EQ(edit->echo_allowed(), 1) << "the player must see 'connect' as typed";
}
