// The input line of a real main window, typed into with the real keyboard
// and pointer. While the server hides the input, what the player types
// reaches neither the X primary selection nor the clipboard by any path (the
// toolkit's keys, the pointer, the toolkit's own menu by the right button or
// Shift+F10), read back by another X client (xclip) that holds both first,
// nor another window by a drag; the line stays as typed, and once
// the input shows again a selection reaches PRIMARY as before. At every
// offered height and a bigger font the line raises no toolkit complaint while
// its text takes more rows than it shows, and its first and last rows stay
// reachable.
#include <gtest/gtest.h>

#include <glib.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "input_window.h"
#include "mw_test_support.h"
#include "ov_config.h"
#include "session_test_support.h"

namespace {

using mw_test::run_until;

// The toolkit's criticals and warnings, counted (and still printed).
int toolkit_complaints = 0;

GLogWriterOutput count_complaints(GLogLevelFlags level, const GLogField *fields, gsize n, gpointer data)
{
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
    toolkit_complaints++;
  return g_log_writer_default(level, fields, n, data);
}

struct count_complaints_once {
  count_complaints_once()
  {
    g_log_set_writer_func(count_complaints, nullptr, nullptr);
  }
};

const char xclip[] = "/usr/bin/xclip";

// What another X client reads from a selection ("primary" or "clipboard").
// The window's toolkit runs meanwhile: it may be the owner that answers.
std::string read_selection(const char *which)
{
  child_process::process reader;
  if (!child_process::start(&reader, {xclip, "-o", "-selection", which}, {}))
    return "(xclip did not start)";
  int status = -1;
  bool done = run_until([&] {
    reader.read_some();
    return waitpid(reader.pid, &status, WNOHANG) == reader.pid;
  });
  if (done)
    reader.pid = -1;
  reader.read_some();
  return done ? reader.seen : "(xclip did not finish)";
}

struct InputLine : ::testing::Test {
  tesk_mw *mw = nullptr;
  wxUIActionSimulator sim;
  session_test::temp_dir dir;
  child_process::process primary_owner, clipboard_owner;

  static void SetUpTestSuite() { static count_complaints_once counting; }
  void TearDown() override
  {
    if (mw)
      mw_test::destroy_window(mw);
  }

  // Another client holds both selections, with "primary before" and
  // "clipboard before".
  void hold_both_selections()
  {
    ASSERT_TRUE(session_test::write_file(dir.path + "/primary", "primary before"));
    ASSERT_TRUE(session_test::write_file(dir.path + "/clipboard", "clipboard before"));
    ASSERT_TRUE(child_process::start(&primary_owner, {xclip, "-quiet", "-selection", "primary", dir.path + "/primary"},
                                     {}, true, true));
    ASSERT_TRUE(child_process::start(
        &clipboard_owner, {xclip, "-quiet", "-selection", "clipboard", dir.path + "/clipboard"}, {}, true, true));
    ASSERT_TRUE(run_until([] { return read_selection("primary") == "primary before"; }));
    ASSERT_TRUE(run_until([] { return read_selection("clipboard") == "clipboard before"; }));
  }

  tesk_line_edit *edit() { return mw->context().panes.input.window()->line_edit; }
  void feed(const std::string &bytes) { mw_test::feed(mw, bytes); }

  // A shown main window with the X focus in its input line.
  void open_window()
  {
    mw = mw_test::make_shown_window();
    mw->Move(0, 0);
    mw->layout_panes();
    ASSERT_TRUE(run_until([&] { return edit()->IsShownOnScreen() && edit()->GetSize().y > 1; }));
    click(wxMOUSE_BTN_LEFT);
    edit()->SetFocus();
    ASSERT_TRUE(run_until([&] { return wxWindow::FindFocus() == edit(); }));
  }

  // A press of button on the line's first row, a bit in from its left.
  void click(int button, int clicks = 1)
  {
    wxPoint at = edit()->GetScreenPosition();
    sim.MouseMove(at.x + 6, at.y + 6);
    wxYield();
    for (int i = 0; i < clicks; i++)
      sim.MouseClick(button);
    wxYield();
  }

  void key(int code, int modifiers = wxMOD_NONE)
  {
    sim.Char(code, modifiers);
    wxYield();
  }

  // Types text with the real keyboard until the line shows it.
  void type(const char *text, const std::string &line)
  {
    sim.Text(text);
    ASSERT_TRUE(run_until([&] { return edit()->text() == line; })) << edit()->text();
  }
};

// The toolkit's text view inside the editor and its call to find a
// menu attached to it.
void *menu_item_labelled(tesk_line_edit *edit, const char *label)
{
  auto menus_of = (GList * (*)(void *)) dlsym(RTLD_DEFAULT, "gtk_menu_get_for_attach_widget");
  auto children = (GList * (*)(void *)) dlsym(RTLD_DEFAULT, "gtk_container_get_children");
  auto label_of = (const char *(*)(void *))dlsym(RTLD_DEFAULT, "gtk_menu_item_get_label");
  if (!menus_of || !children || !label_of)
    return nullptr;
  void *found = nullptr;
  for (GList *m = menus_of(edit->GetConnectWidget()); m && !found; m = m->next) {
    GList *items = children(m->data);
    for (GList *i = items; i && !found; i = i->next) {
      const char *l = label_of(i->data);
      if (l && std::string(l) == label)
        found = i->data;
    }
    g_list_free(items);
  }
  return found;
}

// The toolkit's menu shown on the line, or null.
void *shown_menu(tesk_line_edit *edit)
{
  auto menus_of = (GList * (*)(void *)) dlsym(RTLD_DEFAULT, "gtk_menu_get_for_attach_widget");
  auto mapped = (int (*)(void *))dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped");
  for (GList *m = menus_of(edit->GetConnectWidget()); m; m = m->next)
    if (mapped(m->data))
      return m->data;
  return nullptr;
}

// The toolkit's own menu on the line: opened with the right button, one of
// its items chosen by its label, closed again.
enum menu_opened_by { right_button, shift_f10 };

void choose_from_menu(InputLine &t, const char *label, menu_opened_by by = right_button)
{
  auto activate = (void (*)(void *))dlsym(RTLD_DEFAULT, "gtk_menu_item_activate");
  auto close = (void (*)(void *))dlsym(RTLD_DEFAULT, "gtk_menu_shell_deactivate");
  if (by == right_button)
    t.click(wxMOUSE_BTN_RIGHT);
  else
    t.key(WXK_F10, wxMOD_SHIFT);
  ASSERT_TRUE(run_until([&] { return shown_menu(t.edit()) != nullptr; })) << "the toolkit's menu opens: " << label;
  void *item = menu_item_labelled(t.edit(), label);
  ASSERT_NE(item, nullptr) << label;
  activate(item);
  close(shown_menu(t.edit()));
  ASSERT_TRUE(run_until([&] { return shown_menu(t.edit()) == nullptr; }));
}

}  // namespace

TEST_F(InputLine, HiddenInputReachesNoSelectionByAnyPath)
{
  ASSERT_NO_FATAL_FAILURE(hold_both_selections());

  struct path_case {
    const char *name;
    void (*act)(InputLine &t);
  };
  const path_case paths[] = {
      {"Shift+Home", [](InputLine &t) { t.key(WXK_HOME, wxMOD_SHIFT); }},
      {"Shift+Left", [](InputLine &t) { t.key(WXK_LEFT, wxMOD_SHIFT); }},
      {"Control+A", [](InputLine &t) { t.key('A', wxMOD_CONTROL); }},
      {"Control+A, Control+Insert", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         t.key(WXK_INSERT, wxMOD_CONTROL);
       }},
      {"Control+A, Control+X", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         t.key('X', wxMOD_CONTROL);
       }},
      {"Control+A, Shift+Delete", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         t.key(WXK_DELETE, wxMOD_SHIFT);
       }},
      {"Control+A, Control+C", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         t.key('C', wxMOD_CONTROL);
       }},
      {"a double click", [](InputLine &t) { t.click(wxMOUSE_BTN_LEFT, 2); }},
      {"a triple click", [](InputLine &t) { t.click(wxMOUSE_BTN_LEFT, 3); }},
      {"a drag", [](InputLine &t) {
         wxPoint at = t.edit()->GetScreenPosition();
         t.sim.MouseMove(at.x + 2, at.y + 6);
         t.sim.MouseDown();
         for (int x = 4; x <= 80; x += 8)
           t.sim.MouseMove(at.x + x, at.y + 6);
         t.sim.MouseUp();
         wxYield();
       }},
      {"the menu's Select All", [](InputLine &t) { choose_from_menu(t, "Select _All"); }},
      {"Control+A, the menu's Copy", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         choose_from_menu(t, "_Copy");
       }},
      {"Control+A, the menu's Cut", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         choose_from_menu(t, "Cu_t");
       }},
      {"Control+A, the menu's Copy by Shift+F10", [](InputLine &t) {
         t.key('A', wxMOD_CONTROL);
         choose_from_menu(t, "_Copy", shift_f10);
       }},
  };
  for (const path_case &p : paths) {
    SCOPED_TRACE(p.name);
    ASSERT_NO_FATAL_FAILURE(open_window());
    feed("Password: \xff\xfe\x01");
    ASSERT_TRUE(mw->context().panes.input.input_hidden());
    type("hunter2", "hunter2");
    toolkit_complaints = 0;
    ASSERT_NO_FATAL_FAILURE(p.act(*this));
    EXPECT_EQ(read_selection("primary"), "primary before");
    EXPECT_EQ(read_selection("clipboard"), "clipboard before");
    EXPECT_EQ(edit()->text(), "hunter2") << "the line stays as typed";
    EXPECT_EQ(toolkit_complaints, 0);
    mw_test::destroy_window(mw);
    mw = nullptr;
  }
}

// What the player drags out of the hidden line with the pointer reaches no
// other text box, and the line keeps its text.
TEST_F(InputLine, HiddenInputDragsNothingOut)
{
  wxFrame *other = new wxFrame(nullptr, wxID_ANY, "drop here", wxPoint(0, 780), wxSize(400, 160));
  wxTextCtrl *drop = new wxTextCtrl(other, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  other->Show();
  // The pointer's moves over the other box with no button held.
  int moves_after_release = 0;
  drop->Bind(wxEVT_MOTION, [&](wxMouseEvent &event) {
    if (!event.ButtonIsDown(wxMOUSE_BTN_ANY))
      moves_after_release++;
    event.Skip();
  });
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_TRUE(run_until([&] { return drop->IsShownOnScreen(); }));
  feed("Password: \xff\xfe\x01");
  type("hunter2", "hunter2");
  key('A', wxMOD_CONTROL);
  // A drag that begins, and its end, as the toolkit tells the line.
  static bool begun, ended;
  begun = ended = false;
  auto connect = (unsigned long (*)(void *, const char *, void *, void *, void *, int))dlsym(
      RTLD_DEFAULT, "g_signal_connect_data");
  auto drag_begun = +[](void *, void *, void *) { begun = true; };
  auto drag_ended = +[](void *, void *, void *) { ended = true; };
  connect(edit()->GetConnectWidget(), "drag-begin", (void *)drag_begun, nullptr, nullptr, 0);
  connect(edit()->GetConnectWidget(), "drag-end", (void *)drag_ended, nullptr, nullptr, 0);
  // The drag by a pointer of its own (xdotool), paced as a hand moves it,
  // while the toolkit runs; after the release it moves on over the box.
  wxPoint from = edit()->GetScreenPosition() + wxPoint(8, 6);
  wxPoint to = drop->GetScreenPosition() + wxPoint(40, 20);
  std::vector<std::string> drag = {"/usr/bin/xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y),
                                   "mousedown", "1"};
  for (int step = 1; step <= 10; step++) {
    wxPoint at = from + (to - from) * step / 10;
    drag.insert(drag.end(), {"sleep", "0.05", "mousemove", std::to_string(at.x), std::to_string(at.y)});
  }
  drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1", "sleep", "0.1", "mousemove", std::to_string(to.x + 20),
                           std::to_string(to.y + 20)});
  child_process::process hand;
  ASSERT_TRUE(child_process::start(&hand, drag, {}, true, true));
  int status = -1;
  EXPECT_TRUE(run_until([&] { return waitpid(hand.pid, &status, WNOHANG) == hand.pid; }));
  hand.pid = -1;
  EXPECT_TRUE(run_until([&] { return moves_after_release > 0 && (!begun || ended); }))
      << "the pointer moved on after the release, and any drag ended";
  EXPECT_EQ(drop->GetValue().Find("hunter2"), wxNOT_FOUND) << drop->GetValue();
  EXPECT_EQ(edit()->text(), "hunter2") << "the line keeps its text";
  other->Destroy();
}

// Once the input shows again, a selection is the toolkit's again.
TEST_F(InputLine, ShownInputSelectsAsBefore)
{
  ASSERT_NO_FATAL_FAILURE(open_window());
  feed("Password: \xff\xfe\x01");
  type("hunter2", "hunter2");
  feed("\xff\xfd\x01");
  ASSERT_FALSE(mw->context().panes.input.input_hidden());
  edit()->set_text("");
  type("visible", "visible");
  key(WXK_HOME, wxMOD_SHIFT);
  EXPECT_TRUE(run_until([] { return read_selection("primary") == "visible"; }));
}

// A window closed or a line shown again while the input is hidden leaves the
// toolkit nothing to complain of.
TEST_F(InputLine, HiddenInputEndsCleanlyEveryWay)
{
  ASSERT_NO_FATAL_FAILURE(open_window());
  toolkit_complaints = 0;
  feed("Password: \xff\xfe\x01");
  type("hunter2", "hunter2");
  key(WXK_HOME, wxMOD_SHIFT);
  mw->context().panes.input.logged_in();
  mw->context().panes.input.hide_input(1);
  mw->context().panes.input.disconnected();
  feed("Password: \xff\xfe\x01");
  mw_test::destroy_window(mw);
  mw = nullptr;
  EXPECT_EQ(toolkit_complaints, 0);
}

// The line's native view made anew while the input is hidden (taken out of
// its window and put back) still keeps it from PRIMARY, and the toolkit has
// nothing to complain of.
TEST_F(InputLine, HiddenInputStaysPrivateThroughANewView)
{
  ASSERT_NO_FATAL_FAILURE(hold_both_selections());
  ASSERT_NO_FATAL_FAILURE(open_window());
  feed("Password: \xff\xfe\x01");
  type("hunter2", "hunter2");
  toolkit_complaints = 0;
  wxFrame *elsewhere = new wxFrame(nullptr, wxID_ANY, "elsewhere", wxPoint(0, 780), wxSize(400, 160));
  elsewhere->Show();
  wxWindow *home = mw->context().panes.input.window();
  wxPoint place = edit()->GetPosition();
  wxSize size = edit()->GetSize();
  edit()->Reparent(elsewhere);
  ASSERT_TRUE(run_until([&] { return edit()->IsShownOnScreen(); }));
  edit()->Reparent(home);
  edit()->SetSize(place.x, place.y, size.x, size.y);
  elsewhere->Destroy();
  ASSERT_TRUE(run_until([&] { return edit()->IsShownOnScreen(); }));
  click(wxMOUSE_BTN_LEFT);
  key(WXK_END);
  key(WXK_HOME, wxMOD_SHIFT);
  EXPECT_EQ(read_selection("primary"), "primary before");
  EXPECT_EQ(edit()->text(), "hunter2");
  EXPECT_EQ(toolkit_complaints, 0);
}

TEST_F(InputLine, EveryHeightHoldsTextOfManyRows)
{
  struct height_case {
    const char *name;
    int shrink;          // Control+{ presses from the default height
    int bigger_fonts;    // Bigger Font presses
    bool long_line;      // one long line pasted instead of three typed rows
  };
  const height_case cases[] = {
      {"the least height, three rows", 2, 0, false},
      {"the least height, a long pasted line", 2, 0, true},
      {"the least height, a bigger font", 2, 3, false},
      {"one step up, three rows", 1, 0, false},
      {"one step up, a bigger font", 1, 3, false},
      {"the default height, a long pasted line", 0, 0, true},
  };
  for (const height_case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(open_window());
    for (int i = 0; i < c.shrink; i++)
      mw->control_key_command('[', 1);
    for (int i = 0; i < c.bigger_fonts; i++)
      mw_test::change_main_font(mw, mw_test::font_bigger, *main_text_font);
    int height = 48 - 12 * c.shrink;
    ASSERT_EQ(mw->context().panes.input.window()->GetSize().y, height);
    toolkit_complaints = 0;
    if (c.long_line) {
      edit()->insert_at_caret(std::string(600, 'w'));
      type("x", std::string(600, 'w') + "x");
    } else {
      type("one", "one");
      key(WXK_RETURN, wxMOD_CONTROL);
      type("two", "one\ntwo");
      key(WXK_RETURN, wxMOD_CONTROL);
      type("three", "one\ntwo\nthree");
    }
    // Its last row shows, then its first.
    auto view_at = [&](double *value, double *upper, double *page) {
      auto adjustment_of = (void *(*)(void *))dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vadjustment");
      auto value_of = (double (*)(void *))dlsym(RTLD_DEFAULT, "gtk_adjustment_get_value");
      auto upper_of = (double (*)(void *))dlsym(RTLD_DEFAULT, "gtk_adjustment_get_upper");
      auto page_of = (double (*)(void *))dlsym(RTLD_DEFAULT, "gtk_adjustment_get_page_size");
      void *a = adjustment_of(edit()->GetHandle());
      *value = value_of(a);
      *upper = upper_of(a);
      *page = page_of(a);
    };
    double value = 0, upper = 0, page = 0;
    EXPECT_TRUE(run_until([&] {
      view_at(&value, &upper, &page);
      return upper > page && value > 0 && value + page >= upper;
    })) << value << " " << page << " " << upper;
    key(WXK_HOME, wxMOD_CONTROL);
    EXPECT_TRUE(run_until([&] {
      view_at(&value, &upper, &page);
      return value == 0;
    })) << value;
    EXPECT_EQ(toolkit_complaints, 0);
    for (int i = 0; i < c.bigger_fonts; i++)
      mw_test::change_main_font(mw, mw_test::font_smaller, *main_text_font);
    mw_test::destroy_window(mw);
    mw = nullptr;
  }
}
