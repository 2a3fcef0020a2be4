// The automap panel under Xvfb: sizes per cell size, the child view, title
// states, the outline flash, the map's tick, focus and a click that walks.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstring>
#include <memory>

#include "automap_test_support.h"
#include "automap_window.h"
#include "color_theme.h"
#include "draw_test_app.h"
#include "draw_test_support.h"

namespace {

struct panel_fixture : ::testing::Test {
  recording_host host;
  wxFrame *frame = nullptr;
  tesk_automap_window *panel = nullptr;
  void SetUp() override
  {
    create_color_themes();
    switch_button_theme(0);
    frame = new wxFrame(nullptr, wxID_ANY, "automap test", wxDefaultPosition, wxSize(400, 400));
    // A frame sizes a lone child to fill it: the panel sits in a plain window.
    wxWindow *area = new wxWindow(frame, wxID_ANY);
    panel = new tesk_automap_window(area, wxID_ANY, "main automap", &host, &host, 5);
    frame->Show();
  }
  void TearDown() override { frame->Destroy(); }
  // Renders into the backing bitmap first, so the pixel read reflects the panel's current state.
  draw_px at(int x, int y)
  {
    panel->render(panel->backing);
    return px_at(*panel->backing, x, y);
  }
};

draw_px px(const tesk_color &c) { return draw_px{c.r, c.g, c.b, 255}; }

// At cell size 5 the panel is 95 by 116: the 93-pixel view sits at (1, 22). The width is 18 * cell
// + 5, e.g. 18 * 13 + 5 = 239, and the height is the width plus 21.
TEST_F(panel_fixture, SizeFollowsTheCellSize)
{
  EXPECT_EQ(95, panel->client_width());
  EXPECT_EQ(116, panel->client_height());
  EXPECT_EQ("main automap renderer", panel->view->GetName());
  EXPECT_EQ(wxPoint(1, 22), panel->view->GetPosition());
  EXPECT_EQ(wxSize(93, 93), panel->view->GetClientSize());
  const struct {
    const char *op;
    int arg, cell, width, height;
  } rows[] = {{"set", 13, 13, 239, 260}, {"set", 8, 9, 167, 188}, {"shrink", 0, 7, 131, 152},
              {"shrink", 0, 5, 95, 116}, {"shrink", 0, 5, 95, 116}, {"grow", 0, 7, 131, 152}};
  for (auto &row : rows) {
    std::string op = row.op;
    if (op == "set")
      panel->set_map_size(row.arg);
    else if (op == "grow")
      panel->increase_map_size();
    else
      panel->decrease_map_size();
    EXPECT_EQ(row.cell, panel->view->map.cell_size()) << op << row.arg;
    EXPECT_EQ(row.width, panel->client_width()) << op << row.arg;
    EXPECT_EQ(row.height, panel->client_height()) << op << row.arg;
    // Every resize, including one that is clamped, stores the resulting cell size through the
    // host.
    EXPECT_EQ(row.cell, host.stored_sizes.back());
  }
}

TEST_F(panel_fixture, TitleStatesAndReset)
{
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 10));
  large_button_font = font.get();
  // The 6-pixel synthetic font puts the title text at the positions the pixel checks expect.
  panel->set_map_size(13);  // 239 wide: "Combat!" starts at 98
  host.login = 2;
  panel->set_area_name("Harbour");
  EXPECT_STREQ("Harbour", panel->area_name.text());
  EXPECT_NEAR(255, at(4, 8).r, 1);
  panel->set_combat();
  // While combat is set, a new area name is stored but not drawn, until `clear_combat` shows it.
  EXPECT_EQ(0, at(4, 8).r) << "the area name waits while combat is set";
  EXPECT_NEAR(128, at(98, 8).g, 1) << "\"Combat!\" in (255, 128, 128)";
  panel->set_area_name("Docks");
  EXPECT_EQ(0, at(4, 8).r);
  panel->clear_combat();
  EXPECT_NEAR(255, at(4, 8).r, 1);
  panel->set_area_name(nullptr);
  // A null name is stored as the text "(null)", and a 7000-character name is cut to 5999
  // characters.
  EXPECT_STREQ("(null)", panel->area_name.text());
  std::string long_name(7000, 'x');
  panel->set_area_name(long_name.c_str());
  EXPECT_EQ(5999, (int)strlen(panel->area_name.text()));
  host.login = 0;
  EXPECT_NEAR(255, at(98, 8).g, 1) << "logged out: white \"  Map  \"";
  panel->set_combat();
  panel->reset();
  EXPECT_EQ(0, panel->combat);
  EXPECT_STREQ("", panel->area_name.text());
  large_button_font = nullptr;
}

// Each tick is 20 ms, so a 200 ms frame lasts ten ticks; black and white alternate for 16 frames,
// then the theme colour returns at tick 160.
TEST_F(panel_fixture, FlashAlternatesThenShowsTheTheme)
{
  tesk_color theme = current_button_theme->colors[TESK_THEME_AUTOMAP_OUTLINE];
  EXPECT_EQ(px(theme), at(10, 0));
  panel->flash();
  std::vector<int> whites;
  for (int tick = 0; tick < 16 * 10 + 20; tick++) {
    EXPECT_TRUE(panel->animation_callback(20));
    draw_px top = at(10, 0);
    // Codes each top pixel as 1 for white, 0 for black and 2 for anything else, so the final
    // return to the theme counts as a change.
    whites.push_back(top == px(tesk_color::white) ? 1 : top == px(tesk_color::black) ? 0 : 2);
  }
  // 16 frames of 200 ms: ten ticks each, alternating, then the theme colour.
  EXPECT_EQ(0, whites[0]);
  EXPECT_EQ(1, whites[10]);
  EXPECT_EQ(0, whites[20]);
  EXPECT_EQ(2, whites.back());
  int changes = 0;
  for (size_t i = 1; i < whites.size(); i++)
    changes += whites[i] != whites[i - 1];
  // Fifteen swaps between frames plus the one back to the theme make 16.
  EXPECT_EQ(16, changes);
}

TEST_F(panel_fixture, TickDrivesTheMapSlide)
{
  std::string text = automap_payload('A', empty_grid());
  panel->receive_map_data(text.data(), (int)text.size());
  // 'A' at cell size 5 gives a slide of 2 * 5 = 10 pixels.
  EXPECT_EQ(10, panel->view->map.dy);
  for (int i = 0; i < 20 && panel->view->map.is_animating(); i++)
    panel->animation_callback(20);
  EXPECT_FALSE(panel->view->map.is_animating());
  // The slide has ended, so this walkfail is taken and bumps once.
  panel->walkfail("2");
  EXPECT_EQ(1, host.bumps);
  panel->set_exits(0x41);
  EXPECT_EQ(0x41, panel->view->map.exits);
}

TEST_F(panel_fixture, ClickOnTheViewWalksAndFocusGoesToTheInputLine)
{
  host.login = 2;
  // Cell size 5: view 93, the north arrow around (46, 8).
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetPosition(wxPoint(46, 8));
  down.SetEventObject(panel->view);
  panel->view->GetEventHandler()->ProcessEvent(down);
  EXPECT_EQ((std::vector<std::string>{"north"}), host.walks);
  wxFocusEvent focus(wxEVT_SET_FOCUS);
  panel->view->GetEventHandler()->ProcessEvent(focus);
  // Focus arriving at either the view or the panel is passed to the host once, so the two events
  // give two calls.
  panel->GetEventHandler()->ProcessEvent(focus);
  EXPECT_EQ(2, host.focus_calls);
}

}  // namespace
