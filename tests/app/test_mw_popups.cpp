// Popup windows on a real main window that never connects: the payload
// table, creation with its options and sizes, the "&Popups" menu (insert
// position, limit, separator once), divert and append targets, opening and
// closing, the edge-of-screen reset, destruction with saved positions,
// closed popups keeping no bitmaps, and an open popup's scroll bar following
// its view through the server's text, the wheel and a drag of the thumb; under
// a window manager, that of the first popup shown too, where the toolkit
// draws its thumb. Popups that show their end, open or closed, show it
// after a font change, as the main and channel displays do, and at a new
// width. A click on an address whose release went elsewhere costs no press.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "ansi_display.h"
#include "bitmap_font.h"
#include "channel_window.h"
#include "color_theme.h"
#include "control_commands.h"
#include "debug_level_guard.h"
#include "e2e_test_support.h"
#include "fonts.h"
#include "menu_ids.h"
#include "mw_test_support.h"
#include "pane_channels.h"
#include "panes.h"
#include "ov_config.h"
#include "popup_payload.h"
#include "popup_windows.h"
#include "process_values.h"
#include "session_test_support.h"
#include "textctrl.h"

namespace {

TEST(PopupPayload, Lines)
{
  debug_level_guard level(0);
  struct row {
    const char *text;
    int ok, columns, rows, noscroll, nowrap, menuonly;
    const char *command;
  } rows[] = {
      {"inv\nInventory\n40 10\ninventory\n", 1, 40, 10, 0, 0, 0, "inventory"},
      {"inv\nInventory\n40 10\ninventory\nNoWrap MENUONLY", 1, 40, 10, 0, 1, 1, "inventory"},
      {"inv\nInventory\n 40\n\nnoscroll\n", 1, 40, 0, 1, 0, 0, ""},
      {"inv\nInventory\nwide tall\nx\n", 1, 0, 0, 0, 0, 0, "x"},
      {"inv\nInventory\n40 10\ninventory", 0, 0, 0, 0, 0, 0, ""},
      {"inv\nInventory\n", 0, 0, 0, 0, 0, 0, ""},
  };
  for (const row &r : rows) {
    tesk_popup_spec spec;
    ASSERT_EQ(tesk_popup_parse(r.text, &spec), r.ok) << r.text;
    if (!r.ok)
      continue;
    EXPECT_EQ(spec.name, "inv");
    EXPECT_EQ(spec.columns, r.columns) << r.text;
    EXPECT_EQ(spec.rows, r.rows) << r.text;
    EXPECT_EQ(spec.noscroll, r.noscroll) << r.text;
    EXPECT_EQ(spec.nowrap, r.nowrap) << r.text;
    EXPECT_EQ(spec.menuonly, r.menuonly) << r.text;
    EXPECT_EQ(spec.command, r.command);
  }
  // Names and commands are cut once, here.
  tesk_popup_spec spec;
  std::string text = std::string(500, 'n') + "\nt\n1 1\n" + std::string(500, 'c') + "\n";
  ASSERT_EQ(tesk_popup_parse(text.c_str(), &spec), 1);
  EXPECT_EQ(spec.name.size(), 400u);
  EXPECT_EQ(spec.command.size(), 400u);
}

TEST(PopupPayload, MissingLinesAreLogged)
{
  debug_level_guard level(2);
  tesk_popup_spec spec;
  std::string log = session_test::debug_log_of([&] {
    tesk_popup_parse("inv\nInventory\n40 10\ninventory", &spec);
    tesk_popup_parse("inv", &spec);
  });
  EXPECT_EQ(log, "Error in tesk_popup_manager::create_window(), no command.\n"
                 "Error in tesk_popup_manager::create_window(), no name.\n");
}

struct PopupWing : ::testing::Test {
  tesk_mw *mw = nullptr;
  OvConfig *config = OvConfig::instance();
  void SetUp() override
  {
    config->setup_default_config(nullptr);
    create_color_themes();
    if (!main_text_font)
      main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    mw = mw_test::make_window(false);
    ASSERT_NE(mw->context().panes.popups.manager(), nullptr);
    mw->context().panes.popups.manager()->set_geometry(0, 0, 400, 46);
    mw->context().panes.popups.manager()->set_visible(true);
  }
  void TearDown() override
  {
    mw->context().panes.popups.close_all();
    mw->Destroy();
  }
  void create(const std::string &name, const char *options = "")
  {
    std::string text = name + "\nTitle of " + name + "\n40 10\nlook " + name + "\n" + options;
    mw->context().wings.stream.process_tagged_data("window_create", text.c_str(), 0);
  }
  wxMenu *menu() { return mw->GetMenuBar()->GetMenu(mw->GetMenuBar()->FindMenu("&Popups")); }
};

TEST_F(PopupWing, CreateGivesAHiddenWindowAButtonAndAMenuItem)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->target, nullptr);
  EXPECT_FALSE(b->target->IsShown());
  EXPECT_TRUE(b->IsShown());
  EXPECT_STREQ(b->target->command, "look inv");
  int cw = 0, lh = 0;
  b->target->display->text_window->store.get_font_metrics(&cw, &lh);
  EXPECT_EQ(b->target->GetClientSize(), wxSize(40 * cw, 10 * lh + lh / 2));
  EXPECT_EQ(b->target->GetPosition(), wxPoint(48, 48));
  // The menu: the item on top, then the separator and the reset item; no placeholder.
  wxMenu *m = menu();
  EXPECT_EQ(m->FindItem(MENU_POPUPS_NOT_CONNECTED), nullptr);
  ASSERT_EQ(m->GetMenuItemCount(), 3u);
  EXPECT_EQ(m->FindItemByPosition(0)->GetId(), MENU_POPUP_FIRST);
  EXPECT_TRUE(m->FindItemByPosition(1)->IsSeparator());
  EXPECT_EQ(m->FindItemByPosition(2)->GetId(), MENU_POPUP_EXTRA);
  create("eq");
  EXPECT_EQ(m->GetMenuItemCount(), 4u);  // one separator only
  EXPECT_EQ(m->FindItemByPosition(0)->GetId(), MENU_POPUP_FIRST + 1);
  // A second definition of a name changes nothing.
  create("inv");
  EXPECT_EQ(m->GetMenuItemCount(), 4u);
  // Divert and append reach the popup's display; an unknown name falls back.
  mw->context().wings.stream.process_tagged_data("divert", "inv", 0);
  EXPECT_EQ(mw->context().wings.stream.text_target(), b->target->display);
  mw->context().wings.stream.process_tagged_data("undivert", "", 0);
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_display(mw));
  mw->context().wings.stream.process_tagged_data("append", "nothing", 0);
  EXPECT_NE(mw_test::display_lines(mw).find("Sorry, no popup window by that name has been defined."),
            std::string::npos);
}

// The server's colour flash plays where the text goes: in a diverted popup,
// else in the main display; never while the player turned flashes off.
TEST_F(PopupWing, ColourFlashPlaysOnTheTextTarget)
{
  create("inv");
  tesk_textctrl *popup = mw->context().panes.popups.manager()->buttons->target->display->text_window;
  tesk_textctrl *main = mw_test::main_display(mw)->text_window;
  OvConfig *options = OvConfig::instance();
  const int allowed = options->get_colorflash_enable();
  options->set_colorflash_enable(1);
  mw->context().wings.stream.process_tagged_data("divert", "inv", 0);
  mw->context().wings.stream.process_tagged_data("event", "colorflash ff0000 ff0000 300", 0);
  EXPECT_FALSE(popup->flashes.empty());
  EXPECT_TRUE(main->flashes.empty());
  mw->context().wings.stream.process_tagged_data("undivert", "", 0);
  mw->context().wings.stream.process_tagged_data("event", "colorflash 00ff00 00ff00 300", 0);
  EXPECT_FALSE(main->flashes.empty());
  main->flashes.clear();
  options->set_colorflash_enable(0);
  mw->context().wings.stream.process_tagged_data("event", "colorflash 00ff00 00ff00 300", 0);
  EXPECT_TRUE(main->flashes.empty());
  options->set_colorflash_enable(allowed);
  popup->flashes.clear();
}

TEST_F(PopupWing, MenuOnlyAndTheSixteenItemLimit)
{
  debug_level_guard level(2);
  create("bag", "nowrap MenuOnly");
  ASSERT_NE(mw->context().panes.popups.manager()->menu_only, nullptr);
  EXPECT_FALSE(mw->context().panes.popups.manager()->menu_only->IsShown());
  EXPECT_EQ(mw->context().panes.popups.manager()->buttons, nullptr);
  std::string log = session_test::debug_log_of([&] {
    for (int i = 1; i < 17; i++)
      create("p" + std::to_string(i));
  });
  EXPECT_EQ(mw->context().panes.popups.menu_count(), 16);
  EXPECT_NE(log.find("tesk_mw::add_popup_menu_item : too many popup windows!\n"), std::string::npos);
  // The 17th still works through its button.
  EXPECT_NE(mw->context().panes.popups.manager()->find("p16"), nullptr);
  // Each item toggles the popup it was made for.
  wxCommandEvent click(wxEVT_MENU, MENU_POPUP_FIRST);
  mw->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(mw->context().panes.popups.manager()->find("bag")->target->IsShown());
}

TEST_F(PopupWing, AThousandDefinitionsMakeAtMostTheBound)
{
  debug_level_guard level(1);
  size_t frames_before = wxTopLevelWindows.size();
  size_t children_before = mw->GetChildren().size();
  std::string log = session_test::debug_log_of([&] {
    for (int i = 0; i < 1000; i++)
      create("pop" + std::to_string(i), i % 2 ? "menuonly" : "");
  });
  EXPECT_EQ(mw->context().panes.popups.manager()->count(), (int)TESK_POPUP_MAX);
  EXPECT_LE(wxTopLevelWindows.size(), frames_before + TESK_POPUP_MAX);
  // Each popup: its frame and its button.
  EXPECT_LE(mw->GetChildren().size(), children_before + 2 * TESK_POPUP_MAX);
  EXPECT_NE(log.find("popups already, 'pop"), std::string::npos);
  EXPECT_NE(mw->context().panes.popups.manager()->find("pop31"), nullptr);
  EXPECT_EQ(mw->context().panes.popups.manager()->find("pop32"), nullptr);
  // The places kept for the character are bounded as well.
  EXPECT_LE(config->current()->popups.size(), (size_t)OV_CONFIG_MAX_POPUP_GEOMETRIES);
  // Text for one past the bound falls back to the main display.
  mw->context().wings.stream.process_tagged_data("divert", "pop500", 0);
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_display(mw));
  // After the connection's popups go, new ones can be made again.
  mw->context().panes.popups.close_all();
  create("again");
  EXPECT_EQ(mw->context().panes.popups.manager()->count(), 1);
}

// A tab in a server's popup name would start an accelerator and leave the
// item without a label: it is shown as a space, and so is an empty name.
TEST_F(PopupWing, TabInANameStartsNoAccelerator)
{
  create("\tspells");
  wxMenuItem *item = menu()->FindItemByPosition(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabel(), " spells");
  EXPECT_NE(mw->context().panes.popups.manager()->find("\tspells"), nullptr);
  create("");
  item = menu()->FindItemByPosition(0);
  EXPECT_EQ(item->GetItemLabel(), " ");
}

TEST_F(PopupWing, OpenCloseAndTheScreenEdge)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  b->target->Move(-500, 100);
  b->toggle_state();
  EXPECT_TRUE(b->target->IsShown());
  EXPECT_EQ(b->look.state, TESK_BUTTON_DOWN);
  EXPECT_TRUE(menu()->FindItem(MENU_POPUP_FIRST)->IsChecked());
  EXPECT_EQ(b->target->GetPosition().x, 48);
  // The close box hides the window and keeps it.
  b->target->Close();
  EXPECT_FALSE(b->target->IsShown());
  EXPECT_EQ(b->look.state, TESK_BUTTON_UP);
  EXPECT_FALSE(menu()->FindItem(MENU_POPUP_FIRST)->IsChecked());
  ASSERT_NE(b->target, nullptr);
  b->target->Move(100, tesk_screen_ysize - 20);
  b->toggle_state();
  EXPECT_EQ(b->target->GetPosition().y, 48);
}

// A popup keeps its display's bitmaps only while it is open; opened again it
// paints what a display painted whole would: the same face when nothing came,
// and the text that came while it was closed.
TEST_F(PopupWing, AClosedPopupHoldsNoBitmapsAndShowsItsTextWhenOpened)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  tesk_ansi_display *d = b->target->display;
  EXPECT_EQ(d->bitmap_bytes(), 0u);
  mw->context().wings.stream.process_tagged_data("divert", "inv", 0);
  mw->context().wings.stream.route_text("You carry a lamp.\n", 18);
  mw->context().wings.stream.process_tagged_data("undivert", "", 0);
  EXPECT_EQ(d->bitmap_bytes(), 0u);

  b->toggle_state();
  ASSERT_TRUE(b->target->IsShown());
  EXPECT_EQ(wxSize(d->backing->GetWidth(), d->backing->GetHeight()), d->GetSize());
  std::vector<uint8_t> first = mw_test::painted_face(d);
  EXPECT_EQ(first, mw_test::fresh_face(d));
  b->target->Close();
  EXPECT_EQ(d->bitmap_bytes(), 0u);
  b->toggle_state();
  EXPECT_EQ(mw_test::painted_face(d), first);

  b->toggle_state();
  mw->context().wings.stream.process_tagged_data("append", "inv", 0);
  mw->context().wings.stream.route_text("And a rope.\n", 12);
  mw->context().wings.stream.process_tagged_data("unappend", "", 0);
  EXPECT_EQ(d->bitmap_bytes(), 0u);
  b->toggle_state();
  EXPECT_NE(mw_test::display_lines(d).find("And a rope."), std::string::npos);
  std::vector<uint8_t> second = mw_test::painted_face(d);
  EXPECT_EQ(second, mw_test::fresh_face(d));
  EXPECT_NE(second, first);
}

// Control with a digit opens or closes that popup window, only while playing.
TEST_F(PopupWing, ControlDigitTogglesItsWindowWhilePlaying)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  mw->set_login_state(TESK_LOGIN_NONE);
  mw->control_key_command('1', 0);
  EXPECT_FALSE(b->target->IsShown());
  mw->set_login_state(TESK_LOGIN_PLAYING);
  mw->control_key_command('1', 0);
  EXPECT_TRUE(b->target->IsShown());
  mw->control_key_command('1', 1);  // Shift+1 is the automap's
  EXPECT_TRUE(b->target->IsShown());
  mw->control_key_command('1', 0);
  EXPECT_FALSE(b->target->IsShown());
}

// A name longer than a label holds is cut when the popup is made; the same
// name given to divert and append is cut the same way and finds it.
TEST_F(PopupWing, OverlongNamesFindTheirPopup)
{
  std::string name(450, 'n');
  create(name);
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(strlen(b->label), 400u);
  mw->context().wings.stream.process_tagged_data("divert", name.c_str(), 0);
  EXPECT_EQ(mw->context().wings.stream.text_target(), b->target->display);
  mw->context().wings.stream.process_tagged_data("undivert", "", 0);
  mw->context().wings.stream.process_tagged_data("append", name.c_str(), 0);
  EXPECT_EQ(mw->context().wings.stream.text_target(), b->target->display);
  mw->context().wings.stream.process_tagged_data("undivert", "", 0);
  // Made again under its long name, it is the same popup.
  create(name);
  EXPECT_EQ(b->next, nullptr);
  // A name that only starts like the label is another name.
  mw->context().wings.stream.process_tagged_data("divert", std::string(399, 'n').c_str(), 0);
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_display(mw));
  EXPECT_NE(mw_test::display_lines(mw).find("Sorry, no popup window by that name has been defined."),
            std::string::npos);
}

// The exit closes every popup, an open one too: its display lets its bitmaps
// go as the window hides, and that is no error even at debug level 2.
TEST_F(PopupWing, AnOpenPopupClosedAtExitLogsNoError)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  b->toggle_state();
  ASSERT_TRUE(b->target->IsShown());
  debug_level_guard level(2);
  std::string log = session_test::debug_log_of([&] { mw->context().panes.popups.exiting(); });
  EXPECT_EQ(mw->context().panes.popups.manager()->buttons, nullptr);
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST_F(PopupWing, DestroyAllSavesPositionsAndLongNamesComeBack)
{
  std::string name(120, 'w');
  create(name);
  tesk_popup_button *b = mw->context().panes.popups.manager()->find(name.c_str());
  ASSERT_NE(b, nullptr);
  b->target->Move(200, 150);
  mw->context().wings.stream.process_tagged_data("divert", name.c_str(), 0);
  mw->context().panes.popups.close_all();
  EXPECT_EQ(mw->context().panes.popups.manager()->buttons, nullptr);
  EXPECT_EQ(mw->context().wings.stream.text_target(), mw_test::main_display(mw));
  wxMenu *m = menu();
  ASSERT_EQ(m->GetMenuItemCount(), 1u);
  EXPECT_EQ(m->FindItemByPosition(0)->GetId(), MENU_POPUPS_NOT_CONNECTED);
  EXPECT_FALSE(m->IsEnabled(MENU_POPUPS_NOT_CONNECTED));
  single_popup_window saved = config->get_popup_geometry(name.c_str());
  EXPECT_EQ(saved.x, 200);
  EXPECT_EQ(saved.y, 150);
  // Made again, the popup takes its saved place and size.
  create(name);
  b = mw->context().panes.popups.manager()->find(name.c_str());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->target->GetPosition(), wxPoint(200, 150));
  EXPECT_EQ(b->target->GetClientSize(), wxSize(saved.width, saved.height));
}

// Reset Window Positions gives each popup its "window_create" size at the
// current font and the place (48, 48), whichever character's record is
// current: the one it was made under, or one the server switched to whose
// own file has no place for it or a place without a default size.
TEST_F(PopupWing, ResetGivesTheCreateSizeWhicheverCharacterIsCurrent)
{
  struct reset_case {
    const char *name;
    const char *switch_to;  // null: no switch
    bool file_has_a_place;
  } cases[] = {
      {"the character it was made under", nullptr, false},
      {"a character whose file has no place for it", "Bob", false},
      {"a character whose file has its place", "Cid", true},
  };
  wxCommandEvent reset(wxEVT_MENU, MENU_POPUP_EXTRA);
  for (const reset_case &c : cases) {
    SCOPED_TRACE(c.name);
    config->switch_character("Ann");
    create("inv");
    tesk_popup_button *b = mw->context().panes.popups.manager()->find("inv");
    ASSERT_NE(b, nullptr);
    b->target->Move(300, 200);
    b->target->SetClientSize(90, 40);
    if (c.switch_to) {
      single_config own;
      OvConfig::copy_char_config(&own, config->current());
      OvConfig::set_name(&own, c.switch_to);
      own.popups.clear();
      if (c.file_has_a_place) {
        // What a character file gives: the place and size, never the
        // default size, which is not saved.
        single_popup_window node;
        init_popup_geometry(&node);
        snprintf(node.name, sizeof node.name, "inv");
        node.x = 100, node.y = 120, node.width = 70, node.height = 30;
        own.popups.push_back(node);
      }
      config->add(own);
      config->switch_character(c.switch_to);
      ASSERT_EQ(config->current()->name, c.switch_to);
    }
    mw->GetEventHandler()->ProcessEvent(reset);
    int cw = 0, lh = 0;
    b->target->display->text_window->store.get_font_metrics(&cw, &lh);
    EXPECT_EQ(b->target->GetClientSize(), wxSize(40 * cw, 10 * lh + lh / 2));
    EXPECT_EQ(b->target->GetPosition(), wxPoint(48, 48));
    // The current record keeps the default size and no saved place.
    single_popup_window kept = config->get_popup_geometry("inv");
    EXPECT_EQ(kept.default_columns, 40);
    EXPECT_EQ(kept.default_rows, 10);
    EXPECT_EQ(kept.width, 0);
    EXPECT_EQ(kept.height, 0);
    mw->context().panes.popups.close_all();
  }
}

namespace {

using mw_test::run_until;
using mw_test::turn_wheel;

// What a scroll bar shows: position, range and thumb size.
std::vector<int> shown_by(wxScrollBar *bar) { return {bar->GetThumbPosition(), bar->GetRange(), bar->GetThumbSize()}; }

// What the text control says the scroll bar must show, once the scroll-bar
// update queued by the last refresh has run.
std::vector<int> wanted_by(tesk_ansi_display *d)
{
  EXPECT_TRUE(run_until([&] { return !d->scrollbar_refresh_queued; }));
  int position = 0, range = 0, page = 0;
  d->text_window->store.get_scroll_range(&position, &range, &page);
  return {position, range, page};
}

// The real pointer on a scroll bar, as a player uses it. The toolkit's thumb
// release ends each press.
struct bar_pointer {
  wxScrollBar *bar;
  wxUIActionSimulator pointer;
  bool released = false;
  explicit bar_pointer(wxScrollBar *scroll_bar) : bar(scroll_bar)
  {
    bar->Bind(wxEVT_SCROLL_THUMBRELEASE, &bar_pointer::on_release, this);
  }
  ~bar_pointer() { bar->Unbind(wxEVT_SCROLL_THUMBRELEASE, &bar_pointer::on_release, this); }
  void on_release(wxScrollEvent &event)
  {
    released = true;
    event.Skip();
  }
  // Presses at from_y on the bar, moves to to_y in steps, waits until
  // arrived holds and lets go.
  void drag(int from_y, int to_y, const std::function<bool()> &arrived)
  {
    wxPoint at = bar->GetScreenPosition();
    int x = at.x + bar->GetSize().x / 2;
    released = false;
    pointer.MouseMove(x, at.y + from_y);
    pointer.MouseDown();
    for (int step = 1; step <= 8; step++)
      pointer.MouseMove(x, at.y + from_y + (to_y - from_y) * step / 8);
    ASSERT_TRUE(run_until(arrived));
    pointer.MouseUp();
    ASSERT_TRUE(run_until([&] { return released; }));
  }
};

} // namespace

// An open popup's scroll bar follows its text control: while the server
// appends to it piece by piece, after wheel steps, and after the thumb is
// dragged by the mouse (to the very bottom, where the popup shows its end,
// the last line on the bottom row, and back up) or the trough is clicked at
// its bottom.
TEST_F(PopupWing, ScrollBarFollowsTheViewThroughAppendsWheelAndDrag)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  tesk_ansi_display *d = b->target->display;
  tesk_textctrl_store &store = d->text_window->store;
  wxScrollBar *bar = d->scrollbar;
  b->toggle_state();
  ASSERT_TRUE(run_until([&] { return bar->IsShownOnScreen() && bar->GetSize().y > 60; }));

  auto piece = [&](const std::string &bytes) {
    mw->context().wings.stream.socket_process_rx_text(bytes.data(), (int)bytes.size());
  };
  int line = 0;
  auto lines = [&](int n) {
    std::string text;
    for (int i = 0; i < n; i++)
      text += "item " + std::to_string(line++) + "\n";
    return text;
  };
  piece(";sappend;inv;eappend;" + lines(30));
  for (int i = 0; i < 4; i++) {
    int range = bar->GetRange();
    piece(lines(30));
    EXPECT_EQ(shown_by(bar), wanted_by(d)) << "piece " << i;
    EXPECT_GT(bar->GetRange(), range);
  }

  for (int rotation : {-120, -120, 120}) {
    int view = store.view_line();
    turn_wheel(d, rotation);
    EXPECT_EQ(store.view_line(), view + (rotation < 0 ? 3 : -3));
    EXPECT_EQ(shown_by(bar), wanted_by(d)) << rotation;
  }
  piece(lines(30));
  EXPECT_EQ(shown_by(bar), wanted_by(d)) << "a piece after the wheel";

  // The thumb is dragged by the pointer, as a player does.
  bar_pointer pointer(bar);
  int height = bar->GetSize().y;
  // The thumb is near the top: the view is 3 lines down. At the bottom of
  // its trough it shows the end, the last line on the bottom row.
  const int end = store.current_line() + 1 - store.get_visible_line_count();
  pointer.drag(4, height + 100, [&] { return store.view_line() == end; });
  EXPECT_EQ(shown_by(bar), wanted_by(d)) << "dragged to the bottom";
  char bottom_row[64] = "";
  store.line_text(end + store.get_visible_line_count() - 1, bottom_row, sizeof bottom_row);
  EXPECT_EQ(bottom_row, std::string()) << "the empty line after the last line feed";
  store.line_text(end + store.get_visible_line_count() - 2, bottom_row, sizeof bottom_row);
  EXPECT_EQ(bottom_row, "item " + std::to_string(line - 1)) << "the last line above it";
  pointer.drag(height - 4, height / 2, [&] { return store.view_line() < store.current_line() - 20; });
  EXPECT_GT(store.view_line(), 0);
  EXPECT_EQ(shown_by(bar), wanted_by(d)) << "dragged back up";
  // A click at the trough's bottom, below the thumb, shows the end too.
  pointer.pointer.MouseMove(bar->GetScreenPosition() + wxPoint(bar->GetSize().x / 2, height - 3));
  pointer.pointer.MouseClick();
  EXPECT_TRUE(run_until([&] { return store.view_line() == end; })) << "a click at the trough's bottom";
  EXPECT_EQ(shown_by(bar), wanted_by(d)) << "clicked at the bottom";

  piece(lines(30) + ";tunappend;");
  EXPECT_EQ(shown_by(bar), wanted_by(d)) << "the end of the append";
}

// A press on an address in a popup, the popup hidden with the button held
// (as Ctrl+N or closing it do): the release goes elsewhere. Shown again, the
// next press there starts a drag that selects and copies, not the rest of
// the old click.
TEST_F(PopupWing, AnAddressClickWhoseReleaseWentElsewhereCostsNoPress)
{
  session_test::browser_stub browser;  // the address opens in a stub
  config->set_url_hotlinking(1);
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  tesk_textctrl *text = b->target->display->text_window;
  std::string bytes = ";sappend;inv;eappend;www.example.com is the home of the quick brown fox\n;tunappend;";
  mw->context().wings.stream.socket_process_rx_text(bytes.data(), (int)bytes.size());
  int cw = 0, lh = 0;
  text->store.get_font_metrics(&cw, &lh);
  auto at = [&](int offset) { return text->GetScreenPosition() + wxPoint(offset * cw + cw / 2, lh / 2); };
  wxUIActionSimulator pointer;

  b->toggle_state();
  ASSERT_TRUE(run_until([&] { return text->IsShownOnScreen(); }));
  pointer.MouseMove(at(3));
  pointer.MouseDown();
  ASSERT_TRUE(run_until([&] { return text->url_click_latch == 1; })) << "the press is on the address";
  ASSERT_EQ(get_clipboard_data(), "www.example.com");
  b->toggle_state();
  ASSERT_TRUE(run_until([&] { return !b->target->IsShown(); }));
  pointer.MouseUp();

  b->toggle_state();
  ASSERT_TRUE(run_until([&] { return text->IsShownOnScreen(); }));
  pointer.MouseMove(at(23));
  pointer.MouseDown();
  bool held = run_until([&] { return text->HasCapture(); });
  pointer.MouseMove(at(26));
  EXPECT_TRUE(held) << "the press starts a drag";
  EXPECT_TRUE(run_until([&] { return text->has_selection(); })) << "the drag selects";
  pointer.MouseUp();
  EXPECT_TRUE(run_until([&] { return !text->HasCapture(); }));
  EXPECT_EQ(get_clipboard_data(), "home");
  EXPECT_EQ(text->url_click_latch, 0);
}

namespace {

// Where the popups are while the font changes.
enum popups_during { open_during, closed_during };

struct popup_font_case {
  const char *name;
  mw_test::main_font_change step;
  popups_during popups;
};

// The server's append of 100 items to a popup, every other one long enough
// to wrap in a narrow popup; the last is "item 99".
std::string append_items(const char *name)
{
  std::string text = ";sappend;" + std::string(name) + ";eappend;";
  for (int i = 0; i < 100; i++)
    text += "item " + std::to_string(i) + (i % 2 ? "" : ", a line long enough to wrap in a narrow popup") + "\n";
  return text + ";tunappend;";
}

// A popup shows its end as the end of the server's append leaves it: the
// last line on the bottom row, the thumb where the view is.
void expect_popup_at_end(tesk_ansi_display *d, const std::string &where)
{
  tesk_textctrl_store &s = d->text_window->store;
  int rows = s.get_visible_line_count();
  EXPECT_EQ(s.view_line(), std::max(s.current_line() + 1 - rows, 0)) << where;
  char last[64] = "";
  s.line_text(s.current_line() - 1, last, sizeof last);
  EXPECT_STREQ(last, "item 99") << where;
  EXPECT_EQ(shown_by(d->scrollbar), wanted_by(d)) << where;
  EXPECT_EQ(d->scrollbar->GetThumbPosition(), s.view_line()) << where;
}

// A bottom-up display shows its end: the newest line on the bottom row and
// the thumb at the bottom of its range.
void expect_display_at_end(tesk_ansi_display *d, const std::string &where)
{
  tesk_textctrl_store &s = d->text_window->store;
  EXPECT_EQ(s.view_line(), s.current_line()) << where;
  EXPECT_EQ(shown_by(d->scrollbar), wanted_by(d)) << where;
  EXPECT_EQ(d->scrollbar->GetThumbPosition(), d->scrollbar->GetRange() - d->scrollbar->GetThumbSize()) << where;
}

} // namespace

// Two popups the server filled to past their height, one at its end and one
// the player scrolled back, open or closed, show their end after every font
// change that lays their text out again (Bigger, Smaller, Change or Compact
// Font), as the main display and the channel display beside them do.
TEST(PopupFontChange, APopupThatShowsItsEndShowsItAfterAFontChange)
{
  const popup_font_case cases[] = {
      {"Bigger Font, the popups open", mw_test::font_bigger_key, open_during},
      {"Bigger Font, the popups closed", mw_test::font_bigger_key, closed_during},
      {"Smaller Font, the popups open", mw_test::font_smaller, open_during},
      {"Smaller Font, the popups closed", mw_test::font_smaller, closed_during},
      {"Change Font to another size, the popups open", mw_test::font_chosen_size, open_during},
      {"Change Font to another size, the popups closed", mw_test::font_chosen_size, closed_during},
      {"Compact Font, the popups open", mw_test::font_compact, open_during},
      {"Compact Font, the popups closed", mw_test::font_compact, closed_during},
  };
  const wxFont first_font = *mw_test::start_main_font();
  for (const popup_font_case &c : cases) {
    SCOPED_TRACE(c.name);
    tesk_mw *mw = mw_test::make_shown_window();
    tesk_fonts &fonts = mw->context().wings.fonts;
    fonts.use_main(first_font);
    tesk_text_routing &stream = mw->context().wings.stream;
    mw_test::play_with_channel_window(mw);
    mw_test::fill_displays(mw, 100, 300);
    std::vector<tesk_popup_button *> popups;
    for (const char *name : {"inv", "eq"}) {
      std::string made = std::string(name) + "\nTitle of " + name + "\n40 10\nlook " + name + "\n";
      stream.process_tagged_data("window_create", made.c_str(), 0);
      mw_test::feed(mw, append_items(name));
      tesk_popup_button *b = mw->context().panes.popups.manager()->find(name);
      ASSERT_NE(b, nullptr);
      b->toggle_state();
      wxScrollBar *bar = b->target->display->scrollbar;
      ASSERT_TRUE(run_until([&] { return bar->IsShownOnScreen() && bar->GetSize().y > 60; }));
      expect_popup_at_end(b->target->display, std::string(name) + " opened");
      popups.push_back(b);
    }
    tesk_textctrl_store &scrolled = popups[1]->target->display->text_window->store;
    int end = scrolled.view_line();
    for (int i = 0; i < 3; i++)
      turn_wheel(popups[1]->target->display, 120);
    ASSERT_EQ(scrolled.view_line(), end - 9) << "scrolled back";
    if (c.popups == closed_during)
      for (tesk_popup_button *b : popups)
        b->toggle_state();

    tesk_textctrl_store &first = popups[0]->target->display->text_window->store;
    int height_before = first.line_height(), width_before = first.glyph_width('m');
    mw_test::change_main_font(mw, c.step, first_font);
    ASSERT_TRUE(first.line_height() != height_before || first.glyph_width('m') != width_before) << "the font changed";
    if (c.popups == closed_during)
      for (tesk_popup_button *b : popups)
        b->toggle_state();
    wxTheApp->ProcessPendingEvents();

    for (tesk_popup_button *b : popups) {
      ASSERT_TRUE(b->target->IsShown());
      expect_popup_at_end(b->target->display, std::string(b->label) + " after the font change");
    }
    // The wheel scrolls on from the end shown, not from the place the
    // popup had before the text was laid out again.
    for (tesk_popup_button *b : popups) {
      tesk_textctrl_store &store = b->target->display->text_window->store;
      int shown = store.view_line();
      turn_wheel(b->target->display, 120);
      EXPECT_EQ(store.view_line(), shown - 3) << b->label << ": one step of the wheel up";
      turn_wheel(b->target->display, -120);
      expect_popup_at_end(b->target->display, std::string(b->label) + " after a step up and down");
    }
    expect_display_at_end(mw_test::main_display(mw), "the main display after the font change");
    tesk_channel_window *cw = mw->context().panes.channels.window();
    ASSERT_NE(cw, nullptr);
    ASSERT_NE(cw->current_display(), nullptr);
    ASSERT_TRUE(cw->current_display()->IsShownOnScreen());
    expect_display_at_end(cw->current_display(), "the channel display after the font change");

    fonts.use_main(first_font);
    OvConfig::instance()->set_compact_mode(0);
    mw->context().panes.popups.close_all();
    mw_test::destroy_window(mw);
    if (HasFatalFailure())
      return;
  }
}

// A popup that shows its end, made narrower or wider (a drag of its
// border), lays its text out again for the width and still shows its end;
// made shorter or taller, it shows its end too.
TEST_F(PopupWing, APopupThatShowsItsEndShowsItAtANewWidth)
{
  create("inv");
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  tesk_ansi_display *d = b->target->display;
  std::string text = append_items("inv");
  mw->context().wings.stream.socket_process_rx_text(text.data(), (int)text.size());
  b->toggle_state();
  ASSERT_TRUE(run_until([&] { return d->scrollbar->IsShownOnScreen() && d->scrollbar->GetSize().y > 60; }));
  expect_popup_at_end(d, "opened");
  tesk_textctrl_store &s = d->text_window->store;
  int cw = 0, lh = 0;
  s.get_font_metrics(&cw, &lh);
  for (int columns : {20, 60}) {
    int width = s.window_width(), lines = s.current_line();
    b->target->SetClientSize(columns * cw, b->target->GetClientSize().y);
    ASSERT_TRUE(run_until([&] { return s.window_width() != width; })) << columns << " columns";
    EXPECT_NE(s.current_line(), lines) << "wrapped anew at " << columns << " columns";
    expect_popup_at_end(d, std::to_string(columns) + " columns");
  }
  // A new height alone lays nothing out again; the popup still shows its
  // end, shorter or taller, and the wheel scrolls on from there.
  for (int rows : {6, 14}) {
    int height = s.window_height();
    b->target->SetClientSize(b->target->GetClientSize().x, rows * lh);
    ASSERT_TRUE(run_until([&] { return s.window_height() != height; })) << rows << " rows";
    expect_popup_at_end(d, std::to_string(rows) + " rows");
    int shown = s.view_line();
    turn_wheel(d, 120);
    EXPECT_EQ(s.view_line(), shown - 3) << rows << " rows: one step of the wheel up";
    turn_wheel(d, -120);
    expect_popup_at_end(d, std::to_string(rows) + " rows, after a step up and down");
  }
  // Scrolled back, made taller: the top line stays while that leaves no
  // blank rows under the text, else the popup shows its end; a step of the
  // wheel down never moves the view up.
  const struct {
    int steps_back, rows;
    bool end_after;
  } taller[] = {{1, 24, true}, {5, 20, false}, {5, 40, true}};
  for (const auto &t : taller) {
    std::string what = std::to_string(t.steps_back) + " steps back, " + std::to_string(t.rows) + " rows";
    b->target->SetClientSize(b->target->GetClientSize().x, 14 * lh);
    ASSERT_TRUE(run_until([&] { return s.window_height() == 14 * lh; })) << what;
    for (int i = 0; i < 20; i++)
      turn_wheel(d, -120);
    expect_popup_at_end(d, what + ", back at the end");
    for (int i = 0; i < t.steps_back; i++)
      turn_wheel(d, 120);
    const int top = s.view_line();
    ASSERT_EQ(top, s.current_line() + 1 - 14 - 3 * t.steps_back) << what;
    b->target->SetClientSize(b->target->GetClientSize().x, t.rows * lh);
    ASSERT_TRUE(run_until([&] { return s.window_height() == t.rows * lh; })) << what;
    if (t.end_after)
      expect_popup_at_end(d, what);
    else
      EXPECT_EQ(s.view_line(), top) << what << ": the top line stays";
    EXPECT_EQ(d->scrollbar->GetThumbPosition(), s.view_line()) << what;
    int shown = s.view_line();
    turn_wheel(d, -120);
    EXPECT_GE(s.view_line(), shown) << what << ": a step down never moves up";
    EXPECT_EQ(d->scrollbar->GetThumbPosition(), s.view_line()) << what;
  }
}

namespace {

// What the toolkit shows of a vertical scroll bar: its adjustment, and where
// it laid out the thumb along the trough, in pixels. Read through the
// toolkit's own calls, looked up at run time.
struct drawn_bar {
  double value = 0, upper = 0, page = 0;
  int trough = 0, start = 0, end = 0;
};

drawn_bar drawn(wxScrollBar *bar)
{
  struct rectangle {
    int x, y, width, height;
  };
  auto adjustment_of = (void *(*)(void *))dlsym(RTLD_DEFAULT, "gtk_range_get_adjustment");
  auto value = (double (*)(void *))dlsym(RTLD_DEFAULT, "gtk_adjustment_get_value");
  auto upper = (double (*)(void *))dlsym(RTLD_DEFAULT, "gtk_adjustment_get_upper");
  auto page = (double (*)(void *))dlsym(RTLD_DEFAULT, "gtk_adjustment_get_page_size");
  auto trough = (void (*)(void *, rectangle *))dlsym(RTLD_DEFAULT, "gtk_range_get_range_rect");
  auto slider = (void (*)(void *, int *, int *))dlsym(RTLD_DEFAULT, "gtk_range_get_slider_range");
  drawn_bar d;
  if (!adjustment_of || !value || !upper || !page || !trough || !slider)
    return d;
  void *range = bar->GetHandle();
  void *adjustment = adjustment_of(range);
  d.value = value(adjustment);
  d.upper = upper(adjustment);
  d.page = page(adjustment);
  rectangle r = {0, 0, 0, 0};
  trough(range, &r);
  d.trough = r.height;
  slider(range, &d.start, &d.end);
  return d;
}

// The thumb is laid out for the adjustment: its length is the page's share
// of the trough, and it stands as far down the rest of the trough as the
// value is down its range (within 2 pixels of rounding). The share must be
// more than the theme's smallest thumb, about 46 pixels.
bool thumb_laid_out(const drawn_bar &d)
{
  if (d.upper <= 0 || d.trough <= 0)
    return false;
  double length = d.trough * d.page / d.upper;
  double start = d.upper > d.page ? (d.trough - (d.end - d.start)) * d.value / (d.upper - d.page) : 0;
  return std::abs(d.end - d.start - length) <= 2 && std::abs(d.start - start) <= 2;
}

std::string describe(const drawn_bar &d)
{
  return "value " + std::to_string(d.value) + " upper " + std::to_string(d.upper) + " page " +
         std::to_string(d.page) + ", thumb " + std::to_string(d.start) + ".." + std::to_string(d.end) + " of " +
         std::to_string(d.trough);
}

// The X window of a top-level window, 0 before it has one.
Window x11_window_of(wxWindow *window)
{
  auto window_of = (void *(*)(void *))dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  auto xid = (unsigned long (*)(void *))dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid");
  void *gdk_window = window_of && xid && window->GetHandle() ? window_of(window->GetHandle()) : nullptr;
  return gdk_window ? (Window)xid(gdk_window) : 0;
}

bool toolkit_mapped(wxWindow *window)
{
  auto mapped = (int (*)(void *))dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped");
  return mapped && window->GetHandle() && mapped(window->GetHandle());
}

} // namespace

// Under a window manager the toolkit shows the first window of a kind only
// once the manager has told it the size of its frame, and then lays it out
// with a size event of its own. The first popup, made at login and filled
// while closed, is opened with Control+1; its scroll bar must then follow its
// text control after each wheel step, drag of the thumb, click in the
// trough, piece of text and resize: the values the bar holds, and where the
// toolkit draws its thumb. The test runs in a process of its own, so that no
// popup was shown before, on an X server of its own that openbox manages.
TEST(PopupUnderWindowManager, TheFirstPopupsScrollBarFollowsItsView)
{
  if (!e2e::on_private_x()) {
    e2e::run_on_private_x(300);
    return;
  }
  app_process::xlib x;
  ASSERT_TRUE(x.load());
  Display *xd = x.open_display(nullptr);
  ASSERT_NE(xd, nullptr);
  e2e::process manager;
  ASSERT_TRUE(e2e::start_window_manager(&manager, x, xd)) << "openbox is missing or did not start";

  OvConfig::instance()->setup_default_config(nullptr);
  tesk_mw *mw = mw_test::make_shown_window();
  // The player logs in once the main window is on screen in its frame.
  ASSERT_TRUE(run_until([&] {
    unsigned long extents[4];
    Window w = toolkit_mapped(mw) ? x11_window_of(mw) : 0;
    return w && app_process::property_values(x, xd, w, "_NET_FRAME_EXTENTS", extents, 4) == 4;
  }));
  mw->set_login_state(TESK_LOGIN_PLAYING);
  tesk_text_routing &stream = mw->context().wings.stream;
  stream.process_tagged_data("window_create", "inv\nInventory\n40 20\nlook inv\n", 0);
  tesk_popup_button *b = mw->context().panes.popups.manager()->buttons;
  ASSERT_NE(b, nullptr);
  tesk_ansi_display *d = b->target->display;
  tesk_textctrl_store &store = d->text_window->store;
  wxScrollBar *bar = d->scrollbar;
  int line = 0;
  auto piece = [&](int lines) {
    std::string text = ";sappend;inv;eappend;";
    for (int i = 0; i < lines; i++)
      text += "item " + std::to_string(line++) + "\n";
    text += ";tunappend;";
    stream.socket_process_rx_text(text.data(), (int)text.size());
  };
  piece(40);
  ASSERT_FALSE(b->target->IsShown());

  mw->control_key_command('1', 0);
  ASSERT_TRUE(run_until([&] { return toolkit_mapped(b->target) && bar->GetSize().y > 200; }));
  // The bar holds what the text control says, and the toolkit has drawn
  // its thumb there.
  auto follows = [&](const char *step) {
    EXPECT_EQ(shown_by(bar), wanted_by(d)) << step;
    bool laid_out = run_until([&] { return thumb_laid_out(drawn(bar)); });
    EXPECT_TRUE(laid_out) << step << ": " << describe(drawn(bar));
    return laid_out;
  };
  ASSERT_TRUE(follows("opened"));
  int bottom_start = drawn(bar).start;

  for (int i = 0; i < 3; i++) {
    int view = store.view_line();
    turn_wheel(d, 120);
    ASSERT_EQ(store.view_line(), view - 3);
    ASSERT_TRUE(follows("wheel"));
  }
  EXPECT_LT(drawn(bar).start, bottom_start - 10) << "the thumb went up with the view";

  bar_pointer pointer(bar);
  drawn_bar at = drawn(bar);
  int view = store.view_line();
  pointer.drag((at.start + at.end) / 2, at.trough / 8, [&] { return store.view_line() < view - 10; });
  ASSERT_TRUE(follows("dragged up"));

  // A click in the trough below the thumb moves the view down.
  at = drawn(bar);
  view = store.view_line();
  pointer.released = false;
  wxPoint origin = bar->GetScreenPosition();
  pointer.pointer.MouseMove(origin.x + bar->GetSize().x / 2, origin.y + at.trough - 6);
  pointer.pointer.MouseClick();
  ASSERT_TRUE(run_until([&] { return pointer.released && store.view_line() > view; }));
  ASSERT_TRUE(follows("a click in the trough"));

  for (int i = 0; i < 3; i++) {
    piece(10);
    ASSERT_TRUE(follows("a piece of text"));
  }

  // The window grows and shrinks as a player's drag of its border makes it:
  // the manager sizes it, and the toolkit lays it out for the new size.
  auto resize_window = (int (*)(Display *, Window, unsigned, unsigned))dlsym(x.handle, "XResizeWindow");
  ASSERT_NE(resize_window, nullptr);
  wxSize size = b->target->GetClientSize();
  for (int height : {size.y * 2, size.y}) {
    int page = wanted_by(d)[2];
    resize_window(xd, x11_window_of(b->target), (unsigned)size.x, (unsigned)height);
    x.flush(xd);
    ASSERT_TRUE(run_until([&] { return std::abs(bar->GetSize().y - height) < 30; }));
    EXPECT_NE(wanted_by(d)[2], page);
    ASSERT_TRUE(follows("resized"));
    turn_wheel(d, 120);
    ASSERT_TRUE(follows("wheel after the resize"));
  }

  mw->context().panes.popups.close_all();
  mw->Destroy();
  manager.stop();
  x.close_display(xd);
}

} // namespace

