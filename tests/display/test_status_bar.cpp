// The status bar, its sky picture and the vital bars panel as windows under
// Xvfb: tooltips by region, a click on the lock icon unlocking through the host,
// "skystate" (a bad minute logged and nothing changed), reset, the sky's place,
// the focus hand-off, and the panel's face drawn from the host's state.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>

#include "bitmap_font.h"
#include "draw_test_app.h"
#include "draw_test_support.h"
#include "status_bar.h"
#include "status_display.h"

namespace {

// Stands in for the host: live feeds main_display_live, unlocks and focus_calls count the
// callbacks, and focus_result and sky_option are the values returned to the windows.
struct test_host : tesk_status_host {
  int live = 1, unlocks = 0, focus_calls = 0, focus_result = 1, sky_option = 1;
  tesk_bitmap icons[5];
  tesk_bitmap lock{21, 21};
  test_host()
  {
    for (int i = 0; i < 5; i++) {
      icons[i] = tesk_bitmap(17, 17);
      // Each icon has its own green level (40 * i) so the rendered face shows which icon was
      // drawn; icon 1 reads back as (199, 39, 0), and the blue lock reads back as (0, 0, 254).
      icons[i].Clear(tesk_color(200, 40 * i, 0));
    }
    lock.Clear(tesk_color(0, 0, 255));
  }
  int transfer_focus(wxWindow *) override
  {
    focus_calls++;
    return focus_result;
  }
  int main_display_live() override { return live; }
  void unlock_main_display_on_click() override
  {
    unlocks++;
    // Unlocking makes the display live again, so a second click on the lock finds nothing to
    // unlock.
    live = 1;
  }
  int sky_bar_option() override { return sky_option; }
  const tesk_bitmap *status_icon(int i) override { return &icons[i]; }
  const tesk_bitmap *scroll_lock_icon() override { return &lock; }
  int group_mode() override { return 1; }
  int inverted_bars() override { return 0; }
};

// Converts the window's tooltip with ISO 8859-1 so it can be compared as a std::string.
std::string tip_of(wxWindow *w) { return std::string(w->GetToolTipText().mb_str(wxConvISO8859_1)); }

// Builds a mouse event at a window-relative point and hands it straight to the window's own
// handler, so the window handles it before this call returns.
void mouse(wxWindow *w, int x, int y, wxEventType type = wxEVT_MOTION, bool left_down = false)
{
  wxMouseEvent e(type);
  e.SetPosition(wxPoint(x, y));
  e.SetLeftDown(left_down);
  e.SetEventObject(w);
  e.SetId(w->GetId());
  w->GetEventHandler()->ProcessEvent(e);
}

struct status_windows : ::testing::Test {
  test_host host;
  wxFrame *frame = nullptr;
  tesk_status_bar *bar = nullptr;
  tesk_status_display *vitals = nullptr;

  static void SetUpTestSuite()
  {
    // Glyphs 6 x 13: "00000 ms" and "00:00 pm" are 48 wide.
    if (!large_button_font)
      large_button_font = make_synthetic_font(6, 13);
  }
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(700, 200));
    bar = new tesk_status_bar(frame, wxID_ANY, "main status bar", &host);
    vitals = new tesk_status_display(frame, wxID_ANY, "main status display", &host);
    frame->Show();
    // A 600 by 21 bar: the region x values used by the tests below assume this width.
    bar->set_geometry(0, 150, 600, 21);
    bar->Show();
  }
  void TearDown() override { frame->Destroy(); }
};

TEST_F(status_windows, CreatedHiddenAndResetHidesAgain)
{
  tesk_status_bar fresh(frame, wxID_ANY, "other bar", &host);
  EXPECT_FALSE(fresh.IsShown());
  EXPECT_TRUE(fresh.sky->IsShown());
  // 15 sets four bits, matching the all-four-edges white line checked in the face test.
  EXPECT_EQ(fresh.edge_flags, 15);
  EXPECT_EQ(fresh.time_color, tesk_color(191, 191, 191));
  EXPECT_STREQ(fresh.sky->GetName().mb_str(), "other bar");
  EXPECT_EQ(tip_of(fresh.sky), "The current view of the sky is displayed here.");

  bar->add_ping_sample(80);
  bar->set_icons("11111");
  bar->update_sky_display("110 1 720 noon");
  // With the sky option off, reset hides the sky picture along with the bar and clears the ping
  // samples, time text and icon flags.
  host.sky_option = 0;
  bar->reset();
  EXPECT_FALSE(bar->IsShown());
  EXPECT_FALSE(bar->sky->IsShown());
  EXPECT_EQ(bar->ping.count, 0);
  EXPECT_STREQ(bar->time_text.text(), "");
  for (int f : bar->icon_flags)
    EXPECT_EQ(f, 0);

  EXPECT_FALSE(vitals->IsShown());
  vitals->values.hp = 40;
  vitals->Show();
  vitals->reset();
  EXPECT_FALSE(vitals->IsShown());
  EXPECT_EQ(vitals->values.hp, -1);
}

TEST_F(status_windows, SkyPlacedBesideTheIconsAndKeptAtLeast21Wide)
{
  // At width 600 the sky takes 353 by 19 at (100, 1); at width 200 it is held at 21 wide, and
  // layout.right becomes 268, more than the bar's width.
  EXPECT_EQ(bar->sky->GetPosition(), wxPoint(100, 1));
  EXPECT_EQ(bar->sky->GetSize(), wxSize(353, 19));
  bar->set_geometry(0, 150, 200, 21);
  EXPECT_EQ(bar->sky->GetSize(), wxSize(21, 19));
  EXPECT_EQ(bar->layout.right, 268);
}

TEST_F(status_windows, TooltipsByRegion)
{
  // Flags set only the first and third icons, so x 30 (second icon) shows no tooltip.
  bar->set_icons("10100");
  struct {
    int x, live;
    const char *tip;
  } cases[] = {
      {10, 1, "You are not wielding anything."},
      {30, 1, ""},
      {45, 1, "Spell 'burning hands'"},
      {480, 1, "This is the in-game time of day."},
      {530, 1, "This is the round trip server ping time.\nValues above 500 ms indicate network lag."},
      {590, 1, ""},
      {590, 0, "Scrolling is locked (click to unlock)."},
      {95, 0, ""},
  };
  for (auto &c : cases) {
    host.live = c.live;
    mouse(bar, c.x, 10);
    EXPECT_EQ(tip_of(bar), c.tip) << c.x << " live " << c.live;
  }
  EXPECT_EQ(host.unlocks, 0);
}

TEST_F(status_windows, ClickOnTheLockIconUnlocks)
{
  // Live: a click on the lock's place does nothing and shows no tooltip.
  mouse(bar, 590, 10, wxEVT_LEFT_DOWN, true);
  EXPECT_EQ(host.unlocks, 0);
  EXPECT_EQ(tip_of(bar), "");
  host.live = 0;
  // x 578 misses the icon by a pixel, and a motion event at 590 only hovers, so only the later
  // press at 590 unlocks.
  mouse(bar, 578, 10, wxEVT_LEFT_DOWN, true);  // just left of the icon
  EXPECT_EQ(host.unlocks, 0);
  mouse(bar, 590, 10, wxEVT_MOTION, false);  // hovering only
  EXPECT_EQ(host.unlocks, 0);
  mouse(bar, 590, 10, wxEVT_LEFT_DOWN, true);
  EXPECT_EQ(host.unlocks, 1);
  EXPECT_EQ(host.live, 1);
  mouse(bar, 590, 10, wxEVT_LEFT_DOWN, true);
  EXPECT_EQ(host.unlocks, 1);
}

TEST_F(status_windows, SkystateUpdatesTimeAndSkyAndABadNumberChangesNothing)
{
  draw_log_recorder log;
  bar->update_sky_display("011 2 720 12:00 pm");
  EXPECT_STREQ(bar->time_text.text(), "12:00 pm");
  // The update sets the time colour to 192 grey, unlike the 191 a new bar starts with.
  EXPECT_EQ(bar->time_color, tesk_color(192, 192, 192));
  EXPECT_EQ(bar->sky->state.minute, 720);
  EXPECT_EQ(bar->sky->state.terrain, 2);
  EXPECT_EQ(tip_of(bar->sky), "You can see the overcast sky from here.");
  EXPECT_EQ(log.count(), 0u);

  // A recognisable colour shows whether a rejected update touched anything.
  bar->time_color = tesk_color(1, 2, 3);
  // A minute or terrain that is not a number is logged at threshold 2 and leaves the time text,
  // colour and sky state exactly as before.
  bar->update_sky_display("110 5 dusk 6:00 pm");
  EXPECT_TRUE(log.has(2, "tesk_status_bar::update_sky_display() - bad value for current_minute.\n"));
  bar->update_sky_display("110 x 900 6:00 pm");
  EXPECT_TRUE(log.has(2, "tesk_status_bar::update_sky_display() - bad value for terrain field.\n"));
  EXPECT_EQ(log.count(), 2u);
  EXPECT_STREQ(bar->time_text.text(), "12:00 pm");
  EXPECT_EQ(bar->time_color, tesk_color(1, 2, 3));
  EXPECT_EQ(bar->sky->state.minute, 720);
  EXPECT_EQ(bar->sky->state.outdoors, 0);
  EXPECT_EQ(tip_of(bar->sky), "You can see the overcast sky from here.");

  bar->update_sky_display("0 2 100 night");
  EXPECT_EQ(tip_of(bar->sky), "You can't see the sky from here.");
}

TEST_F(status_windows, FaceShowsPingIconsAndLockFromTheHost)
{
  tesk_bitmap face(600, 21);
  bar->render(&face);
  // While live, the lock's place is drawn black.
  EXPECT_EQ(px_at(face, 590, 10), (draw_px{0, 0, 0, 255}));
  EXPECT_EQ(px_at(face, 300, 0), (draw_px{255, 255, 255, 255}));  // all four edges
  host.live = 0;
  bar->set_icons("01");
  bar->add_ping_sample(250);
  bar->render(&face);
  EXPECT_EQ(px_at(face, 590, 10), (draw_px{0, 0, 254, 255}));
  EXPECT_EQ(px_at(face, 25, 10), (draw_px{199, 39, 0, 255}));
  EXPECT_EQ(px_at(face, 5, 10), (draw_px{0, 0, 0, 255}));
  // With 6-wide glyphs the two leading spaces of "  250 ms" span 12 pixels, so ping_x + 12 lands
  // on the '2', drawn green.
  EXPECT_EQ(px_at(face, bar->layout.ping_x + 12, 5), (draw_px{0, 254, 0, 255}));  // '2' of "  250 ms"
}

TEST_F(status_windows, FocusGoesOnToTheInputLine)
{
  wxFocusEvent e(wxEVT_SET_FOCUS, bar->GetId());
  e.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(e);
  // Each window passes its focus to the host exactly once per focus event.
  EXPECT_EQ(host.focus_calls, 1);
  wxFocusEvent v(wxEVT_SET_FOCUS, vitals->GetId());
  v.SetEventObject(vitals);
  vitals->GetEventHandler()->ProcessEvent(v);
  EXPECT_EQ(host.focus_calls, 2);
}

TEST_F(status_windows, VitalBarsTooltipsByRegion)
{
  vitals->values.bars_shown = 1;
  vitals->values.enemy_shown = 1;
  vitals->values.exp_shown = 1;
  vitals->edge_flags = 15;
  vitals->Show();
  vitals->set_geometry(0, 100, 600, 42);
  // l refers to the live layout, so it follows later set_geometry calls; before keeps the old
  // value.
  const tesk_vital_layout &l = vitals->layout;
  EXPECT_EQ(l.bar_height, 10);
  EXPECT_EQ(l.lower_bar_y, 26);
  struct {
    int x, y;
    const char *tip;
  } cases[] = {
      {l.column1_x + 3, l.lower_bar_y + 2, "Your current health."},
      {l.column2_x + 3, l.lower_bar_y + 2, "Your current mana."},
      {l.column3_x + l.bar_width, l.lower_bar_y + l.bar_height, "Your current movement."},
      {l.column1_x + 3, l.upper_bar_y, "Your current enemy's health."},
      {l.exp_x + 1, l.upper_bar_y + 1, "Your accumulated experience towards your next level."},
      {2, 2, ""},
  };
  for (auto &c : cases) {
    mouse(vitals, c.x, c.y);
    EXPECT_EQ(tip_of(vitals), c.tip) << c.x << "," << c.y;
  }
  // Modes other than 0 keep the layout and draw the health graph in the
  // panel frame (black corners).
  vitals->set_mode(1);
  // In mode 1, a narrower geometry leaves column2_x where it was.
  int before = l.column2_x;
  vitals->set_geometry(0, 100, 300, 42);
  EXPECT_EQ(l.column2_x, before);
  tesk_bitmap face(300, 42);
  vitals->render(&face);
  EXPECT_EQ(px_at(face, 0, 0), (draw_px{0, 0, 0, 255}));
  EXPECT_FALSE(px_at(face, 0, 20) == (draw_px{0, 0, 0, 255}));
}

}  // namespace
