// Selection and web-address clicks in the main display of a real main window:
// a click on an address selects exactly the address and queues it for the
// browser, which starts (a stub "firefox" first in PATH) with the literal
// address as its one argument; with hot-linking off a click only selects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "bitmap_font.h"
#include "control_commands.h"
#include "main_display.h"
#include "mw_test_support.h"
#include "ov_config.h"
#include "session_test_support.h"
#include "textctrl.h"

namespace {

using session_test::read_file;

struct SelectionWing : ::testing::Test {
  tesk_mw *mw = nullptr;
  tesk_textctrl *text = nullptr;
  OvConfig *config = OvConfig::instance();
  void SetUp() override
  {
    config->setup_default_config(nullptr);
    if (!main_text_font)
      main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    mw = mw_test::make_window(false);
    mw->Show();
    mw_test::main_display(mw)->set_font(main_text_font);
    text = mw_test::main_display(mw)->text_window;
    mw->due.url = 0;
  }
  void TearDown() override { mw->Destroy(); }
  void show(const char *line)
  {
    mw_test::main_display(mw)->clear();
    mw_test::main_display(mw)->append_text(line);
    mw_test::main_display(mw)->flush_partial_line();
    text->store.set_top_down(1);
    text->store.set_view_line(0);
  }
  void press_at(int offset, wxEventType type = wxEVT_LEFT_DOWN)
  {
    int cw = 0, lh = 0;
    text->store.get_font_metrics(&cw, &lh);
    wxMouseEvent e(type);
    e.m_x = offset * cw + cw / 2;
    e.m_y = lh / 2;
    e.m_leftDown = type != wxEVT_LEFT_UP;
    text->mouse(e);
  }
  // The pointer moved, the left button held, to a character of the top row.
  void drag_to(int offset) { press_at(offset, wxEVT_MOTION); }
};

TEST_F(SelectionWing, ClickOnAnAddressSelectsAndQueuesIt)
{
  config->set_url_hotlinking(1);
  show("see www.example.com.\n");
  press_at(9);
  EXPECT_EQ(mw->due.url, 1);
  EXPECT_STREQ(mw->due.url_text, "www.example.com");
  EXPECT_TRUE(text->has_selection());
  EXPECT_EQ(text->store.selection().start_offset, 4);
  EXPECT_EQ(text->store.selection().end_offset, 18);
  EXPECT_EQ(text->url_click_latch, 1);
  press_at(9, wxEVT_LEFT_UP);
  EXPECT_EQ(text->url_click_latch, 0);
}

TEST_F(SelectionWing, HotLinkingOffOnlySelects)
{
  config->set_url_hotlinking(0);
  show("see www.example.com.\n");
  press_at(9);
  EXPECT_EQ(mw->due.url, 0);
  EXPECT_EQ(text->url_click_latch, 0);
  // A drag from 7 back to 3 selects 3..7 inclusive.
  press_at(7);
  drag_to(3);
  EXPECT_TRUE(text->has_selection());
  EXPECT_EQ(text->store.selection().start_offset, 3);
  EXPECT_EQ(text->store.selection().end_offset, 7);
  press_at(3, wxEVT_LEFT_UP);
  EXPECT_EQ(text->mouse_captured, 0);
}

// A drag leaves the dragged text in the X primary selection, where another
// program (or a middle-click paste) reads it; set something else there first
// so only the drag can have put it.
TEST_F(SelectionWing, DraggedTextIsThePrimarySelection)
{
  config->set_url_hotlinking(0);
  set_clipboard_data("before the drag");
  ASSERT_EQ(get_clipboard_data(), "before the drag");
  show("the quick brown fox\n");
  press_at(4);
  drag_to(8);
  press_at(8, wxEVT_LEFT_UP);
  EXPECT_EQ(get_clipboard_data(), "quick");
}

// The release of a click on an address went elsewhere (a menu opened with
// the button held, the display hidden): the next press, or any event with the
// left button up, ends that click and is handled, so a drag after it selects
// and copies. A press of another button while the left is still held is
// part of the click and changes nothing.
TEST_F(SelectionWing, AClickWhoseReleaseWentElsewhereCostsNoPress)
{
  config->set_url_hotlinking(1);
  struct row {
    const char *name;
    wxEventType type;  // what reaches the display first
    bool left_held;
    int latch_after;
  } rows[] = {
      {"a left press", wxEVT_LEFT_DOWN, true, 0},
      {"a left double click", wxEVT_LEFT_DCLICK, true, 0},
      {"a right press", wxEVT_RIGHT_DOWN, false, 0},
      {"a middle press", wxEVT_MIDDLE_DOWN, false, 0},
      {"a wheel turn", wxEVT_MOUSEWHEEL, false, 0},
      {"a right press, the left still held", wxEVT_RIGHT_DOWN, true, 1},
  };
  int cw = 0, lh = 0;
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    show("www.example.com is the home of the quick brown fox\n");
    text->store.get_font_metrics(&cw, &lh);
    press_at(3);  // on the address; its release is lost
    ASSERT_EQ(text->url_click_latch, 1);
    ASSERT_EQ(get_clipboard_data(), "www.example.com");
    wxMouseEvent first(r.type);
    first.m_x = 23 * cw + cw / 2;
    first.m_y = lh / 2;
    first.m_leftDown = r.left_held;
    first.m_rightDown = r.type == wxEVT_RIGHT_DOWN;
    first.m_middleDown = r.type == wxEVT_MIDDLE_DOWN;
    if (r.type == wxEVT_MOUSEWHEEL) {
      first.m_wheelRotation = -120;
      first.m_wheelDelta = 120;
    }
    text->mouse(first);
    EXPECT_EQ(text->url_click_latch, r.latch_after);
    if (r.latch_after)
      press_at(3, wxEVT_LEFT_UP);  // the click's own release
    if (r.type != wxEVT_LEFT_DOWN && r.type != wxEVT_LEFT_DCLICK)
      press_at(23);
    drag_to(26);
    press_at(26, wxEVT_LEFT_UP);
    EXPECT_TRUE(text->has_selection()) << "the drag selects";
    EXPECT_EQ(get_clipboard_data(), "home");
    EXPECT_EQ(text->mouse_captured, 0);
  }
}

TEST_F(SelectionWing, TheBrowserGetsTheLiteralAddress)
{
  session_test::browser_stub browser;
  const std::string &args = browser.args;
  const std::string marker = browser.dir.path + "/x";
  config->set_url_hotlinking(1);
  struct row {
    std::string line;
    int offset;
    std::string expect;
  } rows[] = {
      {"see www.example.com.\n", 9, "http://www.example.com\n"},
      {"http://a.io/$(touch${IFS}" + marker + ")\n", 8, ""},
  };
  rows[1].expect = "http://a.io/$(touch${IFS}" + marker + ")\n";
  for (const row &r : rows) {
    unlink(args.c_str());
    mw->due.url = 0;
    show(r.line.c_str());
    press_at(r.offset);
    press_at(r.offset, wxEVT_LEFT_UP);
    ASSERT_EQ(mw->due.url, 1) << r.line;
    EXPECT_EQ(mw->launch_browser(mw->due.url_text), 1);
    std::string got;
    for (int i = 0; i < 500 && (got = read_file(args)).empty(); i++)
      wxMilliSleep(10);
    EXPECT_EQ(got, r.expect);
  }
  // The stub has finished (its arguments are there): nothing ran the address.
  struct stat st;
  EXPECT_NE(stat(marker.c_str(), &st), 0);
}

} // namespace
