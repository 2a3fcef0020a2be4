// What the command families show, captured whole: the //commands listing,
// the keyboard help offline and in the game, the in-game help offline, the
// colour-flash syntax and the whole menu bar (menus, items, kinds, labels,
// separators, submenus and which items are disabled). The tables behind them
// may change shape; these texts may not.
#include <gtest/gtest.h>

#include <string>

#include <wx/menu.h>

#include "debug_level_guard.h"
#include "menu_bar.h"
#include "menu_ids.h"
#include "mw_test_support.h"

namespace {

// The menu labels come back as wxString; UTF-8 bytes let them be compared with plain string
// literals.
std::string text_of(const wxString &s) { return std::string(s.utf8_str()); }

// One line per entry: separators as "-", items as id, kind and label (and
// "disabled"), submenus indented under their label.
void menu_text(wxMenu *menu, const std::string &indent, std::string &out)
{
  // Indexed by the kind worked out for each item below.
  static const char *const kinds[] = {"normal", "check", "radio"};
  // Items are visited in menu order. A submenu is written as its label and then recursed into with
  // two more spaces of indent, so nesting shows as indentation.
  for (wxMenuItem *item : menu->GetMenuItems()) {
    if (item->IsSeparator()) {
      out += indent + "-\n";
    } else if (item->IsSubMenu()) {
      out += indent + "sub " + text_of(item->GetItemLabel()) + "\n";
      menu_text(item->GetSubMenu(), indent + "  ", out);
    } else {
      // A check item gives 1, a radio item gives 2, and every other kind falls to 0, "normal".
      int kind = item->GetKind() == wxITEM_CHECK ? 1 : item->GetKind() == wxITEM_RADIO ? 2 : 0;
      // " disabled" is appended only to an item that is not enabled; enabled items end right after
      // their label.
      out += indent + std::to_string(item->GetId()) + " " + kinds[kind] + " " + text_of(item->GetItemLabel()) +
             (item->IsEnabled() ? "" : " disabled") + "\n";
    }
  }
}

std::string bar_text(wxMenuBar *bar)
{
  std::string out;
  // One "menu <label>" line per top-level menu, each followed by its items indented by two spaces.
  for (size_t i = 0; i < bar->GetMenuCount(); i++) {
    out += "menu " + text_of(bar->GetMenuLabel(i)) + "\n";
    menu_text(bar->GetMenu(i), "  ", out);
  }
  return out;
}

struct CommandTexts : ::testing::Test {
  // Debug level 0 for every test in this fixture.
  debug_level_guard level{0};
  tesk_mw *mw = nullptr;
  // Each test gets a fresh window from make_window(true), destroyed again in TearDown.
  void SetUp() override { mw = mw_test::make_window(true); }
  void TearDown() override { mw_test::destroy_window(mw); }
  // The display's text since the last call.
  std::string take()
  {
    // Text not yet ended by a newline is pushed into the display first, so take() also returns a
    // trailing partial line.
    mw_test::main_display(mw)->flush_partial_line();
    std::string text = mw_test::display_lines(mw, "\n");
    // Clearing after the read means the next take() returns only what later commands printed.
    mw_test::main_display(mw)->clear();
    return text;
  }
};

TEST_F(CommandTexts, ControlCommandsListing)
{
  // The first take() throws away whatever the new window showed before the command.
  take();
  mw->process_input_line("//commands", 0, TESK_LINE_TYPED);
  EXPECT_EQ(take(),
      "\n"
      "Orvex Control Commands -------------------------------\n"
      "//commands               - this help screen\n"
      "//help                   - show keyboard shortcuts\n"
      "//version                - show client/server versions\n"
      "//break                  - send TTY *break*\n"
      "//history                - show recent client history\n"
      "//ping                   - check/update ping time\n"
      "//debug                  - display/change debug level\n"
      "//debugfile              - change name of debug file\n"
      "//cclear                 - quick clear of channel windows\n"
      "//clear                  - quick clear of all backscroll\n"
      "//quit                   - quick program exit\n"
      "//disconnect             - quick disconnect\n"
      "\n"
      "Commands Used While Disconnected -----------------------\n"
      "connect <port>           - connect on a specified port\n"
      "quit                     - quick program exit\n"
      "\n");
}

// The keyboard help as it reads; while playing it also names the function keys.
std::string keyboard_help(bool playing)
{
  // The F1-F12 line goes just before the "Up/Down" line, and only when playing is true.
  std::string text =
    "\n"
    "\n"
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
    "Keyboard controls you can use with this client:\n"
    "\n"
    "PgUp/PgDn         - lock and scroll the screen (any other key to unlock)\n"
    "Escape            - erase current line\n"
    "Control C         - (break) erase current line and stop all aliases\n"
    "Control \\         - (abort) erase current line and stop all aliases\n"
    "Control K         - erase/kill current line\n"
    "Control M         - toggle automap window\n"
    "Control P         - toggle hitpoint display bar\n"
    "Control S         - freeze screen scrolling\n"
    "Control Z         - freeze screen scrolling\n"
    "Control Q         - unfreeze screen scrolling\n"
    "Control -         - decrease font size\n"
    "Control +         - increase font size\n"
    "Control [         - decrease automap size\n"
    "Control ]         - increase automap size\n"
    "Control {         - decrease input window size\n"
    "Control }         - increase input window size\n"
    "Control 1-9       - quick open/close of popup windows\n"
    "Control-Shift 1-9 - quick enable/disable of various features\n";
  if (playing)
    text += "F1-F12            - trigger aliases 'f01' through 'f12'\n";
  return text +
         "Up/Down           - look through previous commands\n"
         "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
         "\n";
}

TEST_F(CommandTexts, KeyboardHelpOfflineAndPlaying)
{
  take();
  mw->process_input_line("//help", 0, TESK_LINE_TYPED);
  EXPECT_EQ(take(), keyboard_help(false));
  // Changing the login state alone is enough for //help to add the function-key line; no
  // connection is made.
  mw->set_login_state(TESK_LOGIN_PLAYING);
  mw->process_input_line("//help", 0, TESK_LINE_TYPED);
  EXPECT_EQ(take(), keyboard_help(true));
}

TEST_F(CommandTexts, ColorFlashSyntaxAndInGameHelp)
{
  take();
  mw->process_input_line("//colorflash", 0, TESK_LINE_TYPED);
  EXPECT_EQ(take(),
      "\n"
      "Syntax\n"
      "//colorflash <startcolor> <endcolor> <duration> [<color> <duration>] ...\n"
      "\n"
      "For example:\n"
      "//colorflash ff0000 ffff00 40 00ff00 40 00ffff 40 0000ff 40 000000 40\n"
      "\n");
  // The Basic Commands menu item is run directly. Offline it prints only the notice that in-game
  // help needs a connection.
  mw->context().wings.menus.command(MENU_BASIC_COMMANDS);
  EXPECT_EQ(take(),
      "\n"
      "\n"
      "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
      "\n"
      "You must be connected to the server to view the in-game help.\n"
      "(The on-line help is the same, you could try there instead.)\n"
      "\n"
      "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
      "\n");
}

TEST_F(CommandTexts, MenuBar)
{
  // Id 83 appears twice, as "&Online Maps" under Maps and as "&Maps" under Online Info. While
  // offline, Popups holds a single disabled "Not Connected" item.
  EXPECT_EQ(bar_text(mw->GetMenuBar()),
      "menu &File\n"
      "  1 normal &Connect\n"
      "  2 normal &Disconnect\n"
      "  -\n"
      "  3 normal &Save Logfile\n"
      "  -\n"
      "  6 normal C&lear Scrollback\n"
      "  -\n"
      "  4 normal Save and &Quit\n"
      "menu &Preferences\n"
      "  sub Layout\n"
      "    7 radio Embedded\n"
      "    8 radio Left Top\n"
      "    9 radio Left Bottom\n"
      "  -\n"
      "  sub Group Display\n"
      "    19 radio Off\n"
      "    21 radio Vertical\n"
      "    20 radio Horizontal\n"
      "    22 check Bar Invert\n"
      "  14 check &Status Bar\n"
      "  15 check S&ky Bar\n"
      "  16 check HP Bar\n"
      "  18 check Enemy HP Bar\n"
      "  17 check E&xp Bar\n"
      "  25 check Show &Color Flash Events\n"
      "  -\n"
      "  23 check Tabbed &Channel Window\n"
      "  24 check D&uplicate Channel Sends in Main Window\n"
      "  -\n"
      "  10 check &Popup Buttons\n"
      "  13 check &Function Key Buttons\n"
      "  12 check &Direction Buttons\n"
      "  11 check &Hint Buttons\n"
      "  -\n"
      "  26 check Select &Last Command\n"
      "  28 check &Enable Local Echo\n"
      "  27 check Command Separator\n"
      "  29 check Move Using &Number Pad\n"
      "  -\n"
      "  30 check Main Scrollbar\n"
      "  31 check Locking Scrollback\n"
      "  32 check Enable URL Linking\n"
      "  -\n"
      "  34 check Enable Sounds\n"
      "  -\n"
      "  35 normal Use Default Preferences\n"
      "menu &Themes\n"
      "  sub Button Colors\n"
      "    45 radio Red\n"
      "    46 radio Brown\n"
      "    47 radio Yellow\n"
      "    48 radio YGreen\n"
      "    49 radio Green\n"
      "    50 radio Cyan\n"
      "    51 radio Blue\n"
      "    52 radio Purple\n"
      "    53 radio Grey\n"
      "  sub Background Colors\n"
      "    36 radio Red\n"
      "    37 radio Brown\n"
      "    38 radio Yellow\n"
      "    39 radio YGreen\n"
      "    40 radio Green\n"
      "    41 radio Cyan\n"
      "    42 radio Blue\n"
      "    43 radio Purple\n"
      "    44 radio Grey\n"
      "  sub Background Styles\n"
      "    54 radio None\n"
      "    55 radio Solid\n"
      "    56 radio Maze1\n"
      "    57 radio Maze2\n"
      "    58 radio Maze3\n"
      "    59 radio Bubbles\n"
      "  60 normal Default Color/Background\n"
      "  -\n"
      "  sub Font Colors\n"
      "    61 radio Default\n"
      "    62 radio ZMud Font Colors\n"
      "    63 radio GMud Font Colors\n"
      "    64 radio Bright Font Colors\n"
      "  65 normal Bigger Font\n"
      "  66 normal Smaller Font\n"
      "  33 check Compact Font\n"
      "  -\n"
      "  67 normal Change &Font\n"
      "  68 normal Change &Button/UI Font\n"
      "menu &Popups\n"
      "  110 normal Not Connected disabled\n"
      "menu &Maps\n"
      "  83 normal &Online Maps\n"
      "  -\n"
      "  69 check &Automap\n"
      "  70 check Docked Map\n"
      "  -\n"
      "  71 normal Big Map\n"
      "  72 normal Medium Map\n"
      "  73 normal Small Map\n"
      "  -\n"
      "  74 normal Increase Map Size\n"
      "  75 normal Decrease Map Size\n"
      "menu Online &Info\n"
      "  79 normal Vandrel &Web Site\n"
      "  80 normal Player &Forums\n"
      "  82 normal &Help Search\n"
      "  -\n"
      "  83 normal &Maps\n"
      "  86 normal &Quests\n"
      "  85 normal S&pells and Skills\n"
      "  84 normal &Shops and Stores\n"
      "  -\n"
      "  88 normal Game &Rules\n"
      "  89 normal All &Commands\n"
      "  90 normal S&ocials\n"
      "  91 normal F.A.&Q.\n"
      "  -\n"
      "  92 normal Recent &Changes\n"
      "menu &Help\n"
      "  76 normal &Keyboard Shortcuts\n"
      "  77 normal &Basic Commands\n"
      "  78 normal &More Commands\n"
      "  -\n"
      "  93 normal &About\n");
}

}  // namespace
