// A channel view held by the player on a real main window keeps its place
// when another tab is shown and its own tab is pressed again (the real
// pointer on the tabs): with nothing new, with lines for it and for other
// channels while it is hidden, and through cuts of the bound the channel
// displays share, where text that went leaves the oldest text at the top.
// A view that follows goes on following, and a resize while hidden still
// ends the hold. Any other layout of the channel displays that leaves the
// held one at its size keeps the hold (the page square, a tab moved to the
// other page, a new channel, a theme, the same button font, the login tag,
// a character switch, a disconnect, the Exp Bar or the function keys off
// while their row stays, the window a pixel or two taller or shorter within
// the channel window's step); one that resizes it ends the hold. A
// font change that lays the text out again (Bigger, Smaller, Change or
// Compact Font) ends the hold of every display it reaches, shown or hidden,
// the main display's too: each follows its newest text again, never left
// empty. A drag under way when the font changes ends there.
#include <gtest/gtest.h>

#include <wx/scrolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ansi_display.h"
#include "channel_window.h"
#include "control_commands.h"
#include "fonts.h"
#include "input_window.h"
#include "line_edit.h"
#include "menu_ids.h"
#include "mw_test_support.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "pane_layout.h"
#include "panes.h"
#include "textctrl.h"
#include "textctrl_budget.h"
#include "textctrl_selection.h"

namespace {

using mw_test::run_until;
using mw_test::turn_wheel;

std::string line_text(const tesk_textctrl_store &s, int i)
{
  char text[200] = "";
  s.line_text(i, text, sizeof text);
  return text;
}

// The line the top row shows (channel displays are bottom-up).
int top_line(tesk_textctrl_store &s) { return s.view_line() - s.get_visible_line_count() + 1; }

// What happens while the held display is hidden.
enum while_hidden { nothing, lines_for_it, lines_for_others, cuts_keep_it, cuts_take_it, resized };

struct hold_case {
  const char *name;
  const char *held;   // the tab the player reads back in
  const char *other;  // the tab glanced at meanwhile
  int held_back;      // 0: the view follows; else wheel steps up (-1: the top of the text)
  while_hidden meanwhile;
};

struct ChannelHold : ::testing::Test {
  static constexpr size_t bound = (size_t)1 << 20;
  static constexpr int flood_channels = 6;
  tesk_mw *mw = nullptr;
  tesk_channel_window *cw = nullptr;
  size_t old_bound = 0;
  int line = 0;

  void SetUp() override
  {
    old_bound = tesk_textctrl_shared_budget().bound();
    tesk_textctrl_shared_budget().set_bound(bound);
  }
  void TearDown() override
  {
    close_window();  // a case stopped by a failed assertion leaves its window
    tesk_textctrl_shared_budget().set_bound(old_bound);
  }

  void open_window()
  {
    mw = mw_test::make_shown_window();
    mw->Move(0, 0);
    // The channel window shows while a character plays, with the tabs on.
    mw_test::play_with_channel_window(mw);
    cw = mw->context().panes.channels.window();
    ASSERT_NE(cw, nullptr);
  }
  void close_window()
  {
    if (mw)
      mw_test::destroy_window(mw);
    mw = nullptr;
    // Gone at once, with its displays out of the shared bound.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(tesk_textctrl_shared_budget().member_count(), 0u);
  }

  void feed(const std::string &bytes) { mw_test::feed(mw, bytes); }
  // n lines on one channel, in one packet as the server sends them.
  void say(const std::string &channel, int n)
  {
    std::string bytes = ";schdiv;" + channel + ";echdiv;";
    for (int i = 0; i < n; i++, line++) {
      char text[80];
      snprintf(text, sizeof text, "%s says: line %07d\n", channel.c_str(), line);
      bytes += text;
    }
    feed(bytes + ";tchudiv;");
  }
  static std::string flood_channel(int n) { return "flood" + std::to_string(n % flood_channels); }
  void flood(int batches)
  {
    for (int b = 0; b < batches; b++)
      say(flood_channel(b), 100);
  }

  // A real click on a window once it is on screen, at a quarter of its
  // width (quarters) and half its height.
  static void click(wxWindow *w, int quarters)
  {
    ASSERT_TRUE(run_until([&] { return w->IsShownOnScreen(); })) << w->GetName();
    wxPoint at = w->GetScreenPosition();
    wxSize size = w->GetSize();
    wxUIActionSimulator pointer;
    pointer.MouseMove(at.x + size.x * quarters / 4, at.y + size.y / 2);
    pointer.MouseClick();
  }

  // A real click on a channel's tab, as the player selects it.
  void press_tab(const char *name)
  {
    tesk_channel_node *n = cw->find_channel(name);
    ASSERT_NE(n, nullptr) << name;
    click(n->tab, 1);  // left of the toggle box at the tab's right end
    ASSERT_FALSE(HasFatalFailure()) << name;
    ASSERT_TRUE(run_until([&] { return cw->current == n && n->display->IsShown(); })) << name;
    wxTheApp->ProcessPendingEvents();
  }

  // The scroll bar shows the store's position, range and page, once the
  // refresh queued for the end of the event has run.
  static void expect_bar_follows(tesk_ansi_display *d, const std::string &where)
  {
    ASSERT_TRUE(run_until([&] { return !d->scrollbar_refresh_queued; })) << where;
    int position = 0, range = 0, page = 0;
    d->text_window->store.get_scroll_range(&position, &range, &page);
    EXPECT_EQ(d->scrollbar->GetThumbPosition(), std::max(position, 0)) << where;
    EXPECT_EQ(d->scrollbar->GetRange(), range) << where;
    EXPECT_EQ(d->scrollbar->GetThumbSize(), page) << where;
  }

  // Where a view held by four steps of the wheel was, with three lines
  // selected below its top row.
  struct held_place {
    int top = 0;
    std::string top_text, selected;
  };
  static void hold(tesk_ansi_display *d, held_place *at)
  {
    tesk_textctrl_store &s = d->text_window->store;
    for (int i = 0; i < 4; i++)
      turn_wheel(d, 120);
    ASSERT_EQ(d->following, 0) << "held";
    at->top = top_line(s);
    at->top_text = line_text(s, at->top);
    s.select(at->top + 2, 0, at->top + 4, 5);
    ASSERT_EQ(tesk_selection_text(s, &at->selected), 1);
  }
  static void expect_still_held(tesk_ansi_display *d, const held_place &at)
  {
    tesk_textctrl_store &s = d->text_window->store;
    EXPECT_EQ(d->following, 0) << "still held";
    EXPECT_EQ(top_line(s), at.top) << "the same top line";
    EXPECT_EQ(line_text(s, at.top), at.top_text);
    std::string now;
    EXPECT_EQ(tesk_selection_text(s, &now), 1);
    EXPECT_EQ(now, at.selected) << "the same selection";
  }
};

} // namespace

TEST_F(ChannelHold, AHeldViewKeepsItsPlaceThroughATabSwitch)
{
  const hold_case cases[] = {
      {"(all) held, nothing new", "(all)", "gossip", 4, nothing},
      {"a channel held, (all) between, nothing new", "gossip", "(all)", 4, nothing},
      {"(all) held, lines for it", "(all)", "gossip", 4, lines_for_it},
      {"a channel held, lines for it", "gossip", "(all)", 4, lines_for_it},
      {"a channel held, lines for others", "gossip", "auction", 4, lines_for_others},
      {"(all) held, cuts keep its text", "(all)", "gossip", 4, cuts_keep_it},
      {"a channel held, cuts keep its text", "gossip", "(all)", 4, cuts_keep_it},
      {"(all) held at the top, cuts take its text", "(all)", "gossip", -1, cuts_take_it},
      {"a channel held at the top, cuts take its text", "gossip", "(all)", -1, cuts_take_it},
      {"(all) following, lines for it", "(all)", "gossip", 0, lines_for_it},
      {"a channel following, cuts", "gossip", "(all)", 0, cuts_keep_it},
      {"(all) held, resized while hidden", "(all)", "gossip", 4, resized},
  };
  for (const hold_case &c : cases) {
    SCOPED_TRACE(c.name);
    open_window();
    ASSERT_FALSE(HasFatalFailure());
    // gossip and auction with enough to read back in, gossip with so much
    // that the shared bound cuts it with "(all)"; the flood channels made
    // now, as a new channel lays every display out again.
    say("auction", 50);
    for (int i = 0; i < 75; i++)
      say("gossip", 200);
    for (int k = 0; k < flood_channels; k++)
      say(flood_channel(k), 1);
    press_tab(c.held);
    ASSERT_FALSE(HasFatalFailure());
    tesk_ansi_display *d = cw->find_channel(c.held)->display;
    tesk_textctrl_store &s = d->text_window->store;
    ASSERT_EQ(s.lines_dropped(), 0u) << "no cut yet";

    if (c.held_back > 0)
      for (int i = 0; i < c.held_back; i++)
        turn_wheel(d, 120);
    else if (c.held_back < 0) {
      turn_wheel(d, 120);
      d->scroll_event(0);
    }
    bool held = c.held_back != 0;
    ASSERT_EQ(d->following, held ? 0 : 1);
    int top = top_line(s);
    std::string top_text = line_text(s, top);
    std::string selected;
    if (held) {
      s.select(top + 2, 0, top + 4, 5);
      ASSERT_EQ(tesk_selection_text(s, &selected), 1);
    }
    expect_bar_follows(d, "held");
    std::vector<uint8_t> face = mw_test::painted_face(d);

    press_tab(c.other);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(d->IsShown());
    ASSERT_EQ(d->bitmap_bytes(), 0u) << "a hidden display keeps no bitmaps";
    switch (c.meanwhile) {
      case nothing:
        break;
      case lines_for_it:
        say(c.held[0] == '(' ? "auction" : c.held, 300);
        break;
      case lines_for_others:
        say(c.other, 300);
        flood(3);
        break;
      case cuts_keep_it:
      case cuts_take_it:
        // Until the bound has cut this display, or taken its top line ("(all)",
        // the largest, loses a quarter of its text a cut).
        for (int b = 0; b < 2000; b++) {
          flood(1);
          if (s.lines_dropped() > (c.meanwhile == cuts_take_it ? (size_t)top : 0))
            break;
        }
        ASSERT_GT(s.lines_dropped(), 0u) << "the flood cut the hidden display";
        if (c.meanwhile == cuts_keep_it && held) {
          ASSERT_LT(s.lines_dropped(), (size_t)top) << "the held text is still there";
        }
        break;
      case resized:
        mw->SetSize(mw->GetSize() + wxSize(-60, 0));
        mw->layout_panes();
        ASSERT_TRUE(run_until([&] { return d->GetClientSize().x > 0 && d->following; }))
            << "a resize ends the hold";
        break;
    }
    press_tab(c.held);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(d->bitmap_bytes(), 0u);
    size_t went = s.lines_dropped();

    if (!held || c.meanwhile == resized) {
      EXPECT_EQ(d->following, 1) << "follows";
      EXPECT_EQ(s.view_line(), s.current_line()) << "shows the end";
    } else {
      EXPECT_EQ(d->following, 0) << "still held";
      EXPECT_EQ(s.scroll_lock(), 1);
      if (went <= (size_t)top) {
        EXPECT_EQ(top_line(s), top - (int)went) << "the same top line";
        EXPECT_EQ(line_text(s, top_line(s)), top_text);
        std::string now;
        EXPECT_EQ(tesk_selection_text(s, &now), 1);
        EXPECT_EQ(now, selected) << "the same selection";
      } else {
        EXPECT_EQ(c.meanwhile, cuts_take_it);
        EXPECT_EQ(top_line(s), 0) << "the oldest text left, from the top row";
      }
      // Unchanged text on screen draws the same pixels: the same rows, the
      // same selection, the held (red) frame.
      if (went == 0) {
        EXPECT_EQ(mw_test::painted_face(d), face) << "the same face";
      }
    }
    expect_bar_follows(d, "shown again");

    // New text for it afterwards: a held view stays, a following one follows.
    int view = s.view_line();
    say(c.held[0] == '(' ? "auction" : c.held, 20);
    wxTheApp->ProcessPendingEvents();
    if (d->following) {
      EXPECT_EQ(s.view_line(), s.current_line());
    } else {
      EXPECT_EQ(s.view_line(), view) << "new text leaves a held view where it is";
    }
    expect_bar_follows(d, "new text");
    close_window();
    if (HasFatalFailure())
      return;
  }
}

namespace {

// Where the held view is when the font changes.
enum font_hold_place { all_shown, channel_shown, channel_hidden, main_held };
struct font_hold_case {
  const char *name;
  font_hold_place place;
  mw_test::main_font_change change;
};

}  // namespace

TEST_F(ChannelHold, AFontChangeThatLaysTheTextOutAgainEndsAHold)
{
  const font_hold_case cases[] = {
      {"(all) held, Bigger Font", all_shown, mw_test::font_bigger},
      {"(all) held, Change Font to another size", all_shown, mw_test::font_chosen_size},
      {"(all) held, Compact Font", all_shown, mw_test::font_compact},
      {"a channel held, Smaller Font", channel_shown, mw_test::font_smaller},
      {"a channel held and hidden, Change Font to another size", channel_hidden, mw_test::font_chosen_size},
      {"a channel held and hidden, Compact Font", channel_hidden, mw_test::font_compact},
      {"the main display held, Change Font to another size", main_held, mw_test::font_chosen_size},
      {"the main display held, Compact Font", main_held, mw_test::font_compact},
      {"the main display held, Bigger Font", main_held, mw_test::font_bigger},
      // The same font again lays nothing out: the hold stays.
      {"(all) held, the same font chosen again", all_shown, mw_test::font_chosen_same},
      {"the main display held, the same font chosen again", main_held, mw_test::font_chosen_same},
  };
  const wxFont first_font = *mw_test::start_main_font();
  for (const font_hold_case &c : cases) {
    SCOPED_TRACE(c.name);
    open_window();
    ASSERT_FALSE(HasFatalFailure());
    tesk_fonts &fonts = mw->context().wings.fonts;
    fonts.use_main(first_font);
    say("auction", 50);
    for (int i = 0; i < 10; i++)
      say("gossip", 100);
    for (int i = 0; i < 300; i++)
      mw_test::main_pane(mw).print(("main display line " + std::to_string(i) + "\n").c_str());
    const char *held = c.place == all_shown ? "(all)" : "gossip";
    tesk_ansi_display *d = mw_test::main_display(mw);
    if (c.place != main_held) {
      press_tab(held);
      ASSERT_FALSE(HasFatalFailure());
      d = cw->find_channel(held)->display;
    }
    tesk_textctrl_store &s = d->text_window->store;
    held_place place;
    hold(d, &place);
    ASSERT_FALSE(HasFatalFailure());
    if (c.place == channel_hidden) {
      press_tab("auction");
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_FALSE(d->IsShown());
    }

    const tesk_bitmap_font *font_before = s.font();
    int height_before = s.line_height(), width_before = s.glyph_width('m');
    mw_test::change_main_font(mw, c.change, first_font);
    ASSERT_EQ(s.font(), font_before) << "the displays keep the one main font";
    bool laid_out_again = c.change != mw_test::font_chosen_same;
    if (laid_out_again) {
      ASSERT_TRUE(s.line_height() != height_before || s.glyph_width('m') != width_before) << "the font changed";
    } else {
      ASSERT_EQ(s.line_height(), height_before);
      ASSERT_EQ(s.glyph_width('m'), width_before);
    }
    if (c.place == channel_hidden)
      press_tab(held);
    ASSERT_FALSE(HasFatalFailure());
    wxTheApp->ProcessPendingEvents();

    if (laid_out_again) {
      EXPECT_EQ(d->following, 1) << "follows again";
      EXPECT_EQ(s.scroll_lock(), 0);
      EXPECT_EQ(s.view_line(), s.current_line()) << "shows the end";
      // Channel lines end in a line feed: the newest is just above the
      // current line, and the rows above it show the text before it.
      EXPECT_NE(line_text(s, s.current_line() - 1), "");
      EXPECT_NE(line_text(s, top_line(s)), "") << "no empty rows at the top";
      EXPECT_EQ(s.selection().active, 0) << "the selection of text laid out again is gone";
    } else {
      expect_still_held(d, place);
    }
    expect_bar_follows(d, "after the font change");
    fonts.use_main(first_font);
    OvConfig::instance()->set_compact_mode(0);
    close_window();
    if (HasFatalFailure())
      return;
  }
}

// A drag under way in "(all)" when Bigger Font lays its text out again ends
// with the layout: its anchor's line number now holds other text. Moving on
// and releasing select nothing and leave the primary selection with what
// the drag selected before; the hold the drag made ends with the layout, and
// the next press drags anew.
TEST_F(ChannelHold, AFontChangeDuringADragEndsTheDrag)
{
  const wxFont first_font = *mw_test::start_main_font();
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  tesk_fonts &fonts = mw->context().wings.fonts;
  fonts.use_main(first_font);
  // Lines of many lengths: a font of other widths wraps them anew, and the
  // line numbers from the drag's anchor on hold other text.
  std::string lines = ";schdiv;gossip;echdiv;";
  for (int i = 0; i < 300; i++)
    lines += "gossip says: line " + std::to_string(i) + " " + std::string((size_t)(i % 50 * 4), 'x') + "\n";
  feed(lines + ";tchudiv;");
  press_tab("(all)");
  ASSERT_FALSE(HasFatalFailure());
  tesk_ansi_display *d = cw->find_channel("(all)")->display;
  tesk_textctrl *text = d->text_window;
  const tesk_text_selection &sel = text->store.selection();
  // The pointer's events as they reach the text, counted before the
  // control's own handling (the counts outlive the test's frame).
  auto motions = std::make_shared<int>(0), releases = std::make_shared<int>(0);
  text->Bind(wxEVT_MOTION, [motions](wxMouseEvent &e) {
    ++*motions;
    e.Skip();
  });
  text->Bind(wxEVT_LEFT_UP, [releases](wxMouseEvent &e) {
    ++*releases;
    e.Skip();
  });
  wxPoint at = text->GetScreenPosition() + wxPoint(40, text->GetSize().y / 2);
  int rows = text->store.line_height();
  wxUIActionSimulator pointer;
  auto drag = [&](int down) {
    pointer.MouseMove(at);
    pointer.MouseDown();
    pointer.MouseMove(at + wxPoint(0, down));
    return run_until([&] { return sel.active && sel.end_line - sel.start_line == down / rows; });
  };
  ASSERT_TRUE(drag(2 * rows)) << "the drag selects two rows down";
  ASSERT_EQ(d->following, 0) << "the drag holds the view";
  std::string dragged;
  ASSERT_EQ(tesk_selection_text(text->store, &dragged), 1);
  ASSERT_TRUE(run_until([&] { return get_clipboard_data().ToStdString() == dragged; })) << "in the primary selection";

  int anchor = sel.anchor_line;
  std::string anchor_text = line_text(text->store, anchor);
  mw->context().wings.menus.command(MENU_FONT_BIGGER);
  ASSERT_NE(line_text(text->store, anchor), anchor_text) << "the layout moved the text from the anchor's line";
  EXPECT_EQ(sel.active, 0);
  EXPECT_EQ(d->following, 1) << "the layout ends the hold";
  int seen = *motions;
  pointer.MouseMove(at + wxPoint(8, 2 * rows + 3));
  ASSERT_TRUE(run_until([&] { return *motions > seen; }));
  pointer.MouseUp();
  ASSERT_TRUE(run_until([&] { return *releases > 0; }));
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(sel.active, 0) << "nothing selected from the old anchor";
  EXPECT_EQ(sel.dragging, 0);
  EXPECT_EQ(text->mouse_captured, 0) << "the release frees the pointer";
  EXPECT_EQ(get_clipboard_data().ToStdString(), dragged) << "the primary selection keeps what the drag selected";
  EXPECT_EQ(d->following, 1);

  rows = text->store.line_height();
  EXPECT_TRUE(drag(rows)) << "the next press drags anew";
  pointer.MouseUp();
  ASSERT_TRUE(run_until([&] { return *releases > 1; }));
  fonts.use_main(first_font);
}

namespace {

// What lays the channel displays out again while "(all)" is held.
enum layout_caller {
  // These leave the display at its size.
  page_square,        // the square at the strip's end, pressed twice
  tab_to_other_page,  // another tab's own square
  new_channel,        // a new channel's first line
  button_colors,      // Themes
  background_colors,
  background_style,
  same_button_font,  // Change Button/UI Font, the font it had
  login_again,       // the login tag of the character playing
  character_switch,  // the login tag of another character
  disconnect,        // the connection closes; the login tag shows the channels again
  exp_bar_off,       // the Exp Bar off while a health bar keeps the row
  fkeys_off,         // the function keys off while the popup buttons keep the row
  window_in_step,    // the window a pixel or two taller or shorter, the channel window as high
  // These resize it.
  larger_button_font,
  taller_channel_window,  // Control+Shift++
  narrower_window,
};

struct layout_case {
  const char *name;
  layout_caller caller;
};

}  // namespace

// Every layout of the channel displays that leaves a held display at its
// size keeps its view where it was: the same top line, the same selection,
// its scroll bar; one that changes its size lays the text out for the new
// size and the view follows its newest text again.
TEST_F(ChannelHold, ALayoutThatLeavesTheDisplaysSizeKeepsAHold)
{
  const layout_case cases[] = {
      {"the page square, pressed twice", page_square},
      {"another tab moved to the other page", tab_to_other_page},
      {"a new channel's first line", new_channel},
      {"Button Colors", button_colors},
      {"Background Colors", background_colors},
      {"Background Styles", background_style},
      {"Change Button/UI Font, the same font", same_button_font},
      {"the login tag again", login_again},
      {"a character switch", character_switch},
      {"a disconnect, then the login tag", disconnect},
      {"the Exp Bar off, the health bar on", exp_bar_off},
      {"the function keys off, the popup buttons on", fkeys_off},
      {"the window a pixel or two taller or shorter", window_in_step},
      {"Change Button/UI Font, a larger font", larger_button_font},
      {"the channel window taller", taller_channel_window},
      {"the window narrower", narrower_window},
  };
  // The button fonts as the client starts with them: the tab strip's
  // height follows the larger.
  if (!button_font)
    button_font = new tesk_bitmap_font(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  if (!large_button_font)
    large_button_font = new tesk_bitmap_font(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  const wxFont first_buttons = *button_font;
  for (const layout_case &c : cases) {
    SCOPED_TRACE(c.name);
    open_window();
    ASSERT_FALSE(HasFatalFailure());
    tesk_fonts &fonts = mw->context().wings.fonts;
    tesk_menus &menus = mw->context().wings.menus;
    fonts.use_buttons(first_buttons);
    if (c.caller == character_switch) {
      // The other character plays with the channel window on as well.
      feed(";slogin;Other;elogin;");
      OvConfig::instance()->set_channel_window_enable(1);
      feed(";slogin;Tester;elogin;");
    }
    say("auction", 50);
    for (int i = 0; i < 10; i++)
      say("gossip", 100);
    press_tab("(all)");
    ASSERT_FALSE(HasFatalFailure());
    tesk_channel_node *all = cw->find_channel("(all)");
    tesk_ansi_display *d = all->display;
    tesk_textctrl_store &s = d->text_window->store;
    held_place place;
    hold(d, &place);
    ASSERT_FALSE(HasFatalFailure());
    const wxSize size = d->text_window->GetSize();
    int height_before = -1;

    switch (c.caller) {
      case page_square:
        click(cw->page_toggle, 2);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run_until([&] { return cw->page == 1 && !d->IsShown(); })) << "the other page";
        // A second click at once would come as a double click, which the
        // square does not answer: its press, as a click gives it.
        cw->page_toggle->press();
        ASSERT_TRUE(run_until([&] { return cw->page == 0 && cw->current == all && d->IsShown(); }));
        break;
      case tab_to_other_page: {
        tesk_channel_node *gossip = cw->find_channel("gossip");
        click(gossip->tab->box, 2);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run_until([&] { return gossip->page == 1 && !gossip->tab->IsShown(); }));
        break;
      }
      case new_channel:
        say("newcomers", 1);
        break;
      case button_colors:
        menus.command(MENU_BUTTON_RED + 4);
        break;
      case background_colors:
        menus.command(MENU_BACKGROUND_RED + 6);
        break;
      case background_style:
        menus.command(MENU_STYLE_MAZE1);
        break;
      case same_button_font:
        fonts.use_buttons(first_buttons);
        break;
      case login_again:
        feed(";slogin;Tester;elogin;");
        break;
      case character_switch:
        feed(";slogin;Other;elogin;");
        break;
      case disconnect:
        mw->disconnect("Disconnecting.");
        ASSERT_FALSE(d->IsShown()) << "the channels are hidden while no one plays";
        feed(";slogin;Tester;elogin;");
        break;
      case exp_bar_off:
        ASSERT_EQ(OvConfig::instance()->get_hpbar_enable(), 1);
        OvConfig::instance()->set_exp_display(0);
        break;
      case fkeys_off:
        ASSERT_EQ(OvConfig::instance()->get_popup_display(), 1);
        OvConfig::instance()->set_fkey_button_display(0);
        break;
      case window_in_step: {
        // The channel window takes a share of the main column's height, so
        // its height moves in steps: a change within one keeps it.
        tesk_pane_layout now = {};
        ASSERT_TRUE(mw->compute_layout(&now));
        const int column = now.main_display.y + now.main_display.height;
        const int share = OvConfig::instance()->get_channel_window_height();
        int delta = 0;
        for (int step : {1, 2, -1, -2})
          if (!delta && (column + step) * share / 100 == column * share / 100)
            delta = step;
        ASSERT_NE(delta, 0);
        wxWindow *main = mw_test::main_display(mw);
        const int main_height = main->GetSize().y;
        mw->SetSize(mw->GetSize() + wxSize(0, delta));
        ASSERT_TRUE(run_until([&] { return main->GetSize().y == main_height + delta; })) << delta;
        break;
      }
      case larger_button_font: {
        wxFont larger = first_buttons;
        larger.SetPointSize(first_buttons.GetPointSize() + 4);
        fonts.use_buttons(larger);
        break;
      }
      case taller_channel_window: {
        height_before = OvConfig::instance()->get_channel_window_height();
        tesk_key_event plus = {'+', 1, 1, 0, 0};
        tesk_line_keys &keys = mw->context().panes.input.window()->line_edit->keys;
        keys.key_down(plus);
        keys.key_up();
        break;
      }
      case narrower_window:
        mw->SetSize(mw->GetSize() + wxSize(-60, 0));
        ASSERT_TRUE(run_until([&] { return d->text_window->GetSize() != size; }));
        break;
    }
    ASSERT_TRUE(run_until([&] { return d->IsShownOnScreen(); }));
    wxTheApp->ProcessPendingEvents();

    if (c.caller < larger_button_font) {
      ASSERT_EQ(d->text_window->GetSize(), size) << "the same size";
      expect_still_held(d, place);
    } else {
      ASSERT_NE(d->text_window->GetSize(), size) << "another size";
      EXPECT_EQ(d->following, 1) << "follows again";
      EXPECT_EQ(s.view_line(), s.current_line()) << "shows the end";
    }
    expect_bar_follows(d, "after the layout");
    fonts.use_buttons(first_buttons);
    OvConfig::instance()->set_exp_display(1);
    OvConfig::instance()->set_fkey_button_display(1);
    if (height_before >= 0)
      OvConfig::instance()->set_channel_window_height(height_before);
    close_window();
    if (HasFatalFailure())
      return;
  }
}
