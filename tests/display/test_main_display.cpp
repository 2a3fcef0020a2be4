// Main output display: placement of the docked automap and group display,
// the window itself under Xvfb, and the wildcard matcher with captures.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>

#include "main_display.h"
#include "test_textctrl_app.h"
#include "test_textctrl_font.h"
#include "textctrl.h"

namespace {

// Tests panel placement, then the real main display window inside a frame, then
// wildcard_match_capture from a table. tesk_main_display_place_panels is a pure function from a
// struct of sizes and settings to positions and show or hide flags, so its tests build the common
// case with base_in and change a few fields. That case is an 800 by 600 text area, a docked 203 by
// 150 map and a docked group of three members, 90 high. The window tests drive layout through
// set_geometry, on_resize and Show, and swap in a host to turn the scroll-bar setting off.
tesk_main_display_panels_in base_in()
{
  tesk_main_display_panels_in in = {};
  in.text_width = 800;
  in.text_height = 600;
  in.has_automap = 1;
  in.map_cell_size = 11;
  in.map_width = 203;
  in.map_height = 150;
  in.automap_docked = 1;
  in.login_state = 2;
  in.automap_option = 1;
  in.has_group = 1;
  in.group_docked = 1;
  in.group_option = 1;
  in.group_members = 3;
  in.group_height = 90;
  return in;
}

TEST(main_display_place, docked_map_and_group_below_it)
{
  tesk_main_display_panels_out out = tesk_main_display_place_panels(base_in());
  EXPECT_EQ(out.place_automap, 1);
  // The map sits against the right edge with a 22-pixel margin: 800 - 203 - 22 = 575, at y 22.
  EXPECT_EQ(out.x, 575);  // 800 - 203 - 22
  EXPECT_EQ(out.y, 22);
  EXPECT_EQ(out.width, 203);
  EXPECT_EQ(out.height, 150);
  EXPECT_EQ(out.automap_show, 1);
  EXPECT_EQ(out.place_group, 1);
  EXPECT_EQ(out.gx, 575);
  // The group goes under the map with a 10-pixel gap, at 22 + 150 + 10 = 182, taking the map's x
  // and width.
  EXPECT_EQ(out.gy, 22 + 150 + 10);
  EXPECT_EQ(out.gwidth, 203);
  EXPECT_EQ(out.gheight, 90);
  EXPECT_EQ(out.group_hide, 0);
}

TEST(main_display_place, hidden_map_lets_group_move_up)
{
  struct row {
    int login_state, automap_option;
  } rows[] = {{0, 1}, {1, 1}, {3, 1}, {2, 0}};
  for (const row &r : rows) {
    tesk_main_display_panels_in in = base_in();
    in.login_state = r.login_state;
    in.automap_option = r.automap_option;
    tesk_main_display_panels_out out = tesk_main_display_place_panels(in);
    // The map is still placed, only not shown, so the group takes its y of 22.
    EXPECT_EQ(out.place_automap, 1);
    EXPECT_EQ(out.automap_show, 0);
    EXPECT_EQ(out.gy, 22) << r.login_state << "/" << r.automap_option;
  }
}

TEST(main_display_place, without_automap_and_undocked)
{
  tesk_main_display_panels_in in = base_in();
  in.has_automap = 0;
  tesk_main_display_panels_out out = tesk_main_display_place_panels(in);
  EXPECT_EQ(out.place_automap, 0);
  // With no map the group column is 160 wide, 10 from the right and top edges: 800 - 160 - 10 =
  // 630.
  EXPECT_EQ(out.gx, 800 - 160 - 10);
  EXPECT_EQ(out.gy, 10);
  EXPECT_EQ(out.gwidth, 160);
  // Undocked into its own frame: the column still follows the map's width,
  // but the map itself is neither moved nor shown.
  in = base_in();
  in.automap_docked = 0;
  out = tesk_main_display_place_panels(in);
  EXPECT_EQ(out.place_automap, 0);
  EXPECT_EQ(out.gx, 575);
  EXPECT_EQ(out.gy, 22);
}

TEST(main_display_place, group_hidden_and_sizes_never_below_one)
{
  tesk_main_display_panels_in in = base_in();
  in.group_members = 0;
  EXPECT_EQ(tesk_main_display_place_panels(in).group_hide, 1);
  in = base_in();
  in.group_option = 0;
  EXPECT_EQ(tesk_main_display_place_panels(in).group_hide, 1);
  in = base_in();
  in.group_docked = 0;
  EXPECT_EQ(tesk_main_display_place_panels(in).place_group, 0);
  in = base_in();
  // Zero sizes are raised to 1 for both the map and the group.
  in.map_width = 0;
  in.map_height = 0;
  in.group_height = 0;
  tesk_main_display_panels_out out = tesk_main_display_place_panels(in);
  EXPECT_EQ(out.width, 1);
  EXPECT_EQ(out.height, 1);
  EXPECT_EQ(out.gwidth, 1);
  EXPECT_EQ(out.gheight, 1);
  in.has_automap = 0;
  // The clamp still holds when the text, at width 3, is narrower than the 160 column.
  in.text_width = 3;
  out = tesk_main_display_place_panels(in);
  EXPECT_EQ(out.gwidth, 1);
}

namespace {

// A host whose scroll-bar setting is off; no panels exist.
struct no_scrollbar_host : tesk_main_display_host {
  int scrollbar_setting() override { return 0; }
  int automap_setting() override { return 1; }
  int group_setting() override { return 1; }
  // No panel windows and zero members, so only the scroll-bar setting affects layout.
  tesk_embedded_window *automap_window(tesk_automap_window *) override { return nullptr; }
  int automap_cell_size(tesk_automap_window *) override { return 0; }
  tesk_embedded_window *group_window(tesk_group_display *) override { return nullptr; }
  int group_member_count(tesk_group_display *) override { return 0; }
  int group_height(tesk_group_display *) override { return 1; }
};

}  // namespace

TEST(main_display_window, lays_out_text_control_inside_frame)
{
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "main display test", wxDefaultPosition, wxSize(900, 700));
  // A new display has no automap or group display until something supplies them.
  tesk_main_display *display = new tesk_main_display(frame, wxID_ANY, "");
  EXPECT_EQ(display->automap, nullptr);
  EXPECT_EQ(display->group_display, nullptr);
  display->set_geometry(0, 0, 600, 400);
  int sbw = display->scrollbar->GetSize().x;
  EXPECT_GT(sbw, 0);
  wxRect r = display->text_window->GetRect();
  // The text window is inset 2 pixels on every side, 600 - sbw - 4 wide and 400 - 4 = 396 high,
  // with the scroll bar flush at x 600 - sbw.
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.width, 600 - sbw - 4);
  EXPECT_EQ(r.height, 396);
  EXPECT_EQ(display->scrollbar->GetRect().x, 600 - sbw);
  // The scroll-bar setting hides it at the next layout.
  no_scrollbar_host host;
  display->set_host(&host, nullptr);
  // set_host alone does not lay out again; on_resize applies the host's setting of 0, widening the
  // text to 600 - 4 = 596.
  display->on_resize(false);
  EXPECT_EQ(display->scrollbar_shown, 0);
  EXPECT_EQ(display->text_window->GetRect().width, 596);
  // The host is detached before the frame is destroyed, because it is a local object that goes out
  // of scope.
  display->set_host(nullptr, nullptr);
  frame->Destroy();
}

// Hidden (its bitmaps let go) and shown again, the main display runs its own
// layout. A view the player holds stays where it was, unless that layout
// resizes the text (the scroll-bar setting changed meanwhile): then, as
// after any resize, it follows the newest text again.
TEST(main_display_window, shown_again_runs_its_own_layout_and_keeps_a_hold)
{
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "main display test", wxDefaultPosition, wxSize(900, 700));
  // The frame is shown so that hiding and showing the display have an effect.
  frame->Show();
  tesk_bitmap_font font;
  fill_synthetic_font(&font, 8, 10);
  tesk_main_display *display = new tesk_main_display(frame, wxID_ANY, "");
  display->set_font(&font);
  display->set_geometry(0, 0, 600, 400);
  // 200 lines overflow the 396-pixel text area, leaving room to scroll back.
  for (int i = 0; i < 200; i++) {
    std::string line = "main display line " + std::to_string(i) + "\n";
    display->display_socket_data(line.data(), (int)line.size());
  }
  tesk_textctrl_store &s = display->text_window->store;
  // One wheel step scrolls back and stops following, so the view sits above the current line.
  display->mouse_wheel(120);
  ASSERT_EQ(display->following, 0);
  int view = s.view_line();
  ASSERT_LT(view, s.current_line());

  display->Hide();
  // Hiding lets the bitmaps go (zero bytes), and showing builds them again.
  ASSERT_EQ(display->bitmap_bytes(), 0u);
  display->Show();
  EXPECT_GT(display->bitmap_bytes(), 0u);
  EXPECT_EQ(display->following, 0) << "still held";
  EXPECT_EQ(s.view_line(), view);

  display->Hide();
  no_scrollbar_host host;
  // The host is attached while the display is hidden, so the layout run by Show is the first to
  // see the scroll bar turned off.
  display->set_host(&host, nullptr);
  display->Show();
  EXPECT_EQ(display->scrollbar_shown, 0) << "its own layout ran";
  EXPECT_EQ(display->text_window->GetRect().width, 596);
  // That layout changed the text width, so following resumes and the view jumps to the current
  // line.
  EXPECT_EQ(display->following, 1) << "the text was resized";
  EXPECT_EQ(s.view_line(), s.current_line());
  display->set_host(nullptr, nullptr);
  frame->Destroy();
}

TEST(wildcard_match_capture, table)
{
  // From the rows: a capture stops at a newline, text ending early inside a star-less pattern
  // still matches, text running past it does not, and doubled stars act as one.
  struct row {
    const char *pattern, *text;
    int result;
    const char *c1, *c2;
  } rows[] = {
      {"say *", "say hello there", 1, "hello there", ""},
      {"say *", "say hello\nnext", 1, "hello", ""},
      {"abc", "ab", 1, "", ""},
      {"abc", "abc", 1, "", ""},
      {"abc", "abd", 0, "", ""},
      {"abc", "abcd", 0, "", ""},
      {"a*c", "abbbc", 1, "bbb", ""},
      {"a*c", "abcx", 0, "bc", ""},  // the last segment must end the text
      {"a*x*", "abxyz", 1, "b", "yz"},
      {"a**x*", "abxyz", 1, "b", "yz"},
      {"a*q*", "abxyz", 0, "", ""},
      {"*", "anything", 1, "anything", ""},
  };
  for (const row &r : rows) {
    tesk_fixed_string c1, c2;
    // Only two captures are passed; the third and fourth are null.
    EXPECT_EQ(wildcard_match_capture(r.pattern, r.text, &c1, &c2, nullptr, nullptr), r.result) << r.pattern;
    if (r.result) {
      EXPECT_STREQ(c1.text(), r.c1) << r.pattern;
      EXPECT_STREQ(c2.text(), r.c2) << r.pattern;
    }
  }
  // Captures after the fourth go nowhere; a long capture stops at 5999.
  tesk_fixed_string a, b, c, d;
  // Each star's capture ends at the next literal, so the fourth gets "d"; the fifth star's "e"
  // goes nowhere.
  EXPECT_EQ(wildcard_match_capture("*1*2*3*4*", "a1b2c3d4e", &a, &b, &c, &d), 1);
  EXPECT_STREQ(d.text(), "d");
  std::string big(7000, 'z');
  EXPECT_EQ(wildcard_match_capture("x*", ("x" + big).c_str(), &a, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(a.length(), 5999);
  // A null pattern returns 0 without touching any capture.
  EXPECT_EQ(wildcard_match_capture(nullptr, "x", nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
