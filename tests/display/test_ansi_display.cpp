// ANSI display and text control as real windows under Xvfb: layout, scroll
// bar values, the frame colours, wheel and right-button events, resizing a
// locked display, a drag whose text is laid out again, painting through the
// window, and the fill stress test.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include <wx/scrolbar.h>

#include "ansi_display.h"
#include "ansi_display_layout.h"
#include "bitmap.h"
#include "bitmap_font.h"
#include "test_textctrl_app.h"
#include "test_textctrl_font.h"
#include "textctrl.h"
#include "textctrl_selection.h"

namespace {

struct display_fixture : ::testing::Test {
  wxFrame *frame = nullptr;
  tesk_ansi_display *display = nullptr;
  tesk_bitmap_font font;

  void SetUp() override
  {
    fill_synthetic_font(&font, 8, 10);
    frame = new wxFrame(nullptr, wxID_ANY, "ansi display test", wxDefaultPosition, wxSize(900, 700));
    display = new tesk_ansi_display(frame, wxID_ANY, "display");
    display->set_font(&font);
    display->set_geometry(0, 0, 600, 404);  // text control 400 high: 40 lines
  }
  void TearDown() override { frame->Destroy(); }
  void feed(const std::string &s) { display->display_socket_data(s.data(), (int)s.size()); }
};

TEST(ansi_display_layout, geometry_table)
{
  tesk_ansi_display_geometry g = tesk_ansi_display_layout(600, 400, 15, 1, 1);
  EXPECT_EQ(g.scrollbar.x, 585);
  EXPECT_EQ(g.scrollbar.height, 400);
  EXPECT_EQ(g.text.x, 2);
  EXPECT_EQ(g.text.width, 600 - 15 - 4);
  EXPECT_EQ(g.text.height, 396);
  g = tesk_ansi_display_layout(600, 400, 15, 0, 0);
  EXPECT_EQ(g.text.x, 0);
  EXPECT_EQ(g.text.width, 600);
  EXPECT_EQ(g.text.height, 400);
  g = tesk_ansi_display_layout(3, 2, 15, 1, 1);
  EXPECT_EQ(g.text.width, 1);
  EXPECT_EQ(g.text.height, 1);
  EXPECT_EQ(g.scrollbar.height, 2);
}

TEST(ansi_display_layout, frame_colours_and_pixels)
{
  tesk_color inner, outer;
  tesk_ansi_display_frame_colors(0, 1, &inner, &outer);
  EXPECT_EQ(inner, tesk_color::grey);
  EXPECT_EQ(outer, tesk_color::white);
  tesk_ansi_display_frame_colors(0, 0, &inner, &outer);
  EXPECT_EQ(inner, tesk_color(192, 0, 0));
  EXPECT_EQ(outer, tesk_color::red);
  tesk_ansi_display_frame_colors(15, 0, &inner, &outer);
  EXPECT_EQ(inner, tesk_color::white);
  EXPECT_EQ(outer, tesk_color::white);
  tesk_ansi_display_frame_colors(16, 1, &inner, &outer);
  EXPECT_EQ(inner, tesk_color::black);
  EXPECT_EQ(outer, tesk_color::black);

  tesk_bitmap b(20, 10);
  b.Clear(tesk_color(9, 9, 9));
  tesk_ansi_display_draw_frame(&b, 16, 10, tesk_color::grey, tesk_color::white);
  auto r = [&](int x, int y) { return (int)b.GetData()[y * b.GetStride() + x * 4]; };
  EXPECT_EQ(r(0, 0), 255);
  EXPECT_EQ(r(16, 0), 255);  // the outer horizontal lines reach x = w
  EXPECT_EQ(r(17, 0), 9);
  EXPECT_EQ(r(15, 5), 255);
  EXPECT_EQ(r(1, 1), 128);
  EXPECT_EQ(r(14, 8), 128);
  EXPECT_EQ(r(2, 2), 9);
}

TEST_F(display_fixture, scroll_bar_follows_text)
{
  int sbw = display->scrollbar->GetSize().x;
  EXPECT_EQ(display->text_window->GetRect(), wxRect(2, 2, 600 - sbw - 4, 400));
  EXPECT_EQ(display->text_window->store.get_visible_line_count(), 40);
  for (int i = 0; i < 100; i++)
    feed("line of text\n");
  display->scroll_to_end();
  EXPECT_EQ(display->scrollbar->GetThumbPosition(), 60);
  EXPECT_EQ(display->scrollbar->GetRange(), 100);
  EXPECT_EQ(display->scrollbar->GetThumbSize(), 40);
  EXPECT_EQ(display->scrollbar_position(), 60);
}

// What the toolkit writes to standard error while body runs.
std::string stderr_of(const std::function<void()> &body)
{
  char path[] = "/tmp/vandrel-stderr-XXXXXX";
  int file = mkstemp(path);
  if (file < 0)
    return "(no temporary file)";
  fflush(stderr);
  int saved = dup(2);
  dup2(file, 2);
  body();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buf[4096];
  lseek(file, 0, SEEK_SET);
  for (ssize_t n; (n = read(file, buf, sizeof buf)) > 0;)
    text.append(buf, (size_t)n);
  close(file);
  unlink(path);
  return text;
}

// A display shorter than the scroll bar's own smallest height (a tiny
// window, or before the first layout under a window manager) gives the
// scroll bar that height, clipped, so the toolkit never lays it out with a
// negative size.
TEST_F(display_fixture, a_short_display_keeps_its_scroll_bar_whole)
{
  frame->Show();
  wxScrollBar *bar = display->scrollbar;
  int least = bar->GetBestSize().y;
  ASSERT_GT(least, 1);
  std::string errors = stderr_of([&] {
    for (int h : {1, 3, least - 1, 404}) {
      display->set_geometry(0, 0, 600, h);
      wxYield();
      EXPECT_GE(bar->GetSize().y, least) << h;
      EXPECT_GE(bar->GetSize().y, h) << h;
      EXPECT_EQ(display->text_window->GetSize().y, h > 4 ? h - 4 : 1) << h;
    }
  });
  EXPECT_EQ(errors.find("Gtk-CRITICAL"), std::string::npos) << errors;
}

TEST_F(display_fixture, wheel_and_right_button_through_text_control)
{
  for (int i = 0; i < 100; i++)
    feed("line\n");
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = 120;
  wheel.SetEventObject(display->text_window);
  display->text_window->GetEventHandler()->ProcessEvent(wheel);
  EXPECT_EQ(display->following, 0);
  EXPECT_EQ(display->text_window->store.view_line(), 97);
  EXPECT_EQ(display->text_window->store.scroll_lock(), 1);
  wxMouseEvent right(wxEVT_RIGHT_DOWN);
  right.m_rightDown = true;
  display->text_window->GetEventHandler()->ProcessEvent(right);
  EXPECT_EQ(display->following, 1);
  EXPECT_EQ(display->text_window->store.view_line(), 100);
}

TEST_F(display_fixture, resize_unlocks_and_rewraps)
{
  std::string longline(200, 'w');
  feed(longline + "\n");
  int lines_wide = display->text_window->store.current_line();
  display->lock_scroll();
  EXPECT_EQ(display->following, 0);
  display->set_geometry(0, 0, 300, 404);
  EXPECT_EQ(display->following, 1);
  EXPECT_GT(display->text_window->store.current_line(), lines_wide);
}

// A drag with the button still down when its text is laid out again (a font
// of other widths, another width) or cleared ends there: moving on and
// releasing select nothing, nor does the scrolling of a drag below the
// window, until the next press. A change that leaves the lines as they were
// lets it go on.
TEST_F(display_fixture, a_drag_ends_where_its_text_is_laid_out_again)
{
  tesk_bitmap_font wide;
  fill_synthetic_font(&wide, 16, 10);
  tesk_textctrl *tc = display->text_window;
  const tesk_text_selection &sel = tc->store.selection();
  auto pointer = [&](wxEventType type, int y) {
    wxMouseEvent e(type);
    e.m_x = 20;
    e.m_y = y;
    e.m_leftDown = type != wxEVT_LEFT_UP;
    tc->mouse(e);
  };
  const struct {
    const char *what;
    std::function<void()> change;
    int below;    // the pointer below the window: the drag scrolls the text
    int goes_on;  // the drag goes on after the change
  } cases[] = {
      {"a font of other widths", [&] { display->set_font(&wide); }, 0, 0},
      {"another width", [&] { display->set_geometry(0, 0, 500, 404); }, 0, 0},
      {"a clear", [&] { display->clear(); }, 0, 0},
      {"a font of other widths while the drag scrolls", [&] { display->set_font(&wide); }, 1, 0},
      {"the same font again", [&] { display->set_font(&font); }, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    display->set_font(&font);
    display->set_geometry(0, 0, 600, 404);
    display->clear();
    display->unlock_scroll();  // the last case's drag held the view
    for (int i = 0; i < 300; i++)
      feed("line " + std::to_string(i) + "\n");
    // Pressed on a row and dragged two rows down.
    pointer(wxEVT_LEFT_DOWN, 105);
    pointer(wxEVT_MOTION, 125);
    ASSERT_EQ(sel.active, 1);
    ASSERT_EQ(sel.end_line - sel.start_line, 2);
    if (c.below)
      pointer(wxEVT_MOTION, 450);
    c.change();
    if (c.below) {
      int ticks = 0;
      while (tc->animation_callback(15) && ticks < 1000)
        ticks++;
      EXPECT_LT(ticks, 1000) << "the scrolling stopped";
      EXPECT_EQ(sel.active, 0);
    }
    pointer(wxEVT_MOTION, 135);
    pointer(wxEVT_LEFT_UP, 135);
    if (c.goes_on) {
      int line = 0, offset = 0;
      tesk_text_position(tc->store, 20, 135, &line, &offset);
      EXPECT_EQ(sel.active, 1);
      EXPECT_EQ(sel.end_line, line) << "the release ends the selection";
    } else {
      EXPECT_EQ(sel.active, 0) << "nothing selected after the drag ended";
    }
    EXPECT_EQ(sel.dragging, 0);
    // The next press starts a drag of its own (over text again after a clear).
    for (int i = 0; i < 50; i++)
      feed("more " + std::to_string(i) + "\n");
    display->unlock_scroll();
    pointer(wxEVT_LEFT_DOWN, 105);
    pointer(wxEVT_MOTION, 125);
    EXPECT_EQ(sel.active, 1);
    pointer(wxEVT_LEFT_UP, 125);
  }
}

TEST_F(display_fixture, frame_follows_lock_and_flash)
{
  tesk_bitmap face(600, 404);
  auto at = [&](int x, int y) {
    const uint8_t *p = face.GetData() + y * face.GetStride() + x * 4;
    return tesk_color(p[0], p[1], p[2]);
  };
  display->render(&face);
  EXPECT_EQ(at(0, 0), tesk_color::white);
  EXPECT_EQ(at(1, 1), tesk_color::grey);
  display->lock_scroll();
  display->render(&face);
  EXPECT_EQ(at(0, 0), tesk_color::red);
  EXPECT_EQ(at(1, 1), tesk_color(192, 0, 0));
  display->flash();
  display->render(&face);
  EXPECT_EQ(at(0, 0), tesk_color::black);  // 16 frames to go: even
  EXPECT_TRUE(display->animation_callback(200));
  display->render(&face);
  EXPECT_EQ(at(1, 1), tesk_color::white);
}

// A flash that would run for a year ends after its bounded frames; turning
// flashes off ends a running one at the next tick.
TEST_F(display_fixture, colour_flashes_end)
{
  tesk_textctrl *tc = display->text_window;
  tesk_color base = tc->store.base_background();
  tc->parse_colorflash("000000 000001 2147483647");
  int frames = 1;
  while (tc->animation_callback(15) && frames < 10 * TESK_COLOR_FLASH_MAX_FRAMES)
    frames++;
  EXPECT_TRUE(tc->flashes.empty());
  EXPECT_LE(frames, (int)TESK_COLOR_FLASH_MAX_FRAMES + 1);
  EXPECT_EQ(tc->store.background(), base);

  tc->parse_colorflash("ff0000 ff0000 300");
  EXPECT_EQ(tc->store.background(), tesk_color::red);
  EXPECT_TRUE(tc->animation_callback(15));
  tesk_textctrl_color_flashes_allowed = 0;
  EXPECT_FALSE(tc->animation_callback(15));
  tesk_textctrl_color_flashes_allowed = 1;
  EXPECT_TRUE(tc->flashes.empty());
  EXPECT_EQ(tc->store.background(), base);
}

TEST_F(display_fixture, never_lock_ignores_lock_requests)
{
  display->never_lock = 1;
  display->lock_scroll();
  EXPECT_EQ(display->following, 1);
}

TEST_F(display_fixture, text_control_paints_its_rows)
{
  feed("\x1b[32mab\n");
  tesk_textctrl *tc = display->text_window;
  tesk_bitmap *target = tc->backing;
  ASSERT_EQ(target->GetHeight(), 400);
  tc->render(target);
  // "ab" is line 0, one row above the empty last line.
  int y = 400 - 10 - 1 - 10;
  const uint8_t *p = target->GetData() + y * target->GetStride() + 1 * 4;
  EXPECT_EQ(p[1], 0xAA * 255 / 256);
  EXPECT_EQ(p[0], 0);
}

// The screen copy of the text control is updated for the changed rows only;
// after each paint the screen shows exactly the backing bitmap: new lines
// (rows moved up), a growing last line, and a scroll back (rows moved down).
TEST_F(display_fixture, screen_shows_the_backing_bitmap_after_partial_paints)
{
  frame->Show();
  tesk_textctrl *tc = display->text_window;
  auto screen_matches = [&] {
    wxClientDC dc(tc);
    wxSize size = tc->GetClientSize();
    wxBitmap shot(size.GetWidth(), size.GetHeight(), 24);
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &dc, 0, 0);
    memory.SelectObject(wxNullBitmap);
    wxImage image = shot.ConvertToImage();
    const tesk_bitmap &b = *tc->backing;
    if (image.GetWidth() != b.GetWidth() || image.GetHeight() != b.GetHeight())
      return false;
    for (int y = 0; y < b.GetHeight(); y++)
      for (int x = 0; x < b.GetWidth(); x++) {
        const uint8_t *p = b.GetData() + y * b.GetStride() + x * 4;
        if (image.GetRed(x, y) != p[0] || image.GetGreen(x, y) != p[1] || image.GetBlue(x, y) != p[2])
          return false;
      }
    return true;
  };
  auto painted = [&] {
    for (int i = 0; i < 200; i++) {
      tc->Refresh(false);
      tc->Update();
      wxYield();
      if (screen_matches())
        return true;
      wxMilliSleep(10);
    }
    return false;
  };
  const char *colours[] = {"\x1b[31m", "\x1b[32m", "\x1b[1m\x1b[34m", "\x1b[0m"};
  for (int i = 0; i < 60; i++)
    feed(std::string(colours[i % 4]) + "line " + std::to_string(i) + " of coloured text\n");
  ASSERT_TRUE(painted());
  feed("\x1b[33mthree more\nlines\nat the end\nand an open one");
  ASSERT_TRUE(painted());
  feed(" that grows");
  ASSERT_TRUE(painted());
  display->scroll_up(5);
  ASSERT_TRUE(painted());
}

TEST_F(display_fixture, debug_fill_writes_lines_and_real_sizes)
{
  testing::internal::CaptureStdout();
  display->debug_fill();
  std::string out = testing::internal::GetCapturedStdout();
  char record_line[64];
  snprintf(record_line, sizeof record_line, "size of tesk_textctrl_chunk %5d\n", (int)tesk_textctrl_store::run_record_bytes());
  EXPECT_NE(out.find(record_line), std::string::npos) << out;
  snprintf(record_line, sizeof record_line, "size of tesk_textctrl_line  %5d\n", (int)tesk_textctrl_store::line_record_bytes());
  EXPECT_NE(out.find(record_line), std::string::npos);
  char node_line[64];
  snprintf(node_line, sizeof node_line, "size of tesk_render_list    %5d\n", (int)sizeof(tesk_render_list));
  EXPECT_NE(out.find(node_line), std::string::npos);
  snprintf(record_line, sizeof record_line, "entries in render list   %8d\n", display->render_list_count());
  EXPECT_NE(out.find(record_line), std::string::npos);
  tesk_textctrl *tc = display->text_window;
  char last[200];
  tc->store.line_text(tc->store.current_line() - 1, last, sizeof last);
  int count = 0, kb = 0;
  ASSERT_EQ(sscanf(last, "%d characters written (%d kb).", &count, &kb), 2) << last;
  EXPECT_EQ(kb, count / 1000);
  EXPECT_GT(count, 100000);
}

// Pressed with the real pointer, a text control destroyed while it holds
// the pointer lets it go first: with its display, hidden first, or with the
// frame. One hidden first whose loss of the pointer the toolkit reported has
// nothing to let go, and one destroyed while another holds the pointer leaves
// it with that one. The next press and release take and free the pointer.
TEST(text_control_pointer, a_control_destroyed_while_holding_the_pointer_lets_it_go)
{
  tesk_bitmap_font font;
  fill_synthetic_font(&font, 8, 10);
  enum goes { with_its_display, hidden_then_destroyed, hidden_loss_seen, with_the_frame, another_destroyed };
  const struct {
    const char *what;
    goes way;
  } cases[] = {
      {"its display destroyed", with_its_display},
      {"its display hidden, then destroyed at once", hidden_then_destroyed},
      {"its display hidden, the loss seen, then destroyed", hidden_loss_seen},
      {"the frame destroyed", with_the_frame},
      {"another display destroyed", another_destroyed},
  };
  auto run_until = [](const std::function<bool()> &done) {
    for (int i = 0; i < 3000 && !done(); i++) {
      wxYield();
      wxMilliSleep(5);
    }
    return done();
  };
  auto count_releases = [](wxWindow *w) {
    auto n = std::make_shared<int>(0);
    w->Bind(wxEVT_LEFT_UP, [n](wxMouseEvent &e) {
      ++*n;
      e.Skip();
    });
    return n;
  };
  wxUIActionSimulator pointer;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "pointer test", wxPoint(0, 0), wxSize(900, 500));
    tesk_ansi_display *held = new tesk_ansi_display(frame, wxID_ANY, "held");
    tesk_ansi_display *other = new tesk_ansi_display(frame, wxID_ANY, "other");
    held->set_geometry(0, 0, 400, 404);
    other->set_geometry(450, 0, 400, 404);
    for (tesk_ansi_display *d : {held, other}) {
      d->set_font(&font);
      for (int i = 0; i < 100; i++) {
        std::string line = "line " + std::to_string(i) + "\n";
        d->display_socket_data(line.data(), (int)line.size());
      }
    }
    tesk_textctrl *text = held->text_window, *other_text = other->text_window;
    std::shared_ptr<int> held_releases = count_releases(text), other_releases = count_releases(other_text);
    frame->Show();
    ASSERT_TRUE(run_until([&] { return text->IsShownOnScreen() && other_text->IsShownOnScreen(); }));
    pointer.MouseMove(text->GetScreenPosition() + wxPoint(20, 105));
    pointer.MouseDown();
    ASSERT_TRUE(run_until([&] { return text->HasCapture(); }));

    switch (c.way) {
      case with_its_display:
        held->Destroy();
        break;
      case hidden_then_destroyed:
        held->Hide();
        held->Destroy();
        break;
      case hidden_loss_seen:
        held->Hide();
        EXPECT_TRUE(run_until([&] { return !text->HasCapture(); })) << "the toolkit reports the loss";
        EXPECT_EQ(text->mouse_captured, 0);
        held->Destroy();
        break;
      case with_the_frame:
        frame->Destroy();
        wxTheApp->ProcessIdle();
        frame = nullptr;
        break;
      case another_destroyed:
        other->Destroy();
        EXPECT_TRUE(text->HasCapture()) << "the pointer stays with the control holding it";
        break;
    }
    if (c.way == another_destroyed) {
      pointer.MouseUp();
      EXPECT_TRUE(run_until([&] { return *held_releases > 0; }));
    } else {
      EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "let go";
      pointer.MouseUp();
      if (frame) {
        pointer.MouseMove(other_text->GetScreenPosition() + wxPoint(20, 105));
        pointer.MouseDown();
        EXPECT_TRUE(run_until([&] { return other_text->HasCapture(); })) << "the next press takes the pointer";
        pointer.MouseUp();
        EXPECT_TRUE(run_until([&] { return *other_releases > 0; }));
      }
    }
    EXPECT_EQ(wxWindow::GetCapture(), nullptr) << "the release frees the pointer";
    if (frame)
      frame->Destroy();
    wxTheApp->ProcessIdle();
    if (HasFailure())
      return;
  }
}

}  // namespace
