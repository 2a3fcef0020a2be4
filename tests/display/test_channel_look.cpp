// Channel window looks: the tab strip geometry, the tab and toggle box faces
// by state, and the display frame's gap under the tab.
#include <gtest/gtest.h>

#include "channel_look.h"
#include "color_theme.h"
#include "draw_test_support.h"

namespace {

bool is(const draw_px &p, const tesk_color &c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

TEST(ChannelLook, StripGeometry)
{
  // Label 108 x 14: tabs 18 high; ten tabs in 500 pixels.
  tesk_channel_geometry g = tesk_channel_layout(0, 0, 500, 200, 108, 14, 10);
  EXPECT_EQ(g.tab_height, 18);
  EXPECT_EQ(g.tab_width, std::min(108 + 14, (500 - 18 - 1) / 10 - 2));
  EXPECT_EQ(g.toggle_x, 481 + 2);
  EXPECT_EQ(g.toggle_y, 2);
  EXPECT_EQ(g.toggle_size, 14);
  EXPECT_EQ(g.first_tab_x, 1);
  EXPECT_EQ(g.display_y, 19);
  EXPECT_EQ(g.display_height, 200 - 19);
  // One tab gets its full width; a crowded or tiny strip never gives a tab
  // of no width.
  EXPECT_EQ(tesk_channel_layout(0, 0, 500, 200, 108, 14, 1).tab_width, 122);
  EXPECT_EQ(tesk_channel_layout(0, 0, 500, 200, 108, 14, 400).tab_width, 1);
  EXPECT_EQ(tesk_channel_layout(0, 0, 5, 200, 108, 14, 0).tab_width, 1);
}

TEST(ChannelLook, TabFacesByState)
{
  create_color_themes();
  const tesk_button_theme &theme = *find_button_theme(1);
  tesk_button_faces faces;
  tesk_channel_tab_faces(&faces, 40, 18, theme, "");
  // Selected: slot 3 fill, white edges; new text and idle: slot 18 fill, grey edges.
  EXPECT_TRUE(is(px_at(faces.up, 20, 10), theme.colors[3]));
  EXPECT_TRUE(is(px_at(faces.up, 20, 0), tesk_color::white));
  EXPECT_TRUE(is(px_at(faces.down, 20, 10), theme.colors[18]));
  EXPECT_TRUE(is(px_at(faces.down, 20, 0), tesk_color(128, 128, 128)));
  EXPECT_TRUE(is(px_at(faces.disabled, 20, 10), theme.colors[18]));
  for (const tesk_bitmap *face : {&faces.up, &faces.down, &faces.disabled}) {
    EXPECT_TRUE(is(px_at(*face, 0, 0), tesk_color::black));   // rounded top corners
    EXPECT_TRUE(is(px_at(*face, 39, 0), tesk_color::black));
    // The bottom stays open towards the display.
    EXPECT_FALSE(is(px_at(*face, 20, 17), tesk_color::white));
    EXPECT_FALSE(is(px_at(*face, 20, 17), tesk_color(128, 128, 128)));
  }
  EXPECT_TRUE(is(px_at(faces.up, 2, 1), tesk_color::white));
  EXPECT_TRUE(is(px_at(faces.up, 37, 1), tesk_color::white));
}

TEST(ChannelLook, ToggleBoxLines)
{
  create_color_themes();
  const tesk_button_theme &theme = *find_button_theme(1);
  tesk_button_faces faces;
  tesk_toggle_box_faces(&faces, 12, 12, theme);
  // Up: a falling white line; down: a rising light grey one.
  EXPECT_TRUE(is(px_at(faces.up, 3, 3), tesk_color::white));
  EXPECT_TRUE(is(px_at(faces.up, 8, 8), tesk_color::white));
  EXPECT_TRUE(is(px_at(faces.down, 3, 8), tesk_color(192, 192, 192)));
  EXPECT_TRUE(is(px_at(faces.down, 8, 3), tesk_color(192, 192, 192)));
  EXPECT_TRUE(is(px_at(faces.down, 5, 5), theme.colors[18]) || is(px_at(faces.down, 5, 5), tesk_color(192, 192, 192)));
}

TEST(ChannelLook, DisplayFrameGapUnderTheTab)
{
  tesk_color inner(128, 128, 128), outer = tesk_color::white;
  tesk_bitmap bm(100, 50);
  // Tab 30 wide starting 10 pixels in.
  tesk_channel_display_frame(&bm, 100, 50, inner, outer, 1, 10, 30);
  EXPECT_TRUE(is(px_at(bm, 5, 0), outer));
  EXPECT_TRUE(is(px_at(bm, 25, 0), tesk_color::black));  // the gap
  EXPECT_TRUE(is(px_at(bm, 25, 1), tesk_color::black));
  EXPECT_TRUE(is(px_at(bm, 60, 0), outer));
  EXPECT_TRUE(is(px_at(bm, 60, 1), inner));
  EXPECT_TRUE(is(px_at(bm, 0, 30), outer));
  EXPECT_TRUE(is(px_at(bm, 99, 30), outer));
  EXPECT_TRUE(is(px_at(bm, 50, 49), outer));
  EXPECT_TRUE(is(px_at(bm, 50, 48), inner));
  // Without a tab the top runs whole.
  tesk_channel_display_frame(&bm, 100, 50, inner, outer, 0, 0, 0);
  EXPECT_TRUE(is(px_at(bm, 25, 0), outer));
  EXPECT_TRUE(is(px_at(bm, 25, 1), inner));
}

} // namespace
