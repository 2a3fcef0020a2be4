// The automap end to end under Xvfb against testworld on 127.0.0.1: the
// scenario logs the player in, names the area, sends the exits and a burst
// of map updates; the map shows them in arrival order in the panel docked in
// the main display, a screenshot is saved, and a click on the compass's
// north arrow sends "north" to the server.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "../display/automap_test_support.h"
#include "automap_window.h"
#include "bitmap_font.h"
#include "color_theme.h"
#include "e2e_test_support.h"
#include "map_frame.h"
#include "ov_config.h"
#include "panes.h"
#include "session_test_support.h"
#include "textctrl.h"

class automap_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(automap_e2e_app);

namespace {

using namespace e2e;

// A map around a paved crossing; mark is the centre room's value.
tesk_automap_grid crossing(int mark)
{
  tesk_automap_grid g = empty_grid();
  for (int i = 5; i <= 17; i += 2) {
    put_room(&g, i, 11, 2 + i % 4, TESK_ROOM_PAVED, 20 + i);
    put_room(&g, 11, i, 5 + i % 3, TESK_ROOM_TRAIL, 40 + i);
  }
  put_room(&g, 11, 11, 9, TESK_ROOM_PAVED | TESK_ROOM_STAR, mark);
  put_room(&g, 9, 9, 31, TESK_ROOM_UP, 7);
  g.at(9, 10).c[4] = TESK_WALL_GREEN_DOOR;
  g.at(13, 8).c[4] = TESK_WALL_SOLID;
  g.at(10, 9).c[4] = TESK_WALL_RED_DOOR;
  return g;
}

// A "tag" line of the scenario for a map payload.
std::string map_line(char scroll, int mark)
{
  return "tag map " + scenario_escape(automap_payload(scroll, crossing(mark))) + "\n";
}

std::string scenario()
{
  return "tag login Tester\n"
         "tag areaname Harbour Square\n"
         "tag dirs on AV\n" +
         map_line('I', 1) + map_line('A', 2) + map_line('B', 3) + map_line('C', 4) +
         "line Map sent.\n"
         "wait north*\n"
         "line You walk north.\n";
}

}  // namespace

TEST(AutomapEndToEnd, MapUpdatesShowAndACompassClickWalks)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  world_run run;
  ASSERT_TRUE(run.start("automap", scenario())) << run.world.seen;
  process &world = run.world;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  create_color_themes();
  switch_color_themes();
  main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  large_button_font = new tesk_bitmap_font(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);

  // The start-up record: automap shown and docked, layout 0, cell size 9.
  OvConfig::instance()->setup_default_config(nullptr);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = new tesk_mw("Vandrel", wxPoint(0, 0), wxSize(984, 728));
  ASSERT_NE(mw->context().panes.automap.window(), nullptr);
  EXPECT_EQ("main automap", mw->context().panes.automap.window()->GetName());
  EXPECT_EQ("Vandrel Map", mw->context().panes.automap.frame_window()->GetTitle());
  EXPECT_FALSE(mw->context().panes.automap.frame_window()->IsShown());
  mw->Show();
  mw->layout_panes();

  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("Map sent.") != std::string::npos; }, 60))
      << shown_text(mw) << "\nworld:\n" << world.seen;
  tesk_automap_renderer &map = mw->context().panes.automap.window()->view->map;
  ASSERT_TRUE(run_until(loop, mw, [&] { return !map.active && map.queue.empty(); }, 30));
  // The burst showed in the order it was sent: the last one is on screen.
  EXPECT_EQ(4, map.grid.at(11, 11).c[2]);
  EXPECT_EQ(21, map.exits);
  EXPECT_EQ(9, map.cell_size());
  EXPECT_STREQ("Harbour Square", mw->context().panes.automap.window()->area_name.text());
  // The start-up record's layout 2, docked: the panel is the frame's own child.
  EXPECT_EQ(mw, mw->context().panes.automap.window()->GetParent());
  EXPECT_EQ(nullptr, mw_test::main_display(mw)->automap);
  EXPECT_TRUE(mw->context().panes.automap.window()->IsShown());
  // Layout 0, docked: the panel sits in the main display's text area.
  OvConfig::instance()->set_current_layout(0);
  mw->context().panes.automap.go_home();
  mw->layout_panes();
  EXPECT_EQ(mw_test::main_display(mw)->text_window, mw->context().panes.automap.window()->GetParent());
  EXPECT_EQ(mw->context().panes.automap.window(), mw_test::main_display(mw)->automap);
  EXPECT_TRUE(mw->context().panes.automap.window()->IsShown());
  EXPECT_FALSE(mw->context().panes.automap.frame_window()->IsShown());

  // Hover over the map for the compass, then the screenshot.
  wxMouseEvent enter(wxEVT_ENTER_WINDOW);
  enter.SetPosition(wxPoint(5, 5));
  mw->context().panes.automap.window()->view->GetEventHandler()->ProcessEvent(enter);
  run_until(loop, mw, [] { return false; }, 0.5);
  // The panel as it paints itself (the X screen of a shared display may be
  // covered by other tests' windows).
  wxSize panel = mw->context().panes.automap.window()->GetClientSize();
  EXPECT_TRUE(save_picture(mw->context().panes.automap.window(), wxRect(0, 0, panel.x, panel.y), "automap_e2e_panel.png"));

  // A click on the north arrow walks north, with echo.
  int v = map.view_size();
  wxPoint north(v / 2, v / 2 - v * 41 / 100);
  ASSERT_EQ(7, map.direction_at(north.x, north.y));
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetPosition(north);
  mw->context().panes.automap.window()->view->GetEventHandler()->ProcessEvent(click);
  ASSERT_TRUE(run_until(loop, mw, [&] { return shown_text(mw).find("You walk north.") != std::string::npos; }, 30))
      << shown_text(mw);
  world.read_some();
  EXPECT_NE(world.seen.find("client: north"), std::string::npos) << world.seen;
  EXPECT_NE(shown_text(mw).find(">north<"), std::string::npos) << shown_text(mw);

  // Floating: the panel fills the map frame; its close box turns the option
  // off and hides both; turning it on shows the same frame again.
  OvConfig::instance()->set_automap_docked(0);
  mw->context().panes.automap.go_home();
  EXPECT_EQ(mw->context().panes.automap.frame_window(), mw->context().panes.automap.window()->GetParent());
  EXPECT_EQ(nullptr, mw_test::main_display(mw)->automap);
  EXPECT_TRUE(mw->context().panes.automap.frame_window()->IsShown());
  EXPECT_EQ(wxSize(167, 188), mw->context().panes.automap.frame_window()->GetClientSize());
  EXPECT_EQ(wxPoint(0, 0), mw->context().panes.automap.window()->GetPosition());
  tesk_map_frame *frame = mw->context().panes.automap.frame_window();
  frame->Close();
  EXPECT_EQ(0, OvConfig::instance()->get_automap_display());
  EXPECT_FALSE(frame->IsShown());
  EXPECT_FALSE(mw->context().panes.automap.window()->IsShown());
  mw->context().panes.automap.set_display(1);
  EXPECT_EQ(frame, mw->context().panes.automap.frame_window());
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(mw->context().panes.automap.window()->IsShown());
  mw->context().panes.automap.increase_map_size();
  EXPECT_EQ(wxSize(203, 224), frame->GetClientSize()) << "the frame follows the panel's size";
  EXPECT_EQ(11, OvConfig::instance()->get_automap_size());
  mw_test::destroy_window(mw);
}
