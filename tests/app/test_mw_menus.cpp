// The menu wing on a real main window that never connects: help, version and
// in-game help texts offline, font and pane size steps with their floors and
// ceilings, the server's "config" commands on the options, the menu marks,
// log saving in both formats (and to a missing directory and a non-ASCII
// path), and the web items starting a stub browser with the exact address.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "background_pattern.h"
#include "bitmap_font.h"
#include "menu_bar.h"
#include "channel_window.h"
#include "config_commands.h"
#include "embedded_window.h"
#include "hint_buttons.h"
#include "input_window.h"
#include "main_display.h"
#include "automap_window.h"
#include "pane_status.h"
#include "status_display.h"
#include "debug_level_guard.h"
#include "menu_ids.h"
#include "log_save.h"
#include "mw_test_support.h"
#include "panes.h"
#include "pane_channels.h"
#include "ov_config.h"
#include "pane_buttons.h"
#include "session_test_support.h"

namespace {

using session_test::read_file;
using session_test::temp_dir;

struct MenuWing : ::testing::Test {
  tesk_mw *mw = nullptr;
  OvConfig *config = OvConfig::instance();
  void SetUp() override
  {
    config->setup_default_config(nullptr);
    mw = mw_test::make_window(false);
  }
  void TearDown() override { mw->Destroy(); }
  std::string shown() { return mw_test::display_lines(mw, "\n"); }
};

const char rule[] = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";

TEST_F(MenuWing, KeyboardHelpOffline)
{
  mw->context().wings.menus.command(MENU_KEYBOARD_HELP);
  std::string text = shown();
  EXPECT_NE(text.find(std::string(rule) + "\nKeyboard controls you can use with this client:\n\n"
                                          "PgUp/PgDn         - lock and scroll the screen (any other key to unlock)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Control \\         - (abort) erase current line and stop all aliases\n"), std::string::npos);
  EXPECT_NE(text.find("Control-Shift 1-9 - quick enable/disable of various features\n"
                      "Up/Down           - look through previous commands\n" +
                      std::string(rule)),
            std::string::npos)
      << text;
  // Only while logged in.
  EXPECT_EQ(text.find("F1-F12"), std::string::npos);
  mw->set_login_state(TESK_LOGIN_PLAYING);
  mw->context().wings.help.keyboard_help();
  EXPECT_NE(shown().find("\nF1-F12            - trigger aliases 'f01' through 'f12'\nUp/Down"), std::string::npos);
}

TEST_F(MenuWing, VersionAndInGameHelpOffline)
{
  mw->context().wings.menus.command(MENU_ABOUT);
  std::string text = shown();
  EXPECT_NE(text.find("Vandrel Client Version: 1.097-g64-rc2\nClient config directory:   "), std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string(rule) + "\n\nUnable to retrieve server version."), std::string::npos) << text;
  mw->context().wings.menus.command(MENU_BASIC_COMMANDS);
  EXPECT_NE(shown().find("\nYou must be connected to the server to view the in-game help.\n"
                         "(The on-line help is the same, you could try there instead.)\n\n" +
                         std::string(rule)),
            std::string::npos)
      << shown();
  mw->context().wings.menus.command(MENU_CONNECT + 1);  // Disconnect while not connected
  EXPECT_NE(shown().find("\nYou are not connected to the server.\n"), std::string::npos);
}

TEST_F(MenuWing, FontSteps)
{
  if (!main_text_font)
    main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  tesk_main_font_size = 4;
  mw->context().wings.fonts.smaller();
  EXPECT_EQ(tesk_main_font_size, 3);
  EXPECT_EQ(main_text_font->GetPointSize(), 3);
  mw->context().wings.fonts.smaller();  // at the floor: nothing changes
  EXPECT_EQ(tesk_main_font_size, 3);
  EXPECT_EQ(main_text_font->GetPointSize(), 3);
  mw->context().wings.fonts.bigger();
  EXPECT_EQ(tesk_main_font_size, 4);
  EXPECT_EQ(main_text_font->GetPointSize(), 4);
  // Growth stops at the largest size a saved file keeps.
  tesk_main_font_size = 150;
  mw->context().wings.fonts.bigger();
  EXPECT_EQ(tesk_main_font_size, 150);
  tesk_main_font_size = 8;
  main_text_font->SetPointSize(8);
}

// The font dialogs' choices: the main font takes face, style, weight and size
// and the record keeps them; the button font's large form is 2 points
// larger. A size beyond what a saved file keeps is held at the largest it
// keeps, so the size shown is the size read back at the next start.
TEST_F(MenuWing, FontDialogChoices)
{
  if (!main_text_font)
    main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  if (!button_font)
    button_font = new tesk_bitmap_font(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  if (!large_button_font)
    large_button_font = new tesk_bitmap_font(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  int main_before = tesk_main_font_size;

  wxFont chosen(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
  mw->context().wings.fonts.use_main(chosen);
  EXPECT_EQ(tesk_main_font_size, 12);
  EXPECT_EQ(main_text_font->GetPointSize(), 12);
  EXPECT_EQ(main_text_font->GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(main_text_font->GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(main_text_font->GetFaceName(), chosen.GetFaceName());
  EXPECT_EQ(config->get_font_size(), 12);
  EXPECT_EQ(mw_test::main_display(mw)->text_window->store.font(), main_text_font);

  struct row {
    int chosen, kept;
  } sizes[] = {{150, 150}, {151, 150}, {400, 150}, {3, 3}, {1, 3}};
  for (const row &r : sizes) {
    chosen.SetPointSize(r.chosen);
    mw->context().wings.fonts.use_main(chosen);
    EXPECT_EQ(tesk_main_font_size, r.kept) << r.chosen;
    EXPECT_EQ(main_text_font->GetPointSize(), r.kept) << r.chosen;
    EXPECT_EQ(config->get_font_size(), r.kept) << r.chosen;

    mw->context().wings.fonts.use_buttons(chosen);
    EXPECT_EQ(button_font->GetPointSize(), r.kept) << r.chosen;
    EXPECT_EQ(large_button_font->GetPointSize(), r.kept + 2) << r.chosen;
    EXPECT_EQ(config->get_button_font_size(), r.kept) << r.chosen;
  }
  EXPECT_EQ(button_font->GetWeight(), wxFONTWEIGHT_BOLD);

  wxFont plain(main_before, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  mw->context().wings.fonts.use_main(plain);
  mw->context().wings.fonts.use_buttons(wxFont(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
}

TEST_F(MenuWing, ClearScrollbackEmptiesTheDisplaysAndSaysSo)
{
  mw_test::main_pane(mw).print("old text\nmore old text\n");
  mw->context().wings.stream.process_tagged_data("chdiv", "gossip", 0);
  mw->context().wings.stream.route_text("hello\n", 6);
  mw->context().wings.stream.process_tagged_data("chudiv", "", 0);
  ASSERT_NE(mw->context().panes.channels.window()->channels, nullptr);

  mw->context().wings.menus.command(MENU_CLEAR_SCROLLBACK);
  EXPECT_EQ(mw->context().panes.channels.window()->channels, nullptr);
  // The message's first newline opens the cleared display and is not shown.
  EXPECT_EQ(mw_test::display_lines(mw), "||Scrollback cleared.|||");
}

// Control+Shift with the brackets, plus and minus: the size steps stop at
// the sizes the configuration keeps.
TEST_F(MenuWing, PaneSizeSteps)
{
  OvConfig *c = OvConfig::instance();
  tesk_mw *w = mw;
  c->set_input_height(30);
  w->control_key_command('[', 1);
  EXPECT_EQ(c->get_input_height(), 24);
  w->control_key_command('[', 1);
  EXPECT_EQ(c->get_input_height(), 24);
  c->set_input_height(48);
  w->control_key_command(']', 1);
  EXPECT_EQ(c->get_input_height(), 60);
  c->set_input_height(795);
  w->control_key_command(']', 1);
  EXPECT_EQ(c->get_input_height(), 800);
  c->set_channel_window_height(78);
  w->control_key_command('+', 1);
  EXPECT_EQ(c->get_channel_window_height(), 80);
  c->set_channel_window_height(12);
  w->control_key_command('-', 1);
  EXPECT_EQ(c->get_channel_window_height(), 10);
}

TEST_F(MenuWing, ServerConfigCommandsSetOptions)
{
  debug_level_guard level(0);
  struct row {
    const char *command;
    int (OvConfig::*get)();
    int expect;
  } rows[] = {
      {"hint_buttons disable", &OvConfig::get_hint_button_enable, 0},
      {"HINT_BUTTONS Enable", &OvConfig::get_hint_button_enable, 1},
      {"fkey_buttons disable", &OvConfig::get_fkey_button_display, 0},
      {"fkey_buttons flash", &OvConfig::get_fkey_button_display, 0},  // bad command: unchanged
      {"status_bar disable", &OvConfig::get_hpbar_enable, 0},
      {"status_bar flash", &OvConfig::get_hpbar_enable, 1},
      {"popup_buttons disable", &OvConfig::get_popup_display, 0},
      {"direction_buttons disable", &OvConfig::get_direction_button_enable, 0},
      {"exp_bar disable and more", &OvConfig::get_exp_display, 0},
      {"exp_bar enable", &OvConfig::get_exp_display, 1},
      {"automap disable", &OvConfig::get_automap_display, 0},
      {"automap flash", &OvConfig::get_automap_display, 1},
  };
  for (const row &r : rows) {
    mw->context().wings.stream.process_tagged_data("config", r.command, 0);
    OvConfig *c = OvConfig::instance();
    EXPECT_EQ((c->*r.get)(), r.expect) << r.command;
  }
  // The map size items follow the automap switch.
  mw->context().wings.stream.process_tagged_data("config", "automap disable", 0);
  EXPECT_FALSE(mw->GetMenuBar()->IsEnabled(MENU_BIG_MAP));
  EXPECT_FALSE(mw->GetMenuBar()->FindItem(MENU_AUTOMAP)->IsChecked());
  mw->context().wings.stream.process_tagged_data("config", "automap enable", 0);
  EXPECT_TRUE(mw->GetMenuBar()->IsEnabled(MENU_DECREASE_MAP_SIZE));
  EXPECT_TRUE(mw->GetMenuBar()->FindItem(MENU_AUTOMAP)->IsChecked());
}

// Every "config" row that takes "flash" starts its pane's border flash (the
// popup buttons have no buttons offline); a row without a pane here fails.
TEST_F(MenuWing, EveryConfigFlashReachesItsPane)
{
  debug_level_guard level(0);
  ASSERT_NE(mw->context().panes.hints.hints(), nullptr);
  ASSERT_NE(mw->context().panes.status.vitals(), nullptr);
  const std::map<std::string, tesk_embedded_window *> faces = {
      {"automap", mw->context().panes.automap.window()},
      {"hint_buttons", mw->context().panes.hints.hints()->buttons[0]},
      {"status_bar", mw->context().panes.status.vitals()},
      {"main_window", mw_test::main_display(mw)},
      {"input_window", mw->context().panes.input.window()},
  };
  for (int i = 0; i < tesk_config_target_count; i++) {
    const tesk_config_target &row = tesk_config_targets[i];
    if (!(row.takes & TESK_CFG_FLASH) || std::string(row.word) == "popup_buttons")
      continue;
    auto face = faces.find(row.word);
    ASSERT_NE(face, faces.end()) << row.word;
    ASSERT_NE(face->second, nullptr) << row.word;
    face->second->flash_remaining = 0;
    mw->context().wings.stream.process_tagged_data("config", (std::string(row.word) + " flash").c_str(), 0);
    EXPECT_GT(face->second->flash_remaining, 0) << row.word;
  }
}

TEST_F(MenuWing, MarksFollowTheRecordWhenBuilt)
{
  wxMenuBar *bar = mw->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  struct row {
    int id;
    int (OvConfig::*get)();
  } checks[] = {
      {MENU_HINT_BUTTONS, &OvConfig::get_hint_button_enable}, {MENU_STATUS_BAR, &OvConfig::get_status_bar},
      {MENU_URL_LINKING, &OvConfig::get_url_hotlinking},      {MENU_COMPACT_FONT, &OvConfig::get_compact_mode},
      {MENU_DOCKED_MAP, &OvConfig::get_automap_docked},       {MENU_ENABLE_SOUNDS, &OvConfig::get_system_audio},
  };
  for (const row &r : checks)
    EXPECT_EQ(bar->FindItem(r.id)->IsChecked(), (OvConfig::instance()->*r.get)() != 0) << r.id;
  int layout_item = MENU_LAYOUT_EMBEDDED + config->get_current_layout();
  EXPECT_TRUE(bar->FindItem(layout_item)->IsChecked());
  // A radio item is never unmarked directly: its group keeps one mark.
  mw->context().wings.menus.check_item(layout_item, 0);
  EXPECT_TRUE(bar->FindItem(layout_item)->IsChecked());
}

// Every option item, chosen by its id, changes its option, and its mark
// follows the option whether the menu or a setter changed it.
TEST_F(MenuWing, EveryOptionItemFollowsItsSetting)
{
  debug_level_guard level(0);
  // Through a local: the sanitizer build misreads ->* on a fixture member.
  OvConfig *c = OvConfig::instance();
  wxMenuBar *bar = mw->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  int options = 0;
  for (const tesk_menu_row *r = tesk_menu_rows; r->kind >= 0; r++) {
    if (!r->set)
      continue;
    options++;
    wxMenuItem *item = bar->FindItem(r->id);
    ASSERT_NE(item, nullptr) << r->id;
    if (r->kind == TESK_ITEM_RADIO) {
      mw->context().wings.menus.command(r->id);
      EXPECT_EQ((c->*r->get)(), r->value) << r->id;
      EXPECT_TRUE(item->IsChecked()) << r->id;
      continue;
    }
    // Sound cannot start without a sound card; its mark still follows.
    int steps = 4;
    for (int step = 0; step < steps; step++) {
      int before = (c->*r->get)();
      if (step < 2)
        mw->context().wings.menus.command(r->id);
      else
        (c->*r->set)(!before);
      if (r->id != MENU_ENABLE_SOUNDS) {
        EXPECT_EQ((c->*r->get)() != 0, !before) << r->id << " step " << step;
      }
      EXPECT_EQ(item->IsChecked(), (c->*r->get)() != 0) << r->id << " step " << step;
    }
  }
  EXPECT_GT(options, 40);
  // The automap's own items.
  for (int id : {MENU_AUTOMAP, MENU_DOCKED_MAP}) {
    const tesk_menu_row *r = tesk_menu_row_of(id);
    for (int step = 0; step < 2; step++) {
      int before = (c->*r->get)();
      mw->context().wings.menus.command(id);
      EXPECT_EQ((c->*r->get)() != 0, !before) << id;
      EXPECT_EQ(bar->FindItem(id)->IsChecked(), !before) << id;
    }
  }
}

TEST_F(MenuWing, MarkingAnItemRaisesNoMenuEvent)
{
  // A mark set by the program must not come back as a click, or every click
  // on a check item would toggle its option twice.
  int events = 0;
  auto count = [&](wxCommandEvent &) { events++; };
  mw->Bind(wxEVT_MENU, count, MENU_URL_LINKING);
  int before = config->get_url_hotlinking();
  for (int i = 0; i < 4; i++)
    mw->context().wings.menus.check_item(MENU_URL_LINKING, i & 1);
  mw->context().wings.menus.check_item(MENU_LAYOUT_LEFT_TOP, 1);
  wxTheApp->ProcessPendingEvents();
  wxYield();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(config->get_url_hotlinking(), before);
  // A real command still arrives once.
  wxCommandEvent click(wxEVT_MENU, MENU_URL_LINKING);
  mw->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(events, 1);
}

TEST_F(MenuWing, SaveLogInBothFormats)
{
  temp_dir dir;
  mw_test::main_pane(mw).print("first line\nsecond line\n");
  std::string plain = dir.path + "/log.html";  // the chosen format wins over the name
  EXPECT_EQ(tesk_save_log_to(mw->context().panes.main, plain.c_str(), plain.c_str(), 1), 1);
  std::string text = read_file(plain);
  EXPECT_NE(text.find("first line\nsecond line\n"), std::string::npos);
  EXPECT_EQ(text.find("<html"), std::string::npos);
  EXPECT_NE(shown().find("Plain text log saved to file '" + plain + "'."), std::string::npos);

  std::string html = dir.path + "/log.txt";
  EXPECT_EQ(tesk_save_log_to(mw->context().panes.main, html.c_str(), html.c_str(), 0), 1);
  EXPECT_NE(read_file(html).find("first line"), std::string::npos);
  EXPECT_NE(read_file(html).find("<"), std::string::npos);
  EXPECT_NE(shown().find("HTML log saved to file '" + html + "'."), std::string::npos);

  // The file goes exactly where the user chose; only the message is plain ASCII.
  std::string chosen = dir.path + "/l\xc3\xb6g.txt";
  EXPECT_EQ(tesk_save_log_to(mw->context().panes.main, chosen.c_str(), chosen.c_str(), 1), 1);
  struct stat st;
  EXPECT_EQ(stat(chosen.c_str(), &st), 0);
  EXPECT_NE(stat((dir.path + "/loeg.txt").c_str(), &st), 0);  // not the transliterated name
  EXPECT_NE(shown().find("Plain text log saved to file '" + dir.path + "/loeg.txt'."), std::string::npos) << shown();

  std::string missing = dir.path + "/no/such/dir/log.txt";
  EXPECT_EQ(tesk_save_log_to(mw->context().panes.main, missing.c_str(), missing.c_str(), 1), 0);
  EXPECT_NE(shown().find("Error - unable to open file '" + missing + "'.\nLogfile was not saved!\n"),
            std::string::npos)
      << shown();
}

// The logo's link in the frame's corner answers the left button only: the
// frame's own mouse events, sent where the link is, start the browser once.
TEST_F(MenuWing, LogoLinkAnswersTheLeftButtonOnly)
{
  session_test::browser_stub browser;
  wxSize size = mw->GetClientSize();
  mw->context().panes.background.logo() = place_logo(config->get_current_layout(), size.x, size.y, 100, 14, 172, 43);
  wxPoint centre(mw->context().panes.background.logo().link_x + mw->context().panes.background.logo().link_width / 2,
                 mw->context().panes.background.logo().link_y + mw->context().panes.background.logo().link_height / 2);
  auto press = [&](wxEventType type, wxPoint at) {
    wxMouseEvent event(type);
    event.SetEventObject(mw);
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.m_rightDown = type == wxEVT_RIGHT_DOWN;
    event.m_middleDown = type == wxEVT_MIDDLE_DOWN;
    mw->GetEventHandler()->ProcessEvent(event);
  };
  const char opening[] = "Opening the main Vandrel web page in your browser...";
  press(wxEVT_RIGHT_DOWN, centre);
  press(wxEVT_MIDDLE_DOWN, centre);
  press(wxEVT_RIGHT_DCLICK, centre);
  press(wxEVT_LEFT_DOWN, wxPoint(mw->context().panes.background.logo().link_x, centre.y));  // on the edge: outside
  press(wxEVT_LEFT_DOWN, centre);
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((got = read_file(browser.args)).empty() && std::chrono::steady_clock::now() < until)
    wxMilliSleep(10);
  EXPECT_EQ(got, "http://127.0.0.1/?ov\n");
  // The other presses came first: had any of them started the browser, the
  // text would be there more than once.
  std::string text = shown();
  EXPECT_NE(text.find(opening), std::string::npos) << text;
  EXPECT_EQ(text.find(opening), text.rfind(opening)) << text;
}

TEST_F(MenuWing, WebItemsStartTheBrowserWithTheExactAddress)
{
  session_test::browser_stub browser;
  const std::string &args = browser.args;
  struct row {
    int id;
    const char *url;
    const char *text;
  } rows[] = {
      {MENU_FORUMS, "http://127.0.0.1/forum\n", "Opening the Vandrel Player Forums in your browser..."},
      {MENU_FAQ, "http://127.0.0.1:8080/faq\n", "Opening the Vandrel FAQ in your web browser..."},
      {MENU_WEB_SITE, "http://127.0.0.1/?ov\n", "Opening the main Vandrel web page in your browser..."},
      // An id on no item, and the id the Maps and Online Info menus share.
      {MENU_AREAS, "http://127.0.0.1:8080/areas\n", "Opening the Vandrel Area list in your web browser..."},
      {MENU_MAPS_PAGE, "http://127.0.0.1/maps?ov\n", "Opening the Vandrel Maps page in your web browser..."},
  };
  for (const row &r : rows) {
    unlink(args.c_str());
    mw->context().wings.menus.command(r.id);
    std::string got;
    for (int i = 0; i < 500 && (got = read_file(args)).empty(); i++)
      wxMilliSleep(10);
    EXPECT_EQ(got, r.url);
    EXPECT_NE(shown().find(r.text), std::string::npos) << shown();
  }
}

} // namespace
