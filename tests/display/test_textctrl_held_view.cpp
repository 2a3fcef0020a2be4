// A view held on text through the cuts of the scrollback bounds, on real
// displays under Xvfb: the channel window's displays and a popup's in the
// bound they share, and a display's own bound. A view on text that a cut
// keeps goes on showing that text, its selection still selects it and its
// scroll bar moves back with it, in a display that got text and in one that
// got none; a view on text that went shows the new oldest text; a display
// that follows still shows the end.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "channel_window.h"
#include "popup_windows.h"
#include "test_textctrl_app.h"
#include "test_textctrl_font.h"
#include "textctrl.h"
#include "textctrl_budget.h"
#include "textctrl_selection.h"

namespace {

std::string line_text(const tesk_textctrl_store &s, int i)
{
  char text[200];
  s.line_text(i, text, sizeof text);
  return text;
}

// The line the top row shows.
int top_line(tesk_textctrl_store &s)
{
  return s.top_down() ? s.view_line() : s.view_line() - s.get_visible_line_count() + 1;
}

// The scroll bar shows the store's position, range and page (the toolkit
// keeps a position at least 0).
void expect_bar_follows(tesk_ansi_display *d, const std::string &where)
{
  int position = 0, range = 0, page = 0;
  d->text_window->store.get_scroll_range(&position, &range, &page);
  EXPECT_EQ(d->scrollbar->GetThumbPosition(), std::max(position, 0)) << where;
  EXPECT_EQ(d->scrollbar->GetRange(), range) << where;
  EXPECT_EQ(d->scrollbar->GetThumbSize(), page) << where;
}

// A view scrolled back by the scroll bar to eighths of the text's length,
// with three lines selected under its top row, and what became of it.
struct held_view {
  tesk_ansi_display *d = nullptr;
  const char *name = "";
  int top = 0;             // the top row's line when it was held
  std::string top_text, selected;
  size_t dropped_at_hold = 0, dropped_seen = 0;
  int cuts_kept = 0;       // cuts it went through with its text kept
  bool gone = false;
  bool bottom_stayed = false;  // when its text went, the bottom row's had not

  void hold(tesk_ansi_display *display, const char *label, int eighths)
  {
    d = display;
    name = label;
    tesk_textctrl_store &s = d->text_window->store;
    d->scroll_event(d->scrollbar->GetRange() * eighths / 8);
    ASSERT_EQ(d->following, s.top_down() ? 1 : 0) << name;
    top = top_line(s);
    top_text = line_text(s, top);
    s.select(top + 2, 0, top + 4, 5);
    ASSERT_EQ(tesk_selection_text(s, &selected), 1);
    dropped_at_hold = dropped_seen = s.lines_dropped();
  }

  // After a tick: what the view shows, the selection and the scroll bar.
  void check()
  {
    tesk_textctrl_store &s = d->text_window->store;
    size_t went = s.lines_dropped() - dropped_at_hold;
    std::string where = std::string(name) + " after " + std::to_string(went) + " lines went";
    if (went <= (size_t)top) {
      EXPECT_EQ(top_line(s), top - (int)went) << where;
      EXPECT_EQ(line_text(s, top_line(s)), top_text) << where;
      std::string now;
      EXPECT_EQ(tesk_selection_text(s, &now), 1) << where;
      EXPECT_EQ(now, selected) << where;
      if (s.lines_dropped() != dropped_seen)
        cuts_kept++;
    } else {
      if (!gone)
        bottom_stayed = went <= (size_t)(top + s.get_visible_line_count() - 1);
      gone = true;
      EXPECT_EQ(top_line(s), 0) << where << ": the new oldest text";
    }
    dropped_seen = s.lines_dropped();
    expect_bar_follows(d, where);
  }
};

struct held_view_fixture : ::testing::Test {
  static constexpr size_t bound = (size_t)1 << 20;
  tesk_bitmap_font font;
  tesk_bitmap_font *old_font = nullptr;
  size_t old_bound = 0;
  tesk_draw_log_sink old_sink = nullptr;
  wxFrame *frame = nullptr;
  std::unique_ptr<tesk_channel_window> cw;
  std::unique_ptr<tesk_popup_manager> popups;

  void SetUp() override
  {
    fill_synthetic_font(&font, 8, 10);
    old_font = main_text_font;
    main_text_font = &font;
    old_bound = tesk_textctrl_shared_budget().bound();
    tesk_textctrl_shared_budget().set_bound(bound);
    textctrl_log_lines.clear();
    old_sink = tesk_set_draw_log_sink(textctrl_log_capture);
    frame = new wxFrame(nullptr, wxID_ANY, "held view test", wxDefaultPosition, wxSize(900, 700));
    frame->Show();
  }
  void TearDown() override
  {
    cw.reset();
    popups.reset();
    frame->Destroy();
    wxTheApp->ProcessIdle();  // the popups go with it, and leave the budget
    EXPECT_EQ(tesk_textctrl_shared_budget().member_count(), 0u);
    tesk_textctrl_shared_budget().set_bound(old_bound);
    tesk_set_draw_log_sink(old_sink);
    main_text_font = old_font;
  }
  // The flood goes round six channels: with "(all)", "gossip" and the popup
  // they share the bound nine ways, so the cuts reach far into the text of
  // those that get none.
  static constexpr int flood_channels = 6;
  static std::string channel(int n) { return "flood" + std::to_string(n % flood_channels); }
  static std::string said(int n, const char *who = nullptr)
  {
    char text[80];
    snprintf(text, sizeof text, "%s says: line %07d of the flood", who ? who : channel(n).c_str(), n);
    return text;
  }
  void say(const char *who, int n)
  {
    std::string text = said(n, who) + "\n";
    cw->set_divert_channel(who);
    cw->display_socket_data(text.data(), (int)text.size());
    cw->clear_divert_channel();
  }
  // The end of a batch as the main window's tick has it: the shown displays
  // that got text are refreshed, then the events queued meanwhile run.
  void tick()
  {
    cw->flush_updated_displays();
    wxTheApp->ProcessPendingEvents();
  }

  // An open popup and "gossip" with 6000 lines each, the channel front in
  // front, held at front_eighths of its text (0: following) and the popup
  // held at half of its: a flood round the other channels goes on until
  // the held text went, every view checked after each batch.
  void flood_with_views_held(const char *front_name, int front_eighths)
  {
    cw.reset(new tesk_channel_window(frame));
    cw->set_geometry(0, 0, 600, 300);
    cw->set_visible(true);
    popups.reset(new tesk_popup_manager(frame));
    popups->create_window("read\nRead\n60 20\nreadcmd\n");
    tesk_popup_button *read = popups->find("read");
    ASSERT_TRUE(read && read->target);
    read->target->Show(true);
    tesk_ansi_display *popup = read->target->display;
    for (int i = 0; i < 6000; i++) {
      char text[80];
      snprintf(text, sizeof text, "read line %07d of the popup\n", i);
      popup->display_socket_data(text, (int)strlen(text));
    }
    int n = 0;
    for (; n < 6000; n++)
      say("gossip", n);
    // Made now: a new channel lays the displays out again.
    for (int k = 0; k < flood_channels; k++, n++)
      say(channel(n).c_str(), n);
    cw->select_channel(front_name);
    popup->refresh();
    tick();
    tesk_ansi_display *front = cw->find_channel(front_name)->display;
    ASSERT_TRUE(front->IsShown());
    ASSERT_EQ(front->text_window->store.lines_dropped(), 0u) << "no cut yet";

    std::vector<held_view> held(front_eighths > 0 ? 2 : 1);
    held[0].hold(popup, "the popup", 4);
    if (front_eighths > 0)
      held[1].hold(front, front_name, front_eighths);
    for (int batch = 0; batch < 400; batch++) {
      for (int i = 0; i < 100; i++, n++)
        say(channel(n).c_str(), n);
      tick();
      for (held_view &h : held)
        h.check();
      if (front_eighths == 0) {
        tesk_textctrl_store &s = front->text_window->store;
        ASSERT_EQ(s.view_line(), s.current_line());
        EXPECT_EQ(line_text(s, s.current_line() - 1), said(n - 1));
        expect_bar_follows(front, "following");
      }
      if (HasFailure() || std::all_of(held.begin(), held.end(), [](const held_view &h) { return h.gone; }))
        break;
    }
    for (const held_view &h : held) {
      EXPECT_TRUE(h.gone) << h.name << ": the flood outlasts the held text";
      EXPECT_GE(h.cuts_kept, 2) << h.name << ": cuts it went through with its text kept";
    }
    EXPECT_GT(front->text_window->store.lines_dropped(), 0u);
    EXPECT_EQ(textctrl_log_count("scrollback past"), 0) << "only the shared bound cut";
  }
};

// "(all)" in front gets the flood and is cut the most (it is the largest):
// held far down, its text lasts two cuts.
TEST_F(held_view_fixture, held_all_keeps_its_text_through_the_cuts)
{
  flood_with_views_held("(all)", 7);
}

// A channel that gets no text is cut all the same: its scroll bar follows
// without a refresh of its own, as does the popup's.
TEST_F(held_view_fixture, held_channel_without_text_keeps_its_text_and_scroll_bar)
{
  flood_with_views_held("gossip", 4);
}

// "(all)" following shows the newest line at the bottom through the cuts.
TEST_F(held_view_fixture, following_all_shows_the_newest_text)
{
  flood_with_views_held("(all)", 0);
}

// A display's own bound (the main display's scrollback): the oldest eighth
// goes past its lines, and a held view keeps its text, selection and scroll
// bar through the drops until its text goes. The drop that takes its top
// rows leaves its bottom row: the view shows the oldest text from the top
// row down, no empty rows above it.
TEST_F(held_view_fixture, view_held_through_a_displays_own_bound)
{
  tesk_ansi_display *d = new tesk_ansi_display(frame, wxID_ANY, "main");
  d->set_font(&font);
  d->set_geometry(0, 0, 600, 304);
  tesk_textctrl_store &s = d->text_window->store;
  s.set_bounds(4000, (size_t)1 << 30);
  int n = 0;
  auto feed = [&](int lines) {
    for (int i = 0; i < lines; i++, n++) {
      char text[80];
      snprintf(text, sizeof text, "line %07d of the main display\n", n);
      d->display_socket_data(text, (int)strlen(text));
    }
    d->refresh();
    wxTheApp->ProcessPendingEvents();
  };
  feed(3000);
  held_view h;
  h.hold(d, "the main display", 4);
  while (!h.gone && !HasFailure() && n < 100000) {
    feed(100);
    h.check();
  }
  EXPECT_TRUE(h.gone);
  EXPECT_TRUE(h.bottom_stayed);
  EXPECT_GE(h.cuts_kept, 2);
  EXPECT_GE(textctrl_log_count("scrollback past"), 3);
}

}  // namespace
