// A text display holding the pointer on a real main window, pressed and
// dragged with the real pointer, lets it go whenever it is destroyed: the
// channels cleared by "//cclear", "//chanclear" or File > Clear Scrollback,
// and every way of leaving the client (the frame is destroyed here in
// process, the countdown run by hand). The next press and release on a
// display works. A left release with the right button down frees the
// pointer too: the next click reaches the menu bar, and a later clear
// raises nothing. A toolkit assertion fails the test (gui_test_main.cpp).
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>

#include "ansi_display.h"
#include "channel_window.h"
#include "config_test_support.h"
#include "confirm_dialogs.h"
#include "control_commands.h"
#include "menu_ids.h"
#include "mw_test_support.h"
#include "mw_ticks.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "textctrl.h"
#include "textctrl_selection.h"

namespace {

using mw_test::run_until;

// Events of a type reaching a window, counted before its own handling (the
// count outlives the window).
template <typename Tag>
std::shared_ptr<int> count_events(wxEvtHandler *target, const Tag &type)
{
  auto n = std::make_shared<int>(0);
  target->Bind(type, [n](auto &event) {
    ++*n;
    event.Skip();
  });
  return n;
}

// Which display the player holds the pointer on.
enum held_display { on_main, on_all };

struct PointerHold : ::testing::Test {
  static config_test::config_home *home;  // leaving saves the settings there
  tesk_mw *mw = nullptr;
  tesk_channel_window *cw = nullptr;
  wxUIActionSimulator pointer;
  bool left_down = false, right_down = false;

  static void SetUpTestSuite() { home = new config_test::config_home; }
  static void TearDownTestSuite()
  {
    delete home;
    home = nullptr;
  }
  void TearDown() override
  {
    // A case stopped by a failed assertion leaves its buttons and window.
    if (right_down)
      pointer.MouseUp(wxMOUSE_BTN_RIGHT);
    if (left_down)
      pointer.MouseUp();
    if (mw)
      mw_test::destroy_window(mw);
    wxTheApp->ProcessIdle();
  }

  void feed(const std::string &bytes) { mw_test::feed(mw, bytes); }

  // A main window with text in its main display and the channel window
  // showing "(all)", pressed on its tab.
  void open_window()
  {
    mw = mw_test::make_shown_window();
    mw->Move(0, 0);
    mw_test::play_with_channel_window(mw);
    cw = mw->context().panes.channels.window();
    ASSERT_NE(cw, nullptr);
    mw_test::fill_displays(mw, 40, 60);
    tesk_channel_node *all = cw->find_channel("(all)");
    ASSERT_NE(all, nullptr);
    click(all->tab, wxPoint(all->tab->GetSize().x / 4, all->tab->GetSize().y / 2));
    ASSERT_TRUE(run_until([&] { return cw->current == all && all->display->IsShownOnScreen(); }));
    wxTheApp->ProcessPendingEvents();
  }

  tesk_textctrl *text_of(held_display where)
  {
    return where == on_main ? mw_test::main_display(mw)->text_window : cw->find_channel("(all)")->display->text_window;
  }

  // A real click at a point of a window once it is on screen.
  void click(wxWindow *w, wxPoint at)
  {
    ASSERT_TRUE(run_until([&] { return w->IsShownOnScreen(); })) << w->GetName();
    pointer.MouseMove(w->GetScreenPosition() + at);
    pointer.MouseClick();
  }

  // The left button pressed on a display's text and dragged two rows down:
  // the text holds the pointer and has selected what was dragged over.
  void hold(tesk_textctrl *text)
  {
    wxPoint at = text->GetScreenPosition() + wxPoint(40, text->GetSize().y / 2);
    int rows = text->store.line_height();
    pointer.MouseMove(at);
    pointer.MouseDown();
    left_down = true;
    ASSERT_TRUE(run_until([&] { return text->HasCapture(); })) << "the press takes the pointer";
    pointer.MouseMove(at + wxPoint(0, 2 * rows));
    const tesk_text_selection &sel = text->store.selection();
    ASSERT_TRUE(run_until([&] { return sel.active && sel.end_line - sel.start_line == 2; }))
        << "the drag selects two rows down";
  }

  void release_left()
  {
    pointer.MouseUp();
    left_down = false;
  }

  // A press and release on the main display's text after the pointer was
  // let go: the press takes the pointer and the release frees it.
  void click_main_display()
  {
    tesk_textctrl *text = mw_test::main_display(mw)->text_window;
    std::shared_ptr<int> releases = count_events(text, wxEVT_LEFT_UP);
    pointer.MouseMove(text->GetScreenPosition() + wxPoint(30, 20));
    pointer.MouseDown();
    left_down = true;
    ASSERT_TRUE(run_until([&] { return text->HasCapture(); })) << "the press takes the pointer";
    release_left();
    ASSERT_TRUE(run_until([&] { return *releases > 0; }));
    EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "the release frees it";
    EXPECT_EQ(text->mouse_captured, 0);
  }

  void menu(int id)
  {
    wxCommandEvent event(wxEVT_MENU, id);
    mw->GetEventHandler()->ProcessEvent(event);
  }
};

config_test::config_home *PointerHold::home = nullptr;

struct clear_case {
  const char *name;
  const char *line;  // typed at the input line; null: File > Clear Scrollback
};

}  // namespace

// "(all)" holds the pointer when its channels are cleared: it lets it go as
// it goes, and the next press and release on the main display take and free
// the pointer as usual.
TEST_F(PointerHold, ChannelsClearedMidDragLetThePointerGo)
{
  const clear_case cases[] = {
      {"//cclear", "//cclear"},
      {"//chanclear", "//chanclear"},
      {"File > Clear Scrollback", nullptr},
  };
  for (const clear_case &c : cases) {
    SCOPED_TRACE(c.name);
    open_window();
    ASSERT_FALSE(HasFatalFailure());
    hold(text_of(on_all));
    ASSERT_FALSE(HasFatalFailure());
    if (c.line)
      mw->process_input_line(c.line, 0, TESK_LINE_TYPED);
    else
      menu(MENU_CLEAR_SCROLLBACK);
    ASSERT_EQ(cw->find_channel("(all)"), nullptr) << "the channels went";
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    release_left();
    click_main_display();
    ASSERT_FALSE(HasFatalFailure());
    mw_test::destroy_window(mw);
    mw = nullptr;
    if (HasFailure())
      return;
  }
}

namespace {

// What follows the left release made with the right button down.
enum after_right { click_file_menu, clear_channels };

struct right_case {
  const char *name;
  held_display where;
  after_right then;
  int wheel_steps;      // turned back on the display before the drag
  bool right_up_first;  // the right button released before the left
};

}  // namespace

// Pressed on a display, dragged, the right button pressed, the left released,
// then the right (or the right released first): the left release ends the
// drag and frees the pointer, keeping what was selected, also in the primary
// selection, even where the right press moved a scrolled-back view to its
// end under the pointer. The next click, on the File menu, opens it and
// never reaches the display; a clear after it raises nothing.
TEST_F(PointerHold, ALeftReleaseWithTheRightButtonDownFreesThePointer)
{
  const right_case cases[] = {
      {"on the main display, then File", on_main, click_file_menu, 0, false},
      {"on (all), then File", on_all, click_file_menu, 0, false},
      {"on (all), then //cclear", on_all, clear_channels, 0, false},
      {"on the main display scrolled back", on_main, click_file_menu, 10, false},
      {"on the main display scrolled back, the right released first", on_main, click_file_menu, 10, true},
      {"on (all) scrolled back", on_all, click_file_menu, 10, false},
  };
  for (const right_case &c : cases) {
    SCOPED_TRACE(c.name);
    open_window();
    ASSERT_FALSE(HasFatalFailure());
    tesk_textctrl *text = text_of(c.where);
    if (c.wheel_steps > 0) {
      tesk_ansi_display *display = text->owner;
      for (int i = 0; i < 200; i++)
        display->append_text(("more text line " + std::to_string(i) + "\n").c_str());
      const int end = text->store.view_line();
      for (int i = 0; i < c.wheel_steps; i++)
        display->mouse_wheel(120);
      ASSERT_EQ(text->store.view_line(), end - 3 * c.wheel_steps) << "three lines a step back";
    }
    const tesk_text_selection &sel = text->store.selection();
    std::shared_ptr<int> presses = count_events(text, wxEVT_LEFT_DOWN);
    std::shared_ptr<int> left_releases = count_events(text, wxEVT_LEFT_UP);
    std::shared_ptr<int> right_presses = count_events(text, wxEVT_RIGHT_DOWN);
    std::shared_ptr<int> right_releases = count_events(text, wxEVT_RIGHT_UP);
    hold(text);
    ASSERT_FALSE(HasFatalFailure());
    std::string dragged;
    ASSERT_EQ(tesk_selection_text(text->store, &dragged), 1);
    ASSERT_TRUE(run_until([&] { return get_clipboard_data().ToStdString() == dragged; }));

    pointer.MouseDown(wxMOUSE_BTN_RIGHT);
    right_down = true;
    ASSERT_TRUE(run_until([&] { return *right_presses > 0; }));
    if (c.right_up_first) {
      pointer.MouseUp(wxMOUSE_BTN_RIGHT);
      right_down = false;
      ASSERT_TRUE(run_until([&] { return *right_releases > 0; }));
    }
    release_left();
    ASSERT_TRUE(run_until([&] { return *left_releases > 0; }));
    EXPECT_FALSE(text->HasCapture()) << "the left release frees the pointer";
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(text->mouse_captured, 0);
    EXPECT_EQ(sel.dragging, 0) << "the drag ended";
    EXPECT_EQ(sel.active, 1) << "what was selected stays";
    std::string now;
    EXPECT_EQ(tesk_selection_text(text->store, &now), 1);
    EXPECT_EQ(now, dragged);
    EXPECT_EQ(get_clipboard_data().ToStdString(), dragged);
    if (right_down) {
      pointer.MouseUp(wxMOUSE_BTN_RIGHT);
      right_down = false;
      ASSERT_TRUE(run_until([&] { return *right_releases > 0; }));
    }
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);

    switch (c.then) {
      case click_file_menu: {
        std::shared_ptr<int> opened = count_events(mw, wxEVT_MENU_OPEN);
        std::shared_ptr<int> closed = count_events(mw, wxEVT_MENU_CLOSE);
        int presses_before = *presses;
        wxMenuBar *bar = mw->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        click(bar, wxPoint(15, bar->GetSize().y / 2));  // "File", the first title
        EXPECT_TRUE(run_until([&] { return *opened > 0; })) << "the click opens the File menu";
        EXPECT_EQ(*presses, presses_before) << "the click never reached the display";
        pointer.Char(WXK_ESCAPE);
        EXPECT_TRUE(run_until([&] { return *closed > 0; }));
        break;
      }
      case clear_channels:
        mw->process_input_line("//cclear", 0, TESK_LINE_TYPED);
        ASSERT_EQ(cw->find_channel("(all)"), nullptr) << "the channels went";
        EXPECT_EQ(wxWindow::GetCapture(), nullptr);
        click_main_display();
        break;
    }
    mw_test::destroy_window(mw);
    mw = nullptr;
    if (HasFailure())
      return;
  }
}

namespace {

// How the player leaves while a display holds the pointer.
enum leave_way {
  typed,              // a line at the input line (it starts the countdown)
  server_closed,      // the connection closed first, then the line
  window_closed,      // the window manager's close: the countdown, offline
  logoff_exit,        // Exit Program in the Logoff Warning
  close_unrefusable,  // a close that cannot be refused: at once
};

struct leave_case {
  const char *name;
  held_display where;
  leave_way way;
  const char *line;
};

}  // namespace

// Every way of leaving ends in the main window destroyed with its displays:
// the display holding the pointer lets it go before it goes.
TEST_F(PointerHold, LeavingMidDragLetsThePointerGo)
{
  const leave_case cases[] = {
      {"//quit on the main display", on_main, typed, "//quit"},
      {"//quit on (all)", on_all, typed, "//quit"},
      {"//exit on (all)", on_all, typed, "//exit"},
      {"//exit on the main display", on_main, typed, "//exit"},
      {"quit after the server closed, on the main display", on_main, server_closed, "quit"},
      {"the window manager's close, on (all)", on_all, window_closed, nullptr},
      {"Exit Program in the Logoff Warning, on (all)", on_all, logoff_exit, nullptr},
      {"a close that cannot be refused, on the main display", on_main, close_unrefusable, nullptr},
  };
  for (const leave_case &c : cases) {
    SCOPED_TRACE(c.name);
    open_window();
    ASSERT_FALSE(HasFatalFailure());
    if (c.way == server_closed)
      mw->disconnect("Disconnecting.");
    tesk_textctrl *text = text_of(c.where);
    std::shared_ptr<int> gone = count_events(text, wxEVT_DESTROY);
    hold(text);
    ASSERT_FALSE(HasFatalFailure());
    switch (c.way) {
      case typed:
      case server_closed:
        mw->process_input_line(c.line, 0, TESK_LINE_TYPED);
        break;
      case window_closed:
        EXPECT_FALSE(mw->Close());
        break;
      case logoff_exit: {
        wxDialog *warning = mw->context().wings.dialogs.dialog(TESK_DIALOG_PGM_EXIT);
        warning->Show();
        wxCommandEvent exit_program(wxEVT_BUTTON, wxID_NO);
        exit_program.SetEventObject(warning->FindWindow(wxID_NO));
        warning->GetEventHandler()->ProcessEvent(exit_program);
        break;
      }
      case close_unrefusable:
        EXPECT_TRUE(mw->Close(true));
        break;
    }
    // The countdown's ticks, by hand and without the event loop between
    // them: its end would end this process once the window is destroyed.
    wxTimerEvent tick(mw->tick_timer);
    for (int i = 0; i < 2 * TESK_SHUTDOWN_TICKS && !wxTheApp->IsScheduledForDestruction(mw); i++)
      mw->OnTimer(tick);
    ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(mw)) << "leaving destroys the window";
    wxTheApp->ProcessIdle();
    mw = nullptr;
    ASSERT_EQ(*gone, 1) << "the display went with the window";
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    release_left();
    if (HasFailure())
      return;
  }
}
