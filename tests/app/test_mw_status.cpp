// The status wing on a real main window: both panels created hidden and
// shown at login by their options, "skystate", "icons" (also "//icons"),
// "hp", "xpp" and "enemyhp" reaching the panels, ping answers, the lock icon
// unlocking the main display, and the reset after a disconnect.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <string>

#include "main_display.h"
#include "mw_test_support.h"
#include "panes.h"
#include "pane_status.h"
#include "ov_config.h"
#include "status_bar.h"
#include "status_display.h"

namespace {

// Each case gets a fresh window made with `make_window(false)` and then shown, so the panes are
// laid out at the shown client size. Both status panels must exist before any case touches them,
// or the cases would dereference null.
struct StatusWing : ::testing::Test {
  tesk_mw *mw = nullptr;
  OvConfig *config = OvConfig::instance();
  void SetUp() override
  {
    // This runs before the window is made, so the panels are built and shown according to the
    // default options rather than whatever an earlier case set.
    config->setup_default_config(nullptr);
    mw = mw_test::make_window(false);
    mw->Show();
    ASSERT_NE(mw->context().panes.status.bar(), nullptr);
    ASSERT_NE(mw->context().panes.status.vitals(), nullptr);
  }
  void TearDown() override { mw_test::destroy_window(mw); }
  // The length passed on is `strlen(data)`, so data must be NUL-terminated. An empty string such
  // as `tag("login", "")` passes length 0.
  void tag(const char *name, const char *data) { mw->context().wings.stream.process_tagged_data(name, data, (int)strlen(data)); }
};

TEST_F(StatusWing, HiddenUntilLoginThenShownByTheOptions)
{
  EXPECT_STREQ(mw->context().panes.status.bar()->GetName().mb_str(), "main status bar");
  EXPECT_STREQ(mw->context().panes.status.vitals()->GetName().mb_str(), "main status display");
  EXPECT_FALSE(mw->context().panes.status.bar()->IsShown());
  EXPECT_FALSE(mw->context().panes.status.vitals()->IsShown());
  // Both panels stay hidden from creation until a login tag arrives. At login each one is shown
  // according to its option.
  tag("login", "");
  EXPECT_TRUE(mw->context().panes.status.bar()->IsShown());
  EXPECT_TRUE(mw->context().panes.status.bar()->sky->IsShown());
  EXPECT_TRUE(mw->context().panes.status.vitals()->IsShown());
  EXPECT_EQ(mw->context().panes.status.vitals()->edge_flags, 15);
  // The status bar lies just above the bottom row of buttons (46 high); the
  // vital bars sit above the input line, below the main display.
  wxSize client = mw->GetClientSize();
  // Worked through: the bar's top y plus its own 21-pixel height plus the 46-pixel button row must
  // equal the client height exactly. Any pane inserted between them would break this sum.
  EXPECT_EQ(mw->context().panes.status.bar()->GetPosition().y + 21 + 46, client.GetHeight());
  EXPECT_EQ(mw->context().panes.status.bar()->GetSize().GetHeight(), 21);
  EXPECT_EQ(mw->context().panes.status.vitals()->GetSize().GetHeight(), 42);
  EXPECT_EQ(mw_test::main_display(mw)->GetPosition().y + mw_test::main_display(mw)->GetSize().GetHeight(),
            mw->context().panes.status.vitals()->GetPosition().y);

  // A disconnect hides both panels again, so the next login shows them afresh.
  mw->context().panes.status.disconnected();
  EXPECT_FALSE(mw->context().panes.status.bar()->IsShown());
  EXPECT_FALSE(mw->context().panes.status.vitals()->IsShown());
}

TEST_F(StatusWing, SkyIconsAndPingReachTheStatusBar)
{
  // The fourth field becomes the sky minute (720), and the rest of the tag, "12:00 pm", becomes
  // the time text.
  tag("skystate", "110 3 720 12:00 pm");
  EXPECT_STREQ(mw->context().panes.status.bar()->time_text.text(), "12:00 pm");
  EXPECT_EQ(mw->context().panes.status.bar()->sky->state.minute, 720);
  // With a word in place of the minute, the time text keeps its earlier value rather than taking
  // "1:00 pm".
  tag("skystate", "110 3 noon 1:00 pm");
  EXPECT_STREQ(mw->context().panes.status.bar()->time_text.text(), "12:00 pm");
  // Each character sets the icon flag at its own position, so "10100" sets flags 0 and 2.
  tag("icons", "10100");
  EXPECT_EQ(mw->context().panes.status.bar()->icon_flags[0], 1);
  EXPECT_EQ(mw->context().panes.status.bar()->icon_flags[2], 1);
  // The typed command replaces the whole set of flags. Flag 2 goes back to 0 even though "01"
  // gives no third character.
  mw->process_input_line("//icons 01", 0, TESK_LINE_TYPED);
  EXPECT_EQ(mw->context().panes.status.bar()->icon_flags[0], 0);
  EXPECT_EQ(mw->context().panes.status.bar()->icon_flags[1], 1);
  EXPECT_EQ(mw->context().panes.status.bar()->icon_flags[2], 0);

  // A send time far in the past makes the measured round trip long, so the average after one pong
  // is above zero.
  mw->ping_sent_time = 1;  // long ago
  tag("event", "ovpong");
  EXPECT_EQ(mw->context().panes.status.bar()->ping.count, 1);
  EXPECT_GT(mw->context().panes.status.bar()->ping.average, 0);
}

TEST_F(StatusWing, VitalTagsReachTheVitalBars)
{
  // The first two fields are hp and its maximum. The sixth field, 80, lands in `move_max`.
  tag("hp", "150 300 20 40 60 80");
  const tesk_vitals &v = mw->context().panes.status.vitals()->values;
  EXPECT_EQ(v.hp, 150);
  EXPECT_EQ(v.hp_max, 300);
  EXPECT_EQ(v.move_max, 80);
  // The two values are stored in reverse: 750 goes to `exp[0]` and 400 to `exp[1]`, while `exp[2]`
  // stays 0.
  tag("xpp", "400 750");
  EXPECT_EQ(v.exp[0], 750);
  EXPECT_EQ(v.exp[1], 400);
  EXPECT_EQ(v.exp[2], 0);
  tag("enemyhp", "45 a large rat");
  EXPECT_EQ(v.enemy_health, 45);
  EXPECT_STREQ(v.enemy_name.text(), "a large rat");
  EXPECT_TRUE(mw->context().panes.status.vitals()->IsShown());
  // An empty tag resets the enemy to health -1 and the name "(no enemy)".
  tag("enemyhp", "");
  EXPECT_EQ(v.enemy_health, -1);
  EXPECT_STREQ(v.enemy_name.text(), "(no enemy)");
}

TEST_F(StatusWing, ClickOnTheLockIconUnlocksTheMainDisplay)
{
  tag("login", "");
  mw_test::main_pane(mw).lock();
  ASSERT_EQ(mw_test::main_pane(mw).live(), 0);
  tesk_status_bar *bar = mw->context().panes.status.bar();
  // The event is sent straight to the bar's handler, so the tooltip is already set when the next
  // line reads it. A y of 10 lies inside the 21-pixel bar.
  wxMouseEvent hover(wxEVT_MOTION);
  hover.SetPosition(wxPoint(bar->layout.lock_x, 10));
  bar->GetEventHandler()->ProcessEvent(hover);
  EXPECT_EQ(std::string(bar->GetToolTipText().mb_str()), "Scrolling is locked (click to unlock).");
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetPosition(wxPoint(bar->layout.lock_x, 10));
  click.SetLeftDown(true);
  bar->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(mw_test::main_pane(mw).live(), 1);
}

}  // namespace
