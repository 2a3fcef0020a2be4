// The panel windows under X: buttons fed real mouse events (press, release,
// leave, toggle, disabled), the click after the mouse event, flashes, labels;
// the direction pad, hint column and function-key row through their tags; the
// group display's update, fit, visibility and tooltip. A recording host stands
// in for the main window.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include <string>
#include <vector>

#include "direction_buttons.h"
#include "draw_test_app.h"
#include "fkey_buttons.h"
#include "group_display.h"
#include "hint_buttons.h"
#include "image_button.h"
#include "panel_test_support.h"

namespace {

// Tests panel widgets under a real X display by sending wx mouse events straight to their
// handlers. recording_host implements the button, group and login interfaces at once: it counts
// click sounds and focus returns, stores each command, and its login, mode, inverted and layout
// fields are what the widgets read back, so tests change them partway through. The panel_windows
// fixture sets up synthetic button fonts and theme 0 and shows a frame that owns every widget. A
// button queues its click event, so commands appear only after settle drains the pending events.
struct recording_host : tesk_button_host, tesk_group_host, tesk_login_view {
  // One entry per run_command call, in call order, so tests can check the command text, the echo
  // flag and the origin.
  struct sent {
    std::string command;
    int echo, origin;
  };
  std::vector<sent> commands;
  int clicks = 0, focus_returns = 0, login = 2;
  int mode = 1, inverted = 0, layout = 0;
  void play_click() override { clicks++; }
  void run_command(const char *command, int echo, int origin) override { commands.push_back({command, echo, origin}); }
  void return_focus(wxWindow *) override { focus_returns++; }
  int current_login_state() const override { return login; }
  int group_mode() const override { return mode; }
  int inverted_bars() const override { return inverted; }
  int current_layout() const override { return layout; }
  // Always reports success, so widgets never take a failure path here.
  int give_focus_back(wxWindow *) override { return 1; }
};

struct panel_windows : synthetic_button_fonts {
  wxFrame *frame = nullptr;
  recording_host host;
  void SetUp() override
  {
    synthetic_button_fonts::SetUp();
    switch_button_theme(0);
    frame = new wxFrame(nullptr, wxID_ANY, "panels", wxDefaultPosition, wxSize(600, 500));
    frame->Show();
  }
  void TearDown() override
  {
    frame->Destroy();
    // Pending events are drained before the fonts' TearDown, so no queued event runs after them.
    wxTheApp->ProcessPendingEvents();
    synthetic_button_fonts::TearDown();
  }
  void mouse(wxWindow *w, wxEventType type)
  {
    // Only the type and the source are set: position and button state stay at their defaults, and
    // ProcessEvent runs the handlers at once.
    wxMouseEvent e(type);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
  }
  // The queued click events run here, after the mouse events.
  void settle() { wxTheApp->ProcessPendingEvents(); }
};

TEST_F(panel_windows, CommandButtonPressReleaseLeaveAndDisabled)
{
  // Created as a child of the frame, so destroying the frame frees it.
  tesk_command_button *b = new tesk_command_button(frame);
  b->host = &host;
  b->set_geometry(10, 10, 60, 26);
  b->setup("Look", "look around", 1);
  mouse(b, wxEVT_ENTER_WINDOW);
  EXPECT_EQ(b->look.hover, 1);
  mouse(b, wxEVT_LEFT_DOWN);
  // The sound plays at the press, while the command waits for settle.
  EXPECT_EQ(host.clicks, 1) << "the sound plays at the press";
  EXPECT_TRUE(host.commands.empty()) << "the click runs after the mouse event";
  mouse(b, wxEVT_LEFT_UP);
  settle();
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, "look around");
  EXPECT_EQ(host.commands[0].echo, 1);
  EXPECT_EQ(host.commands[0].origin, TESK_COMMAND_FROM_CLIENT);
  // Each click returns the focus once.
  EXPECT_EQ(host.focus_returns, 1);
  EXPECT_EQ(host.clicks, 1);

  // Press, leave with the button held, release outside: one click, button up.
  mouse(b, wxEVT_LEFT_DOWN);
  mouse(b, wxEVT_LEAVE_WINDOW);
  mouse(b, wxEVT_LEFT_UP);
  settle();
  EXPECT_EQ(host.commands.size(), 2u);
  EXPECT_EQ(b->look.state, TESK_BUTTON_UP);
  // A double click's second press fires nothing.
  mouse(b, wxEVT_LEFT_DCLICK);
  settle();
  EXPECT_EQ(host.commands.size(), 2u);

  // Disabled: no hover, no sound, no command; a click event that still
  // reaches it sends nothing but returns the focus.
  b->set_enabled(0);
  mouse(b, wxEVT_ENTER_WINDOW);
  mouse(b, wxEVT_LEFT_DOWN);
  settle();
  EXPECT_EQ(b->look.hover, 0);
  // Still 2, not 3: the disabled press played no sound.
  EXPECT_EQ(host.clicks, 2);
  EXPECT_EQ(host.commands.size(), 2u);
  int focus_before = host.focus_returns;
  // A button event with the button's id reaches the click handler directly, bypassing the mouse
  // path that disabling blocks.
  wxCommandEvent stray(wxEVT_BUTTON, b->GetId());
  stray.SetEventObject(b);
  b->GetEventHandler()->ProcessEvent(stray);
  EXPECT_EQ(host.commands.size(), 2u);
  EXPECT_EQ(host.focus_returns, focus_before + 1);
}

TEST_F(panel_windows, ToggleLabelsFlashAndShow)
{
  tesk_text_button *t = new tesk_text_button(frame, wxID_ANY);
  t->host = &host;
  t->look.toggle_mode = 1;
  t->set_geometry(10, 10, 60, 26);
  // In toggle mode a right press sets the button down and a middle press sets it up again, each
  // playing the sound.
  mouse(t, wxEVT_RIGHT_DOWN);
  EXPECT_EQ(t->look.state, TESK_BUTTON_DOWN);
  mouse(t, wxEVT_MIDDLE_DOWN);
  EXPECT_EQ(t->look.state, TESK_BUTTON_UP);
  EXPECT_EQ(host.clicks, 2);

  t->set_label(nullptr);
  EXPECT_STREQ(t->label, "");
  std::string long_label(450, 'L');
  t->set_label(long_label.c_str());
  // Labels are cut to their first 400 characters; a null label becomes empty.
  EXPECT_EQ(std::string(t->label), long_label.substr(0, 400));

  // A second flash restarts it without joining the animation list twice.
  t->flash();
  tesk_embedded_window::animate_all(200);
  t->flash();
  // The second flash resets the count to 16. Had it joined the list twice, the next tick would
  // take it to 14 instead of 15.
  EXPECT_EQ(t->flash_remaining, 16);
  tesk_embedded_window::animate_all(200);
  EXPECT_EQ(t->flash_remaining, 15);
  for (int i = 0; i < 20; i++)
    tesk_embedded_window::animate_all(200);
  // Twenty more ticks stop at 0 rather than going below it.
  EXPECT_EQ(t->flash_remaining, 0);

  mouse(t, wxEVT_ENTER_WINDOW);
  EXPECT_EQ(t->look.hover, 1);
  t->Show(false);
  // Hiding clears hover, and an enter event while hidden does not bring it back on Show.
  EXPECT_EQ(t->look.hover, 0);
  mouse(t, wxEVT_ENTER_WINDOW);
  t->Show(true);
  EXPECT_EQ(t->look.hover, 0);
}

TEST_F(panel_windows, DirectionPad)
{
  tesk_direction_buttons pad(frame, &host);
  pad.setup_labels();
  pad.set_geometry(20, 30, pad.get_width(), pad.get_height());
  for (tesk_command_button *b : pad.buttons)
    EXPECT_EQ(b->look.state, TESK_BUTTON_DISABLED);
  // Geometry after set_geometry: button 9 sits 49 pixels right of the pad's x, and the Out button
  // is 31 square.
  EXPECT_EQ(pad.buttons[9]->GetPosition(), wxPoint(69, 30));
  EXPECT_EQ(pad.buttons[TESK_PAD_OUT]->GetSize(), wxSize(31, 31));
  // "on AB": all enabled, only N (and Out) highlighted.
  pad.enable_all();
  pad.set_exits(tesk_pad_exit_mask('A', 'B'));
  for (int i = 0; i < TESK_PAD_BUTTONS; i++) {
    EXPECT_EQ(pad.buttons[i]->look.state, TESK_BUTTON_UP) << i;
    EXPECT_EQ(pad.buttons[i]->highlight, i == 1 || i == TESK_PAD_OUT) << i;
  }
  // "off": disabled, highlights as they were.
  pad.disable_all();
  EXPECT_EQ(pad.buttons[1]->highlight, 1);
  EXPECT_EQ(pad.buttons[0]->highlight, 0);
  pad.enable_all();
  // A press alone queues the click, so settle delivers "north" without a release.
  mouse(pad.buttons[1], wxEVT_LEFT_DOWN);
  settle();
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, "north");
  EXPECT_EQ(host.commands[0].echo, 1);
}

TEST_F(panel_windows, HintColumn)
{
  tesk_hint_buttons hints(frame, &host);
  hints.set_geometry(400, 50, hints.get_width(), 400);
  // Tag "b5" addresses buttons[4]; the value's first line is the label and the second the command.
  hints.setup_button("b5", "Look\nlook around");
  EXPECT_TRUE(hints.buttons[4]->IsShown());
  EXPECT_EQ(hints.buttons[4]->GetPosition(), wxPoint(400, 66));
  EXPECT_FALSE(hints.buttons[0]->IsShown());
  EXPECT_STREQ(hints.buttons[4]->label, "Look");
  // Buttons set this way carry the server origin, and run_command receives it.
  EXPECT_EQ(hints.buttons[4]->origin, TESK_COMMAND_FROM_SERVER);
  mouse(hints.buttons[4], wxEVT_LEFT_DOWN);
  settle();
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, "look around");
  EXPECT_EQ(host.commands[0].origin, TESK_COMMAND_FROM_SERVER);
  EXPECT_EQ(host.commands[0].echo, 1);

  // A value with no command line disables and hides the button.
  hints.setup_button("b5", "Look");
  EXPECT_EQ(hints.buttons[4]->look.state, TESK_BUTTON_DISABLED);
  EXPECT_FALSE(hints.buttons[4]->IsShown());
  {
    draw_log_recorder log;
    // 13 is outside the column, so a warning is logged and nothing changes.
    hints.setup_button("b13", "X\nx");
    EXPECT_TRUE(log.has(2, "Warning in tesk_hint_buttons::setup_button(), requested button number 13 is bogus.  "
                           "Ignoring.\n"));
  }
  hints.setup_button("b1", "A\na");
  hints.setup_button("b2", "B\nb");
  // clear hides every button, including the two just set.
  hints.clear();
  for (tesk_command_button *b : hints.buttons)
    EXPECT_FALSE(b->IsShown());
  hints.set_offline_buttons();
  // layout is run again so the offline buttons get their positions.
  hints.layout(hints.x, hints.y, hints.width, hints.height);
  EXPECT_STREQ(hints.buttons[0]->label, "Connect");
  EXPECT_STREQ(hints.buttons[11]->command, "quit");
  EXPECT_EQ(hints.buttons[11]->origin, TESK_COMMAND_FROM_CLIENT);
  EXPECT_EQ(hints.buttons[11]->GetPosition(), wxPoint(400, 50 + 16 + 33 + 16));
  // reset disables and blanks the labels.
  hints.reset();
  EXPECT_EQ(hints.buttons[0]->look.state, TESK_BUTTON_DISABLED);
  EXPECT_STREQ(hints.buttons[0]->label, "");
}

TEST_F(panel_windows, FunctionKeys)
{
  tesk_fkey_manager keys(frame, &host);
  keys.set_login(&host);
  keys.set_geometry(0, 400, keys.get_width(40), 40);
  // Geometry for a 40-high row: button 1 at (41, 403) and 35 pixels square.
  EXPECT_EQ(keys.buttons[1]->GetPosition(), wxPoint(41, 403));
  EXPECT_EQ(keys.buttons[1]->GetSize(), wxSize(35, 35));
  // Index 2 has key word "f03" and label "F3".
  EXPECT_STREQ(keys.buttons[2]->key_word, "f03");
  EXPECT_STREQ(keys.buttons[2]->key_label.text(), "F3");
  // "bf2" addresses buttons[1]; the text is taken from after the first newline up to the next, so
  // the third line is dropped.
  keys.setup_button("bf2", "\nHeal me\nnot this");
  EXPECT_STREQ(keys.buttons[1]->text, "Heal me");
  EXPECT_EQ(keys.buttons[1]->has_text, 1);
  {
    draw_log_recorder log;
    keys.setup_button("bf9", "x");
    // 9 is in range, so nothing is logged; 13 is out of range and warned.
    EXPECT_EQ(log.count(), 0u);
    keys.setup_button("bf13", "x");
    EXPECT_TRUE(log.has(2, "Warning in tesk_fkey_manager::setup_button(), requested button number 13 is bogus.  "
                           "Ignoring.\n"));
  }
  keys.set_active(0);
  // Going inactive clears has_text but keeps the text.
  EXPECT_EQ(keys.buttons[1]->has_text, 0);
  EXPECT_STREQ(keys.buttons[1]->text, "Heal me");
  keys.set_active(1);

  // Before login a click only returns the focus; while playing it sends the key word.
  host.login = 0;
  // With login state 0 a click only returns the focus.
  mouse(keys.buttons[0], wxEVT_LEFT_DOWN);
  settle();
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.focus_returns, 1);
  host.login = 2;
  // The earlier press is released before pressing again with login state 2.
  mouse(keys.buttons[0], wxEVT_LEFT_UP);
  mouse(keys.buttons[0], wxEVT_LEFT_DOWN);
  settle();
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, "f01");
  // Function keys send their key word with echo 0, unlike the echo 1 of the other buttons.
  EXPECT_EQ(host.commands[0].echo, 0);
}

TEST_F(panel_windows, GroupDisplayUpdateFitAndTooltip)
{
  tesk_group_display *g = new tesk_group_display(frame, wxID_ANY, "main group display", &host);
  // The group display starts hidden until an update brings members.
  EXPECT_FALSE(g->IsShown());
  // The synthetic large font is 8 high: rows of 10 and 6.
  EXPECT_EQ(g->rows.tall, 10);
  EXPECT_EQ(g->rows.compact, 6);
  // A height of 1 is only a starting value; update resizes the window to fit its rows.
  g->set_geometry(300, 20, 150, 1);
  // update returns 1 when the height changed. The second call keeps two members, so new numbers
  // alone give 0.
  EXPECT_EQ(g->update("10 20 5 10 30 40 Bob\n10 20 5 10 30 40 -Rex"), 1);
  EXPECT_TRUE(g->IsShown());
  EXPECT_EQ(g->GetClientSize().y, g->get_height());
  EXPECT_EQ(g->update("10 20 5 10 30 40 Bob\n1 2 3 4 5 6 -Rex"), 0) << "same height";

  wxMouseEvent over(wxEVT_MOTION);
  over.SetEventObject(g);
  // y 3 falls on the first row, so the tooltip names Bob; y 500 lies below every row, so the
  // tooltip is removed.
  over.m_y = 3;
  g->GetEventHandler()->ProcessEvent(over);
  ASSERT_NE(g->GetToolTip(), nullptr);
  EXPECT_EQ(g->GetToolTip()->GetTip(), "Status for group member 'Bob'.");
  over.m_y = 500;
  g->GetEventHandler()->ProcessEvent(over);
  EXPECT_EQ(g->GetToolTip(), nullptr);

  // Left bottom layout: the bottom edge stays where it is.
  host.layout = 2;
  int bottom = g->GetPosition().y + g->GetSize().y;
  // Shrinking from two rows to one moves the top down instead of the bottom up.
  g->update("1 1 1 1 1 1 Solo");
  EXPECT_EQ(g->GetPosition().y + g->GetSize().y, bottom);
  host.layout = 0;

  // Mode 0 hides the display even with members; mode 2 shows it again.
  host.mode = 0;
  g->update("1 1 1 1 1 1 Solo");
  EXPECT_FALSE(g->IsShown()) << "the group option is off";
  host.mode = 2;
  g->update("1 1 1 1 1 1 Solo");
  EXPECT_TRUE(g->IsShown());
  {
    draw_log_recorder log;
    // A malformed line returns 0, hides the display and empties the rows.
    EXPECT_EQ(g->update("1 x"), 0);
  }
  EXPECT_FALSE(g->IsShown());
  EXPECT_EQ(g->rows.count(), 0);
  g->update("1 1 1 1 1 1 Solo");
  // clear hides the display and drops every row.
  g->clear();
  EXPECT_FALSE(g->IsShown());
  EXPECT_EQ(g->rows.count(), 0);
}

} // namespace
