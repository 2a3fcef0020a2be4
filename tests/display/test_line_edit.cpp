// The line editor's key handling with synthetic key events over a plain text
// box, a recording host and two recording scrollbacks: history banks and browsing, keypad walking and
// auto-repeat, push-through, function-key words, Control+C, the Control
// table's repeat rule, the Escape cascade, hidden input and the wheel; and
// the native control's own text box under a real window.
#include <gtest/gtest.h>

#include "line_edit.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

// Gives wxWidgets an application object for the window test. The NO_MAIN form leaves main() to the
// test runner.
class line_edit_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(line_edit_test_app);

namespace {

// A text box held in plain fields, so that the tests can read and set the caret and the selection
// directly.
struct plain_box : tesk_line_box {
  std::string value;
  long at = 0, sel_from = 0, sel_to = 0;
  std::string style = "normal";
  int kept_private = 0;
  std::string text() override { return value; }
  // Setting the text moves the caret to the end and collapses the selection there.
  void set_text(const std::string &t) override
  {
    value = t;
    at = (long)t.size();
    sel_from = sel_to = at;
  }
  long caret() override { return at; }
  void set_caret(long p) override { at = sel_from = sel_to = p; }
  void get_selection(long *from, long *to) override
  {
    *from = sel_from;
    *to = sel_to;
  }
  void select_all() override
  {
    sel_from = 0;
    sel_to = at = (long)value.size();
  }
  void insert_at_caret(const std::string &t) override
  {
    // Inserting replaces a non-empty selection; otherwise it inserts at the caret. Afterwards the
    // caret sits after the new text.
    long a = sel_from != sel_to ? sel_from : at, b = sel_from != sel_to ? sel_to : at;
    value = value.substr(0, (size_t)a) + t + value.substr((size_t)b);
    at = sel_from = sel_to = a + (long)t.size();
  }
  void normal_style() override { style = "normal"; }
  void hidden_style() override { style = "hidden"; }
  void keep_private(int on) override { kept_private = on; }
  void type(const std::string &t) { insert_at_caret(t); }
};

// One call list for the host, its commands and both scrollbacks, so that
// their order shows.
struct recording_host : tesk_line_host, tesk_line_commands, tesk_login_view {
  // By default keypad walking is on, push-through is off, the scrollback is not locking, and no
  // one is logged in.
  int walking = 1, pushthrough = 0, locking = 0, login = 0;
  std::vector<std::string> sent;  // "line" or "line (no echo)"
  std::vector<std::string> calls;
  std::string primary, paste = "pasted";
  int keypad_walking() override { return walking; }
  int cmd_pushthrough() override { return pushthrough; }
  int locking_scrollback() override { return locking; }
  int current_login_state() const override { return login; }
  void process_input_line(const char *line, int echo) override
  {
    // Lines sent with echo off get " (no echo)" appended, so the tests can tell the two apart.
    sent.push_back(std::string(line) + (echo ? "" : " (no echo)"));
  }
  void send_break() override { calls.push_back("break"); }
  void send_suspend() override { calls.push_back("suspend"); }
  void control_key_command(int key, int shift) override
  {
    // Records the key's character, prefixed with "shift " when Shift was held.
    calls.push_back(std::string("ctrl ") + (shift ? "shift " : "") + (char)key);
  }
  void copy_to_selection(const std::string &t) override { primary = t; }
  std::string paste_text() override { return paste; }
  void trace(const char *) override {}
};

// A scrollback that records into the host's call list, its calls prefixed
// with its name ("" for the main display's); paging and scrolling lock it.
struct recording_scrollback : tesk_scrollback {
  // A reference into the host's list, so the host must outlive this scrollback.
  std::vector<std::string> &calls;
  std::string name;
  // following 1 means live. Every paging or scrolling call sets it to 0, and unlock() sets it back
  // to 1.
  int following = 1, selection = 0;
  recording_scrollback(std::vector<std::string> &c, const std::string &n) : calls(c), name(n) {}
  void note(const std::string &call) { calls.push_back(name + call); }
  int live() override { return following; }
  void lock() override { note("lock"); following = 0; }
  void unlock() override { note("unlock"); following = 1; }
  void page_up() override { note("page_up"); following = 0; }
  void page_down() override { note("page_down"); following = 0; }
  void scroll_up(int n) override { note("up" + std::to_string(n)); following = 0; }
  void scroll_down(int n) override { note("down" + std::to_string(n)); following = 0; }
  int has_selection() override { return selection; }
  void clear_selection() override { note("clear_sel"); selection = 0; }
};

tesk_key_event key(int code, int control = 0, int shift = 0, int alt = 0)
{
  // The fifth field is always 0 here.
  tesk_key_event k = {code, control, shift, alt, 0};
  return k;
}

class LineKeys : public ::testing::Test {
 protected:
  plain_box box;
  recording_host host;
  recording_scrollback main{host.calls, ""};
  recording_scrollback channel{host.calls, "channel "};
  // Declared after the box, the host and both scrollbacks, so that all of them exist when the key
  // handler is built from their addresses.
  tesk_line_keys keys{&box, &host, &host, &main, &channel, &host};
  // A full press and release.
  int press(int code, int control = 0, int shift = 0, int alt = 0)
  {
    // Returns what key_down() returned: 1 when the key goes on to the control, 0 when the handler
    // used it. The key_up() ends the press, so the next call counts as a new press rather than a
    // repeat.
    int passed = keys.key_down(key(code, control, shift, alt));
    keys.key_up();
    return passed;
  }
  void enter_line(const std::string &t)
  {
    box.set_text(t);
    press(WXK_RETURN);
  }
};

} // namespace

// The offline bank 0 starts with "connect" as its only stored command. Down past it brings back
// the empty line.
TEST_F(LineKeys, StartsWithConnectInTheOfflineBank)
{
  press(WXK_UP);
  EXPECT_EQ(box.value, "connect");
  press(WXK_UP);
  EXPECT_EQ(box.value, "connect") << "nothing older";
  press(WXK_DOWN);
  EXPECT_EQ(box.value, "") << "back to the line being edited";
}

TEST_F(LineKeys, EnterStoresAndSends)
{
  keys.select_history_bank(1);
  enter_line("look");
  EXPECT_EQ(host.sent, std::vector<std::string>({"look"}));
  EXPECT_EQ(box.value, "");
  press(WXK_RETURN);
  EXPECT_EQ(host.sent.back(), "") << "an empty line is sent";
  // The newest stored command is at index 2. An absent index 3 shows that the empty line was not
  // stored.
  EXPECT_FALSE(keys.present[1][3]) << "and not stored";
  enter_line("look");
  // The repeat of "look" leaves index 3 empty, so it was not stored again.
  EXPECT_FALSE(keys.present[1][3]) << "the same command twice is stored once";
  EXPECT_EQ(keys.history[1][2], "look");
}

TEST_F(LineKeys, BanksKeep98CommandsAndTheirPositions)
{
  keys.select_history_bank(1);
  // 99 commands go into a bank that holds indexes 2 to 99, so cmd1 is dropped.
  for (int i = 1; i <= 99; i++)
    enter_line("cmd" + std::to_string(i));
  EXPECT_EQ(keys.history[1][2], "cmd99");
  EXPECT_EQ(keys.history[1][99], "cmd2") << "the oldest was pushed out";
  int ups = 0;
  std::string last;
  // 150 Ups change the line only 98 times, because browsing stops at the oldest command.
  for (int i = 0; i < 150; i++) {
    press(WXK_UP);
    if (box.value != last)
      ups++;
    last = box.value;
  }
  EXPECT_EQ(ups, 98);
  EXPECT_EQ(box.value, "cmd2");
  // Bank 0 does not show bank 1's commands and resumes where it was.
  keys.select_history_bank(0);
  box.set_text("");
  press(WXK_UP);
  EXPECT_EQ(box.value, "connect");
  keys.select_history_bank(1);
  // Each bank keeps its own browsing position: bank 1 was left at its oldest entry, 99, and bank 0
  // after one Up at 2.
  EXPECT_EQ(keys.position, 99);
  keys.select_history_bank(0);
  EXPECT_EQ(keys.position, 2);
}

TEST_F(LineKeys, BrowsingKeepsTheLineBeingEdited)
{
  keys.select_history_bank(1);
  enter_line("first");
  box.type("half typed");
  press(WXK_UP);
  EXPECT_EQ(box.value, "first");
  press(WXK_DOWN);
  EXPECT_EQ(box.value, "half typed");
  press(WXK_DOWN);
  EXPECT_EQ(box.value, "") << "the empty slot 0";
  // Down at slot 0 stays there, and Up from it gives back the line that was being edited.
  press(WXK_DOWN);
  EXPECT_EQ(box.value, "");
  press(WXK_UP);
  EXPECT_EQ(box.value, "half typed");
}

TEST_F(LineKeys, UpAndDownMoveBetweenLinesOfAMultiLineText)
{
  // The text has line breaks, so Up and Down move the caret between lines instead of browsing
  // history.
  box.set_text("one\ntwo\nthree");
  box.set_caret(10);
  press(WXK_UP);
  EXPECT_EQ(box.at, 7) << "to the line break before the caret";
  press(WXK_UP);
  EXPECT_EQ(box.at, 3);
  press(WXK_DOWN);
  EXPECT_EQ(box.at, 7) << "to the first line break after the caret";
  press(WXK_DOWN);
  EXPECT_EQ(box.at, 13) << "to the end";
}

TEST_F(LineKeys, ControlEnterInsertsALineBreak)
{
  box.set_text("a");
  // Returns 1, so the line break is left to the control and nothing is sent.
  EXPECT_EQ(keys.key_down(key(WXK_RETURN, 1)), 1) << "passed on to the control";
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(LineKeys, KeypadWalkingSendsOncePerPress)
{
  // The first press walks, and the auto-repeat while held returns 0 without sending. After the
  // release the next press walks again. BEGIN, ADD and PAGEDOWN send "scan -ov", "up" and
  // "southeast".
  EXPECT_EQ(keys.key_down(key(WXK_NUMPAD_UP)), 0);
  EXPECT_EQ(keys.key_down(key(WXK_NUMPAD_UP)), 0);  // auto-repeat
  keys.key_up();
  press(WXK_NUMPAD_UP);
  press(WXK_NUMPAD_BEGIN);
  press(WXK_NUMPAD_ADD);
  press(WXK_NUMPAD_PAGEDOWN);
  EXPECT_EQ(host.sent, std::vector<std::string>({"north", "north", "scan -ov", "up", "southeast"}));
  // Shift does not walk; the key goes to the control as an ordinary key.
  EXPECT_EQ(press(WXK_NUMPAD_UP, 0, 1), 1);
  EXPECT_EQ(host.sent.size(), 5u);
  // Digits from the keypad with Num Lock on do not walk.
  EXPECT_EQ(press('8'), 1);
  // With walking off, the keypad sends nothing.
  host.walking = 0;
  press(WXK_NUMPAD_UP);
  EXPECT_EQ(host.sent.size(), 5u);
  // Walking returns a locked display to live first.
  host.walking = 1;
  // With the display locked, the unlock is recorded before "west" is sent.
  main.following = 0;
  press(WXK_NUMPAD_LEFT);
  EXPECT_EQ(host.calls.back(), "unlock");
  EXPECT_EQ(host.sent.back(), "west");
}

TEST_F(LineKeys, PushThroughLeavesTheLineSelected)
{
  // Push-through needs login state 2. The sent line stays in the box, fully selected from 0 to its
  // length 8.
  host.pushthrough = 1;
  host.login = 2;
  keys.select_history_bank(2);
  enter_line("older");
  enter_line("kill rat");
  EXPECT_EQ(box.value, "kill rat");
  EXPECT_EQ(box.sel_from, 0);
  EXPECT_EQ(box.sel_to, 8);
  // The line left in the box is not taken for history browsing, so Up shows the previous command.
  press(WXK_UP);
  EXPECT_EQ(box.value, "older") << "Up reaches the command before the one sent";
  enter_line("kill rat");
  press(WXK_HOME);
  EXPECT_EQ(box.at, 0);
  EXPECT_EQ(box.sel_from, box.sel_to) << "Home drops the selection";
}

TEST_F(LineKeys, HiddenInputIsNeitherStoredNorKeptSelectedNorCopied)
{
  host.pushthrough = 1;
  host.login = 2;
  keys.select_history_bank(2);
  // Turns echo off and marks the box as private; both are undone only by end_hidden_input().
  keys.begin_hidden_input();
  EXPECT_EQ(keys.echo_allowed(), 0);
  EXPECT_EQ(box.kept_private, 1) << "the box keeps it from every selection";
  box.set_text("secret");
  box.select_all();
  // Even with all of the text selected, Control+C copies nothing.
  press('C', 1);
  EXPECT_EQ(host.primary, "") << "never copied";
  box.set_text("secret");
  press(WXK_RETURN);
  EXPECT_EQ(host.sent.back(), "secret");
  EXPECT_FALSE(keys.present[2][2]) << "never stored";
  EXPECT_EQ(box.value, "") << "never left selected";
  EXPECT_EQ(box.style, "hidden") << "the hidden style stays after Enter";
  // Browsing history keeps both the hidden style and the private mark.
  press(WXK_UP);
  EXPECT_EQ(box.style, "hidden");
  EXPECT_EQ(box.kept_private, 1);
  keys.end_hidden_input();
  EXPECT_EQ(box.style, "normal");
  EXPECT_EQ(box.kept_private, 0);
  EXPECT_EQ(keys.echo_allowed(), 1);
}

// Words are "f" and a two-digit number, with "c" for Control or "s" for Shift in front. Control
// wins when both are held, Alt alone gives no word, and keys that are not function keys give none.
TEST_F(LineKeys, FunctionKeyWords)
{
  struct fkey_case {
    int code, control, shift, alt;
    const char *word;
  };
  const fkey_case cases[] = {
      {WXK_F1, 0, 0, 0, "f01"},   {WXK_F12, 0, 0, 0, "f12"}, {WXK_F5, 1, 0, 0, "cf05"},
      {WXK_F3, 0, 1, 0, "sf03"},  {WXK_F5, 0, 0, 1, ""},     {WXK_F5, 1, 1, 1, "cf05"},
      {'A', 0, 0, 0, ""},
  };
  for (const fkey_case &c : cases)
    EXPECT_EQ(tesk_function_key_word(key(c.code, c.control, c.shift, c.alt)), c.word) << c.code;

  host.login = 2;
  // Control+F5 is used by the handler. Its word is sent without echo, after the display is
  // unlocked.
  EXPECT_EQ(press(WXK_F5, 1), 0);
  EXPECT_EQ(host.sent.back(), "cf05 (no echo)");
  EXPECT_EQ(host.calls.back(), "unlock");
  EXPECT_EQ(press(WXK_F5, 0, 0, 1), 1) << "Alt+F5 goes on as an ordinary key";
  // When logged out, function keys go on to the control and send nothing.
  host.login = 0;
  size_t before = host.sent.size();
  EXPECT_EQ(press(WXK_F1), 1) << "not logged in";
  EXPECT_EQ(host.sent.size(), before);
}

TEST_F(LineKeys, ControlCCopiesOrBreaks)
{
  // With a selection in the box, Control+C copies it to the primary selection and collapses it,
  // leaving the text and the caret as they were.
  box.set_text("get all");
  box.sel_from = 4;
  box.sel_to = 7;
  box.at = 7;
  press('C', 1);
  EXPECT_EQ(host.primary, "all");
  EXPECT_EQ(box.value, "get all");
  EXPECT_EQ(box.sel_from, box.sel_to);
  EXPECT_EQ(box.at, 7) << "the caret stays";
  // Without a selection, Control+C empties the box and sends a break.
  press('C', 1);
  EXPECT_EQ(box.value, "");
  EXPECT_EQ(host.calls.back(), "break");
  // A selection in the main scrollback is cleared instead of sending a break, and the box is still
  // emptied.
  main.selection = 1;
  box.set_text("x");
  press('C', 1);
  EXPECT_EQ(box.value, "");
  EXPECT_EQ(host.calls.back(), "clear_sel") << "only the selection goes";
}

TEST_F(LineKeys, ControlTableAndItsRepeatRule)
{
  // Control+S locks the display once; its auto-repeat while held is ignored.
  keys.key_down(key('S', 1));
  keys.key_down(key('S', 1));  // held: ignored
  keys.key_up();
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "lock"), 1);
  box.set_text("abc");
  // Control+Backspace goes on to the control on every repeat.
  EXPECT_EQ(keys.key_down(key(WXK_BACK, 1)), 1);
  EXPECT_EQ(keys.key_down(key(WXK_BACK, 1)), 1) << "Control+Backspace repeats";
  keys.key_up();
  host.calls.clear();
  // Ten presses give nine commands, and Control+Shift+'!' gives the same command as
  // Control+Shift+1.
  press('1', 1);
  press('1', 1, 1);
  press('!', 1, 1);
  press('0', 1, 1);
  press('=', 1);
  press('_', 1, 1);
  press('[', 1);
  press(']', 1, 1);
  press('M', 1);
  press('P', 1);
  EXPECT_EQ(host.calls, std::vector<std::string>({"ctrl 1", "ctrl shift 1", "ctrl shift 1", "ctrl +",
                                                   "ctrl shift -", "ctrl [", "ctrl shift ]", "ctrl M", "ctrl P"}));
  host.calls.clear();
  box.set_text("abc");
  // Control+D and Control+K empty the box, and Control+V inserts the host's paste text. Of the
  // four keys in this run, only two reach the commands: a break, then a suspend.
  press('D', 1);
  EXPECT_EQ(box.value, "");
  box.set_text("abc");
  press('\\', 1);
  box.set_text("abc");
  press('K', 1);
  EXPECT_EQ(box.value, "");
  press('V', 1);
  EXPECT_EQ(box.value, "pasted");
  EXPECT_EQ(host.calls, std::vector<std::string>({"break", "suspend"}));
  // Control keys outside the table go on to the control.
  EXPECT_EQ(press('A', 1), 1) << "keys outside the table go on";
}

TEST_F(LineKeys, EscapeCascade)
{
  // Each Escape undoes one thing in turn: it unlocks the main display, then the channel display.
  // Only then does it empty the box and clear both selections, whether or not they had any.
  main.following = 0;
  channel.following = 0;
  box.set_text("abc");
  press(WXK_ESCAPE);
  EXPECT_EQ(host.calls.back(), "unlock");
  press(WXK_ESCAPE);
  EXPECT_EQ(host.calls.back(), "channel unlock");
  EXPECT_EQ(box.value, "abc");
  press(WXK_ESCAPE);
  EXPECT_EQ(box.value, "");
  EXPECT_EQ(host.calls, std::vector<std::string>({"unlock", "channel unlock", "clear_sel", "channel clear_sel"}));
}

TEST_F(LineKeys, ScrollKeysAndOrdinaryKeys)
{
  // Control+Up pages the main display up, as PageUp does.
  press(WXK_UP, 1);
  press(WXK_PAGEDOWN);
  press(WXK_PAGEUP);
  EXPECT_EQ(host.calls, std::vector<std::string>({"page_up", "page_down", "page_up"}));
  host.calls.clear();
  // Typing an ordinary key unlocks the display that paging left locked.
  EXPECT_EQ(press('a'), 1);
  EXPECT_EQ(host.calls, std::vector<std::string>({"unlock"})) << "typing returns to live";
  host.calls.clear();
  main.following = 0;
  host.locking = 1;
  EXPECT_EQ(press('a'), 1);
  EXPECT_TRUE(host.calls.empty()) << "locking scrollback keeps the display where it is";
}

TEST_F(LineKeys, WheelAccumulates)
{
  // The calls record scroll_down and scroll_up by three lines; a delta of zero scrolls nothing.
  keys.mouse_wheel(0, 120);
  EXPECT_TRUE(host.calls.empty());
  keys.mouse_wheel(60, 120);
  keys.mouse_wheel(60, 120);
  keys.mouse_wheel(-120, 120);
  EXPECT_EQ(host.calls,
            std::vector<std::string>({"down3", "up3", "down3"}));
}

// The native control provides the text box operations itself, and its key handler runs without a
// host.
TEST(LineEditWindow, NativeControlServesAsTheTextBox)
{
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "line edit");
  tesk_line_edit *edit = new tesk_line_edit(frame, wxID_ANY);
  frame->Show();
  edit->set_text("north");
  EXPECT_EQ(edit->text(), "north");
  // After set_text() the caret sits at the end, 5 for "north".
  EXPECT_EQ(edit->caret(), 5);
  edit->select_all();
  long from = -1, to = -1;
  edit->get_selection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 5);
  // Inserting replaces the whole selection, so only "south" remains.
  edit->insert_at_caret("south");
  EXPECT_EQ(edit->text(), "south");
  edit->set_text("");
  EXPECT_EQ(edit->text(), "");
  // Without a host the keys do nothing harmful.
  tesk_key_event k = {WXK_RETURN, 0, 0, 0, 0};
  edit->keys.key_down(k);
  // Destroying the frame also destroys the child line editor.
  frame->Destroy();
}
