// Pane geometry of the three layouts: the bottom-up main column, the right
// column, the left column from the top and from the bottom, the channel
// window while logged in, a frame too narrow for its columns, and what a size
// event does.
#include <gtest/gtest.h>

#include "pane_layout.h"

namespace {

// A new character's options, logged out, in a 984 x 728 client area, with
// pane sizes that are easy to follow.
tesk_layout_input fresh()
{
  tesk_layout_input in = {};
  in.width = 984;
  in.height = 728;
  in.current_layout = 2;
  in.automap_docked = 1;
  in.automap_display = 1;
  in.hint_button_enable = 1;
  in.group_status_display = 1;
  in.fkey_button_display = 1;
  in.popup_display = 1;
  in.status_bar = 1;
  in.input_height = 48;
  in.hpbar_enable = 1;
  in.exp_display = 1;
  in.enemy_hpbar_enable = 1;
  in.channel_window_height = 25;
  in.direction_width = 120;
  in.direction_height = 100;
  in.fkey_width = 300;
  in.group_height = 90;
  in.automap_width = 180;
  in.automap_height = 150;
  return in;
}

struct rect {
  int x, y, width, height;
};

void expect_place(const tesk_pane_place &p, rect r, const char *what)
{
  EXPECT_TRUE(p.placed) << what;
  EXPECT_EQ(p.x, r.x) << what;
  EXPECT_EQ(p.y, r.y) << what;
  EXPECT_EQ(p.width, r.width) << what;
  EXPECT_EQ(p.height, r.height) << what;
}

TEST(PaneLayout, MainColumnFromTheBottomUp)
{
  tesk_layout_input in = fresh();
  in.current_layout = 0;
  in.hint_button_enable = 0;
  tesk_pane_layout out = tesk_compute_pane_layout(in);
  expect_place(out.fkey_buttons, {0, 682, 300, 46}, "function keys");
  expect_place(out.popup_buttons, {300, 682, 684, 46}, "popup buttons");
  expect_place(out.status_bar, {0, 661, 984, 21}, "status bar");
  expect_place(out.input_window, {0, 613, 984, 48}, "input");
  expect_place(out.status_display, {0, 571, 984, 42}, "status display");
  expect_place(out.main_display, {0, 0, 984, 571}, "main display");
  EXPECT_FALSE(out.channel_window.placed);
  EXPECT_FALSE(out.channel_visible);
  // Layout 0 keeps the group display and the docked automap in the main display.
  EXPECT_FALSE(out.group_display.placed);
  EXPECT_FALSE(out.automap.placed);

  // One bar on: one line of 21; all off: no status display.
  in.enemy_hpbar_enable = 0;
  expect_place(tesk_compute_pane_layout(in).status_display, {0, 592, 984, 21}, "one line");
  in.hpbar_enable = in.exp_display = 0;
  out = tesk_compute_pane_layout(in);
  EXPECT_FALSE(out.status_display.placed);
  expect_place(out.main_display, {0, 0, 984, 613}, "no status display");

  // Neither button row: no bottom row at all.
  in.fkey_button_display = in.popup_display = in.status_bar = 0;
  out = tesk_compute_pane_layout(in);
  EXPECT_FALSE(out.fkeys_visible);
  EXPECT_FALSE(out.popups_visible);
  expect_place(out.input_window, {0, 680, 984, 48}, "input at the bottom");
}

TEST(PaneLayout, RightColumn)
{
  tesk_layout_input in = fresh();
  in.current_layout = 0;
  in.direction_button_enable = 1;
  tesk_pane_layout out = tesk_compute_pane_layout(in);
  expect_place(out.direction_buttons, {862, 2, 120, 100}, "direction pad");
  expect_place(out.hint_buttons, {862, 104, 120, 624}, "hint buttons");
  EXPECT_EQ(out.main_display.width, 984 - 124);
  // The popup buttons run under the right column to the frame's edge.
  expect_place(out.popup_buttons, {300, 682, 684, 46}, "popup buttons");

  in.direction_button_enable = 0;
  out = tesk_compute_pane_layout(in);
  EXPECT_TRUE(out.hints_visible);
  EXPECT_FALSE(out.direction_visible);
  expect_place(out.hint_buttons, {862, 2, 120, 726}, "hint buttons from the top");
}

TEST(PaneLayout, LeftColumnInLayoutsOneAndTwo)
{
  struct row {
    const char *what;
    int layout, docked, display, group;
    rect automap, group_display;
    int left;
  } rows[] = {
      {"top, docked map", 1, 1, 1, 1, {2, 2, 180, 150}, {2, 162, 180, 90}, 184},
      {"top, map floating", 1, 0, 1, 1, {0, 0, 180, 150}, {2, 2, 160, 90}, 164},
      {"top, map hidden, no group", 1, 1, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {"bottom, docked map", 2, 1, 1, 1, {2, 576, 180, 150}, {2, 476, 180, 90}, 184},
      {"bottom, map hidden", 2, 1, 0, 1, {0, 0, 0, 0}, {2, 590, 160, 90}, 164},
  };
  for (const row &r : rows) {
    tesk_layout_input in = fresh();
    in.hint_button_enable = 0;
    in.current_layout = r.layout;
    in.automap_docked = r.docked;
    in.automap_display = r.display;
    in.group_status_display = r.group;
    tesk_pane_layout out = tesk_compute_pane_layout(in);
    if (r.automap.width)
      expect_place(out.automap, r.automap, r.what);
    else
      EXPECT_FALSE(out.automap.placed) << r.what;
    if (r.group_display.width)
      expect_place(out.group_display, r.group_display, r.what);
    else
      EXPECT_FALSE(out.group_display.placed) << r.what;
    EXPECT_EQ(out.main_display.x, r.left) << r.what;
    EXPECT_EQ(out.main_display.width, 984 - r.left) << r.what;
    EXPECT_EQ(out.fkey_buttons.x, r.left) << r.what;
  }
  // A floating map sizes its frame to the map.
  tesk_layout_input in = fresh();
  in.automap_docked = 0;
  expect_place(tesk_compute_pane_layout(in).map_frame, {0, 0, 180, 150}, "map frame");
  // Without a button row the bottom group display sits on the margin.
  in.fkey_button_display = in.popup_display = 0;
  expect_place(tesk_compute_pane_layout(in).group_display, {2, 636, 160, 90}, "group at the bottom");
}

TEST(PaneLayout, ChannelWindowWhileLoggedIn)
{
  tesk_layout_input in = fresh();
  in.current_layout = 0;
  in.hint_button_enable = 0;
  in.fkey_button_display = in.popup_display = in.status_bar = 0;
  in.hpbar_enable = in.exp_display = in.enemy_hpbar_enable = 0;
  in.height = 448;  // 400 left above the input line
  in.channel_window_enable = 1;
  tesk_pane_layout out = tesk_compute_pane_layout(in);
  EXPECT_FALSE(out.channel_visible) << "not logged in";
  expect_place(out.main_display, {0, 0, 984, 400}, "main display");

  in.logged_in = 1;
  out = tesk_compute_pane_layout(in);
  EXPECT_TRUE(out.channel_visible);
  expect_place(out.channel_window, {0, 0, 984, 100}, "channel window");
  expect_place(out.main_display, {0, 100, 984, 300}, "main display");

  in.channel_window_height = 10;
  in.height = 57;  // 9 above the input line: 0.9 rounds down, at least 1
  expect_place(tesk_compute_pane_layout(in).channel_window, {0, 0, 984, 1}, "tiny channel window");
}

TEST(PaneLayout, NarrowFrameKeepsEveryPaneAtLeastOnePixel)
{
  tesk_layout_input in = fresh();
  in.width = 200;
  in.height = 60;
  in.direction_button_enable = 1;
  in.current_layout = 1;
  in.automap_docked = 0;
  tesk_pane_layout out = tesk_compute_pane_layout(in);
  EXPECT_EQ(out.main_display.x, 164);
  EXPECT_EQ(out.main_display.width, 1);
  EXPECT_EQ(out.input_window.width, 1);
  for (const tesk_pane_place *p : {&out.automap, &out.direction_buttons, &out.hint_buttons, &out.group_display,
                                   &out.fkey_buttons, &out.popup_buttons, &out.status_bar, &out.input_window,
                                   &out.status_display, &out.main_display}) {
    if (!p->placed)
      continue;
    EXPECT_GE(p->width, 1);
    EXPECT_GE(p->height, 1);
  }
}

TEST(PaneLayout, SizeEvents)
{
  int w = -1, h = -1;
  EXPECT_EQ(tesk_resize_step(0, 800, 600, &w, &h), 0);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(tesk_resize_step(1, 800, 600, &w, &h), 1);
  EXPECT_EQ(tesk_resize_step(1, 800, 600, &w, &h), -1) << "a repeat lays out once";
  EXPECT_EQ(tesk_resize_step(1, 0, 0, &w, &h), 1);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600) << "0 x 0 keeps the last size";
  EXPECT_EQ(tesk_resize_step(1, 640, 0, &w, &h), 1);
  EXPECT_EQ(w, 800);
}

}  // namespace
