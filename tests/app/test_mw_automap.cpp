// The automap's wing on a real main window: where the layout puts the panel
// in each layout and when it floats, what a character switch does to its
// size and home, the menu's map items, and the tags that reach it.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/menu.h>

#include "automap_window.h"
#include "color_theme.h"
#include "config_test_support.h"
#include "debug_level_guard.h"
#include "main_display.h"
#include "map_frame.h"
#include "menu_ids.h"
#include "mw.h"
#include "panes.h"
#include "mw_test_support.h"
#include "ov_config.h"
#include "textctrl.h"

class automap_wing_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(automap_wing_test_app);

namespace {

class AutomapWing : public ::testing::Test {
 protected:
  debug_level_guard level{0};
  config_test::config_home home;
  tesk_mw *mw = nullptr;
  OvConfig *c = nullptr;
  void SetUp() override
  {
    create_color_themes();
    switch_button_theme(0);
    mw = mw_test::make_window(true);
    c = OvConfig::instance();
    c->switch_character("");  // the blank record: shown, docked, cell size 9
    c->set_group_status_display(0);  // the left column is the map's alone
    mw->Show();
  }
  void TearDown() override { mw_test::destroy_window(mw); }
  int cell_size() { return mw->context().panes.automap.window()->view->map.cell_size(); }
  wxSize panel_size() { return wxSize(mw->context().panes.automap.window()->client_width(), mw->context().panes.automap.window()->client_height()); }
};

TEST_F(AutomapWing, EachLayoutGivesThePanelItsHome)
{
  ASSERT_NE(mw->context().panes.automap.window(), nullptr);
  ASSERT_EQ(c->get_automap_docked(), 1);
  ASSERT_EQ(c->get_automap_display(), 1);
  wxSize client = mw->GetClientSize();
  wxSize map = panel_size();
  struct row {
    int layout;
    bool in_text_area;
    wxPoint at;       // in its parent; unused in the text area
    int display_left; // the main display's left edge
  } rows[] = {
      {1, false, wxPoint(2, 2), map.x + 4},
      {2, false, wxPoint(2, client.y - 2 - map.y), map.x + 4},
      {0, true, wxPoint(), 0},
  };
  for (const row &r : rows) {
    // The layout setter re-places the panel and lays the panes out.
    c->set_current_layout(r.layout);
    wxWindow *home = r.in_text_area ? (wxWindow *)mw_test::main_display(mw)->text_window : (wxWindow *)mw;
    EXPECT_EQ(mw->context().panes.automap.window()->GetParent(), home) << r.layout;
    EXPECT_EQ(mw_test::main_display(mw)->automap, r.in_text_area ? mw->context().panes.automap.window() : nullptr) << r.layout;
    EXPECT_EQ(mw_test::main_display(mw)->GetPosition().x, r.display_left) << r.layout;
    EXPECT_EQ(panel_size(), map) << r.layout;
    EXPECT_FALSE(mw->context().panes.automap.frame_window()->IsShown()) << r.layout;
    if (!r.in_text_area) {
      EXPECT_EQ(mw->context().panes.automap.window()->GetPosition(), r.at) << r.layout;
    }
  }
  // Floating in any layout: the panel at (0, 0) of the map frame, which is
  // as large as the panel and shown; the main column starts at the edge.
  c->set_current_layout(1);
  mw->context().wings.menus.command(MENU_DOCKED_MAP);
  EXPECT_EQ(c->get_automap_docked(), 0);
  EXPECT_EQ(mw->context().panes.automap.window()->GetParent(), (wxWindow *)mw->context().panes.automap.frame_window());
  EXPECT_EQ(mw->context().panes.automap.window()->GetPosition(), wxPoint(0, 0));
  EXPECT_EQ(mw->context().panes.automap.frame_window()->GetClientSize(), map);
  EXPECT_TRUE(mw->context().panes.automap.frame_window()->IsShown());
  EXPECT_EQ(mw_test::main_display(mw)->GetPosition().x, 0) << "no left column without the map";
  // Docked again: back in the frame's left column.
  mw->context().wings.menus.command(MENU_DOCKED_MAP);
  EXPECT_EQ(mw->context().panes.automap.window()->GetParent(), (wxWindow *)mw);
  EXPECT_EQ(mw->context().panes.automap.window()->GetPosition(), wxPoint(2, 2));
  EXPECT_FALSE(mw->context().panes.automap.frame_window()->IsShown());
}

TEST_F(AutomapWing, MenuSizesMoveTheNeighbours)
{
  c->set_current_layout(1);
  struct row {
    int id;
    int cells;
  } rows[] = {
      {MENU_BIG_MAP, 13},           {MENU_SMALL_MAP, 7},          {MENU_DECREASE_MAP_SIZE, 5},
      {MENU_DECREASE_MAP_SIZE, 5},  {MENU_INCREASE_MAP_SIZE, 7},  {MENU_MEDIUM_MAP, 9},
  };
  for (const row &r : rows) {
    mw->context().wings.menus.command(r.id);
    EXPECT_EQ(cell_size(), r.cells) << r.id;
    EXPECT_EQ(c->get_automap_size(), r.cells) << r.id;
    int v = mw->context().panes.automap.window()->view->map.view_size();
    EXPECT_EQ(panel_size(), wxSize(v + 2, v + 23)) << r.id;
    EXPECT_EQ(mw_test::main_display(mw)->GetPosition().x, v + 2 + 4) << "the main column follows the panel, " << r.id;
  }
  // Off: the panel hides and the size items are disabled; on shows it again.
  mw->context().wings.menus.command(MENU_AUTOMAP);
  EXPECT_EQ(c->get_automap_display(), 0);
  EXPECT_FALSE(mw->context().panes.automap.window()->IsShown());
  EXPECT_FALSE(mw->GetMenuBar()->IsEnabled(MENU_INCREASE_MAP_SIZE));
  EXPECT_EQ(mw_test::main_display(mw)->GetPosition().x, 0) << "no left column without the map";
  mw->context().wings.menus.command(MENU_AUTOMAP);
  EXPECT_TRUE(mw->context().panes.automap.window()->IsShown());
  EXPECT_EQ(mw->context().panes.automap.window()->GetPosition(), wxPoint(2, 2));
}

TEST_F(AutomapWing, ControlKeysStepAndToggleTheMap)
{
  struct row {
    int key, shift;
    int cells, shown;
  } rows[] = {
      {'[', 0, 7, 1}, {'[', 0, 5, 1}, {']', 0, 7, 1}, {']', 0, 9, 1},
      {'M', 0, 9, 0}, {'M', 1, 9, 1}, {'1', 1, 9, 0}, {'1', 1, 9, 1},
  };
  for (const row &r : rows) {
    mw->control_key_command(r.key, r.shift);
    EXPECT_EQ(cell_size(), r.cells) << (char)r.key << r.shift;
    EXPECT_EQ(c->get_automap_display(), r.shown) << (char)r.key << r.shift;
    EXPECT_EQ(mw->context().panes.automap.window()->IsShown(), r.shown != 0) << (char)r.key << r.shift;
  }
}

TEST_F(AutomapWing, CharacterSwitchBringsTheRecordsMap)
{
  // Two characters: Brand with the fresh record's docked 9-cell map, Walda
  // with a floating 13-cell one.
  c->switch_character("Brand");
  c->switch_character("Walda");
  c->set_automap_size(13);
  c->set_automap_docked(0);
  for (int round = 0; round < 2; round++) {
    c->switch_character("Brand");
    EXPECT_EQ(cell_size(), 9);
    EXPECT_EQ(mw->context().panes.automap.window()->GetParent(), (wxWindow *)mw) << "docked in the left column";
    EXPECT_FALSE(mw->context().panes.automap.frame_window()->IsShown());

    c->switch_character("Walda");
    EXPECT_EQ(cell_size(), 13);
    EXPECT_EQ(panel_size(), wxSize(239, 260));
    EXPECT_EQ(mw->context().panes.automap.window()->GetParent(), (wxWindow *)mw->context().panes.automap.frame_window());
    EXPECT_EQ(mw->context().panes.automap.frame_window()->GetClientSize(), wxSize(239, 260));
    EXPECT_TRUE(mw->context().panes.automap.frame_window()->IsShown());
    EXPECT_TRUE(mw->context().panes.automap.window()->IsShown());
  }
}

TEST_F(AutomapWing, TagsReachThePanel)
{
  mw->context().wings.stream.process_tagged_data("dirs", "on BC", 5);
  EXPECT_EQ(mw->context().panes.automap.window()->view->map.exits, 34) << "the compass gets the pad's exits";
  mw->context().wings.stream.process_tagged_data("dirs", "off QA", 6);
  EXPECT_EQ(mw->context().panes.automap.window()->view->map.exits, 512);
  mw->context().wings.stream.process_tagged_data("areaname", "Harbour Square", 14);
  EXPECT_STREQ(mw->context().panes.automap.window()->area_name.text(), "Harbour Square");
  mw->context().wings.stream.process_tagged_data("combat", "", 0);
  EXPECT_EQ(mw->context().panes.automap.window()->combat, 1);
  mw->context().wings.stream.process_tagged_data("ncombat", "", 0);
  EXPECT_EQ(mw->context().panes.automap.window()->combat, 0);
}

} // namespace
