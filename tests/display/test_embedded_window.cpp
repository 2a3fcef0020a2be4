// Custom-drawn window base under Xvfb: geometry and backing-bitmap re-creation,
// bitmaps let go while hidden, painting, the animation list (double adds, unlinks and destruction during the
// walk), the 16-frame border flash, and the two window-centring utilities.
#include <gtest/gtest.h>

#include <chrono>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "draw_test_app.h"
#include "draw_test_support.h"
#include "embedded_window.h"

namespace {

struct probe_window : tesk_embedded_window {
  probe_window(wxWindow *parent, const wxSize &size)
      : tesk_embedded_window(parent, wxID_ANY, "probe", wxDefaultPosition, size, 0)
  {
  }
  void on_resize(bool size_changed) override { resizes.push_back(size_changed); }
  void render(tesk_bitmap *target) override
  {
    renders++;
    target->Clear(face);
    if (mark)
      target->DrawFilledRectangle(0, 0, 4, 4, tesk_color::red);
  }
  bool animation_callback(int elapsed_ms) override
  {
    calls++;
    if (on_animate)
      return on_animate(elapsed_ms);
    return advance_flash(elapsed_ms);
  }
  void flash_redraw() override
  {
    flash_redraws.push_back(flash_shown);
    tesk_embedded_window::flash_redraw();
  }

  std::vector<bool> resizes;
  int renders = 0;
  int calls = 0;
  tesk_color face = tesk_color::magenta;
  bool mark = false;
  std::function<bool(int)> on_animate;
  std::vector<int> flash_redraws;
};

// A window that keeps the base animation callback.
struct plain_window : tesk_embedded_window {
  explicit plain_window(wxWindow *parent)
      : tesk_embedded_window(parent, wxID_ANY, "plain", wxDefaultPosition, wxSize(4, 4), 0)
  {
  }
  void on_resize(bool) override {}
  void render(tesk_bitmap *) override {}
};

// Runs the GUI events until done() holds; false when 30 s (room for a
// loaded machine) pass first.
bool run_events_until(const std::function<bool()> &done)
{
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    while (loop.Pending())
      loop.Dispatch();
    loop.YieldFor(wxEVT_CATEGORY_ALL);
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= until)
      return false;
    wxMilliSleep(2);
  }
}

// The window's top-left w x h pixels as the screen shows them.
wxImage grab_screen(wxWindow *window, int w, int h)
{
  wxPoint on_screen = window->ClientToScreen(wxPoint(0, 0));
  wxBitmap grab(w, h, 24);
  {
    wxScreenDC screen;
    wxMemoryDC grabbed(grab);
    grabbed.Blit(0, 0, w, h, &screen, on_screen.x, on_screen.y);
  }
  return grab.ConvertToImage();
}

class EmbeddedWindow : public testing::Test {
 protected:
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "draw test", wxPoint(0, 0), wxSize(400, 300));
    frame->Show();
  }
  void TearDown() override
  {
    // Anything still listed must not outlive its window.
    tesk_embedded_window::animate_all(0);
    delete frame;
  }
  wxFrame *frame = nullptr;
};

TEST(ClassicScrollBars, AreRequestedBeforeTheGuiLibraryStarts)
{
  const char *value = getenv("GTK_OVERLAY_SCROLLING");
  ASSERT_NE(nullptr, value);
  EXPECT_STREQ("0", value);
}

TEST(SoftwareDrawing, IsRequestedBeforeTheGuiLibraryStarts)
{
  const char *value = getenv("GDK_GL");
  ASSERT_NE(nullptr, value);
  EXPECT_STREQ("disable", value);
}

namespace {

// A window that counts the invalidations it asks of the toolkit.
struct counting_window : probe_window {
  using probe_window::probe_window;
  void Refresh(bool erase_background, const wxRect *rect) override
  {
    refreshes++;
    probe_window::Refresh(erase_background, rect);
  }
  int refreshes = 0;
};

// Runs the loop until w was rendered once more; false when that did not come.
bool painted_again(probe_window *w)
{
  int before = w->renders;
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (w->renders == before && std::chrono::steady_clock::now() < end) {
    while (loop.Pending())
      loop.Dispatch();
    loop.YieldFor(wxEVT_CATEGORY_ALL);
    wxMilliSleep(2);
  }
  return w->renders > before;
}

}  // namespace

// Redraws of the whole window ask the toolkit once until the paint comes;
// while held they wait, and the release asks once for each window.
TEST_F(EmbeddedWindow, RedrawsAskOncePerPaintAndWaitWhileHeld)
{
  counting_window *w = new counting_window(frame, wxSize(20, 10));
  w->set_geometry(0, 0, 20, 10);
  ASSERT_TRUE(run_events_until([&] { return w->IsShownOnScreen() && w->renders > 0; }));
  w->refreshes = 0;
  w->redraw();
  w->redraw();
  w->redraw();
  EXPECT_EQ(w->refreshes, 1);
  ASSERT_TRUE(painted_again(w));
  w->redraw();
  EXPECT_EQ(w->refreshes, 2);
  ASSERT_TRUE(painted_again(w));

  tesk_embedded_window::hold_redraws(true);
  w->redraw();
  w->redraw();
  tesk_embedded_window::hold_redraws(false);
  EXPECT_EQ(w->refreshes, 2);
  EXPECT_TRUE(tesk_embedded_window::redraws_waiting());
  tesk_embedded_window::release_redraws();
  EXPECT_EQ(w->refreshes, 3);
  EXPECT_FALSE(tesk_embedded_window::redraws_waiting());
  ASSERT_TRUE(painted_again(w));

  // A window that goes while its redraw is held leaves nothing behind.
  tesk_embedded_window::hold_redraws(true);
  w->redraw();
  tesk_embedded_window::hold_redraws(false);
  delete w;
  EXPECT_FALSE(tesk_embedded_window::redraws_waiting());
  tesk_embedded_window::release_redraws();
}

TEST_F(EmbeddedWindow, ConstructionMakesAnOpaqueBackingBitmap)
{
  probe_window *w = new probe_window(frame, wxSize(30, 20));
  ASSERT_NE(nullptr, w->backing);
  EXPECT_EQ(30, w->backing->GetWidth());
  EXPECT_EQ(20, w->backing->GetHeight());
  EXPECT_EQ(255, px_at(*w->backing, 29, 19).a);
  EXPECT_EQ(nullptr, w->next);
  EXPECT_EQ(0, w->flash_shown);
  EXPECT_EQ(0, w->flash_remaining);
  EXPECT_EQ(0, w->flash_elapsed);
  EXPECT_EQ(200, w->flash_interval);
  EXPECT_EQ(wxBG_STYLE_PAINT, w->GetBackgroundStyle());

  probe_window *d = new probe_window(frame, wxDefaultSize);
  EXPECT_EQ(1, d->backing->GetWidth());
  EXPECT_EQ(1, d->backing->GetHeight());
}

TEST_F(EmbeddedWindow, SetGeometryReplacesTheBitmapOnlyOnARealSizeChange)
{
  probe_window *w = new probe_window(frame, wxSize(30, 20));
  w->set_geometry(5, 6, 0, -3);
  EXPECT_EQ(1, w->backing->GetWidth());
  EXPECT_EQ(1, w->backing->GetHeight());
  EXPECT_EQ(wxPoint(5, 6), w->GetPosition());
  EXPECT_EQ(wxSize(1, 1), w->GetSize());

  w->set_geometry(10, 12, 40, 25);
  tesk_bitmap *b = w->backing;
  EXPECT_EQ(40, b->GetWidth());
  EXPECT_EQ(25, b->GetHeight());
  w->set_geometry(11, 13, 40, 25);  // moved, same size
  EXPECT_EQ(b, w->backing);
  EXPECT_EQ(wxPoint(11, 13), w->GetPosition());
  EXPECT_EQ((std::vector<bool>{true, true, false}), w->resizes);

  w->set_size(50, 25);  // keeps the position
  EXPECT_EQ(wxPoint(11, 13), w->GetPosition());
  EXPECT_EQ(wxSize(50, 25), w->GetSize());
  EXPECT_EQ(50, w->backing->GetWidth());
  w->set_size(50, 25);
  w->force_layout();
  EXPECT_EQ((std::vector<bool>{true, true, false, true, false, true}), w->resizes);
}

// A window that lets its bitmaps go while hidden (with its child windows)
// is laid out without them, and makes them at its size of the moment when
// shown, as for a new bitmap; then it is painted.
TEST_F(EmbeddedWindow, HiddenWindowsLetTheirBitmapsGoUntilShown)
{
  probe_window *w = new probe_window(frame, wxSize(30, 20));
  probe_window *child = new probe_window(w, wxSize(10, 10));
  w->release_when_hidden = 1;
  w->Hide();
  EXPECT_TRUE(w->bitmaps_released());
  EXPECT_TRUE(child->bitmaps_released());
  EXPECT_EQ(0u, w->bitmap_bytes());
  EXPECT_FALSE(w->backing->IsOk());

  w->set_geometry(0, 0, 40, 25);
  EXPECT_EQ((std::vector<bool>{false}), w->resizes);
  EXPECT_EQ(0u, w->bitmap_bytes());
  w->Hide();  // again: nothing changes
  EXPECT_EQ(0u, w->bitmap_bytes());

  w->Show();
  EXPECT_FALSE(w->bitmaps_released());
  EXPECT_EQ(40, w->backing->GetWidth());
  EXPECT_EQ(25, w->backing->GetHeight());
  EXPECT_EQ(10, child->backing->GetWidth());
  EXPECT_EQ((std::vector<bool>{false, true}), w->resizes);
  EXPECT_EQ((std::vector<bool>{true}), child->resizes);
  EXPECT_GE(w->bitmap_bytes(), (size_t)(40 * 25 + 10 * 10) * 4);
  ASSERT_TRUE(run_events_until([&] { return w->renders > 0; }));
  w->Show();  // already shown: nothing is made again
  EXPECT_EQ((std::vector<bool>{false, true}), w->resizes);

  // Without release_when_hidden a hidden window keeps its bitmap.
  probe_window *kept = new probe_window(frame, wxSize(8, 8));
  kept->Hide();
  EXPECT_TRUE(kept->backing->IsOk());
}

TEST_F(EmbeddedWindow, PaintRendersIntoTheBackingBitmapAndShowsIt)
{
  // Sit in the bottom right corner of the display, on top.
  wxSize screen_size = wxGetDisplaySize();
  frame->SetSize(screen_size.x - 80, screen_size.y - 60, 60, 40);
  frame->Raise();
  probe_window *w = new probe_window(frame, wxSize(20, 10));
  w->set_geometry(0, 0, 20, 10);
  w->face = tesk_color(0, 200, 100);
  w->mark = true;  // a red 5 x 5 square at the top left
  ASSERT_TRUE(run_events_until([&] { return w->IsShownOnScreen(); }));
  w->redraw();
  w->Update();
  ASSERT_TRUE(run_events_until([&] { return w->renders > 0; }));
  EXPECT_EQ((draw_px{0, 200, 100, 255}), px_at(*w->backing, 19, 9));

  // What reached the screen, once the corners show the face and the mark.
  wxImage shot;
  run_events_until([&] {
    shot = grab_screen(w, 20, 10);
    return shot.GetRed(0, 0) == 255 && shot.GetGreen(19, 9) == 200;
  });
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 20; x++) {
      bool red = x <= 4 && y <= 4;
      EXPECT_EQ(red ? 255 : 0, shot.GetRed(x, y)) << x << "," << y;
      EXPECT_EQ(red ? 0 : 200, shot.GetGreen(x, y)) << x << "," << y;
      EXPECT_EQ(red ? 0 : 100, shot.GetBlue(x, y)) << x << "," << y;
    }

}

// The parent's paint is needed only where its panes do not cover what is
// exposed; other children (a label) may let it show through.
TEST_F(EmbeddedWindow, OnlyChildrenExposedCountsPanesAndOtherChildren)
{
  // The window's first paint on showing may come too: only a paint of exactly
  // the area asked for is taken.
  struct answers {
    wxRect asked;
    int paints = 0;
    bool any_child = false, panes_only = false;
  } got;
  wxWindow *area = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
  area->Bind(wxEVT_PAINT, [&](wxPaintEvent &) {
    wxPaintDC dc(area);
    if (area->GetUpdateRegion().GetBox() != got.asked)
      return;
    got.paints++;
    got.any_child = tesk_only_children_exposed(area, false);
    got.panes_only = tesk_only_children_exposed(area, true);
  });
  probe_window *pane = new probe_window(area, wxSize(100, 50));
  pane->set_geometry(10, 10, 100, 50);
  new wxWindow(area, wxID_ANY, wxPoint(150, 10), wxSize(100, 50));
  ASSERT_TRUE(run_events_until([&] { return pane->IsShownOnScreen(); }));
  auto expose = [&](const wxRect &rect) {
    got = answers();
    got.asked = rect;
    run_events_until([&] {
      if (got.paints)
        return true;
      area->RefreshRect(rect, false);
      area->Update();
      return got.paints > 0;
    });
  };
  const struct {
    const char *name;
    wxRect exposed;
    bool any_child, panes_only;
  } cases[] = {
      {"inside the pane", wxRect(20, 20, 30, 10), true, true},
      {"inside the other child", wxRect(160, 20, 30, 10), true, false},
      {"partly outside the pane", wxRect(100, 20, 30, 10), false, false},
      {"outside every child", wxRect(10, 100, 30, 10), false, false},
  };
  for (const auto &c : cases) {
    expose(c.exposed);
    ASSERT_GT(got.paints, 0) << c.name;
    EXPECT_EQ(got.any_child, c.any_child) << c.name;
    EXPECT_EQ(got.panes_only, c.panes_only) << c.name;
  }
  // A hidden pane covers nothing.
  pane->Hide();
  expose(wxRect(20, 20, 30, 10));
  ASSERT_GT(got.paints, 0);
  EXPECT_FALSE(got.panes_only);
}

TEST_F(EmbeddedWindow, AnimationListAddsOnce)
{
  probe_window *w = new probe_window(frame, wxSize(4, 4));
  w->on_animate = [](int) { return true; };
  w->add_to_animation_list();
  w->add_to_animation_list();
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ(1, w->calls);
  w->remove_from_animation_list();
  EXPECT_EQ(nullptr, w->next);
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ(1, w->calls);
  w->remove_from_animation_list();  // not in the list: nothing
}

TEST_F(EmbeddedWindow, UnlinkDuringTheWalkSkipsNothing)
{
  probe_window *a = new probe_window(frame, wxSize(4, 4));
  probe_window *b = new probe_window(frame, wxSize(4, 4));
  probe_window *c = new probe_window(frame, wxSize(4, 4));
  std::vector<char> order;
  a->on_animate = [&](int) { order.push_back('a'); return true; };
  b->on_animate = [&](int) { order.push_back('b'); return false; };
  c->on_animate = [&](int ms) { order.push_back('c'); EXPECT_EQ(20, ms); return true; };
  a->add_to_animation_list();
  b->add_to_animation_list();
  c->add_to_animation_list();  // the list is c, b, a
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ((std::vector<char>{'c', 'b', 'a'}), order);
  EXPECT_EQ(nullptr, b->next);
  order.clear();
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ((std::vector<char>{'c', 'a'}), order);
  a->remove_from_animation_list();
  c->remove_from_animation_list();
}

TEST_F(EmbeddedWindow, DestroyedWindowsLeaveTheList)
{
  probe_window *a = new probe_window(frame, wxSize(4, 4));
  probe_window *b = new probe_window(frame, wxSize(4, 4));
  probe_window *c = new probe_window(frame, wxSize(4, 4));
  probe_window *d = new probe_window(frame, wxSize(4, 4));
  std::vector<char> order;
  a->on_animate = [&](int) { order.push_back('a'); return true; };
  d->on_animate = [&](int) { order.push_back('d'); return true; };
  // c destroys the window after it in the walk (b), then itself.
  c->on_animate = [&](int) {
    order.push_back('c');
    delete b;
    delete c;
    return false;
  };
  b->on_animate = [&](int) { order.push_back('b'); return true; };
  a->add_to_animation_list();
  b->add_to_animation_list();
  c->add_to_animation_list();
  d->add_to_animation_list();  // d, c, b, a
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ((std::vector<char>{'d', 'c', 'a'}), order);
  // A window destroyed outside the walk.
  delete d;
  order.clear();
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ((std::vector<char>{'a'}), order);
  a->remove_from_animation_list();
}

TEST_F(EmbeddedWindow, BaseAnimationCallbackLogsAndLeaves)
{
  draw_log_recorder log;
  plain_window *w = new plain_window(frame);
  w->add_to_animation_list();
  tesk_embedded_window::animate_all(20);
  EXPECT_TRUE(log.has(1, "Error in tesk_embedded_window::animation_callback(), this handler should never be called.\n"));
  EXPECT_EQ(1u, log.count());
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ(1u, log.count());
}

TEST_F(EmbeddedWindow, BorderFlashRunsSixteenFramesOf200ms)
{
  probe_window *w = new probe_window(frame, wxSize(4, 4));
  w->start_flash();
  EXPECT_EQ(16, w->flash_shown);
  EXPECT_EQ(16, w->flash_remaining);
  EXPECT_EQ((std::vector<int>{16}), w->flash_redraws);
  std::vector<int> shown_at_change;
  int ticks = 0;
  for (; ticks < 400 && (w->calls == ticks); ticks++) {
    int before = w->flash_shown;
    tesk_embedded_window::animate_all(20);
    if (w->flash_shown != before) {
      EXPECT_EQ(0, (ticks + 1) % 10) << "frame change at tick " << ticks + 1;
      shown_at_change.push_back(w->flash_shown);
    }
  }
  // 160 ticks of 20 ms: counts 15 .. 0, then the window is out of the list.
  EXPECT_EQ(160, w->calls);
  std::vector<int> expect;
  for (int i = 15; i >= 0; i--)
    expect.push_back(i);
  EXPECT_EQ(expect, shown_at_change);
  EXPECT_EQ(17u, w->flash_redraws.size());
  EXPECT_EQ(nullptr, w->next);

  // A new flash on a flashing window resets the counters and keeps one entry.
  w->start_flash();
  tesk_embedded_window::animate_all(20);
  w->start_flash();
  EXPECT_EQ(16, w->flash_remaining);
  EXPECT_EQ(0, w->flash_elapsed);
  int calls = w->calls;
  tesk_embedded_window::animate_all(20);
  EXPECT_EQ(calls + 1, w->calls);
}

TEST_F(EmbeddedWindow, FlashWithLongTicks)
{
  probe_window *w = new probe_window(frame, wxSize(4, 4));
  w->start_flash();
  // A tick at least as long as the interval moves one frame and drops the rest.
  tesk_embedded_window::animate_all(1000);
  EXPECT_EQ(15, w->flash_shown);
  EXPECT_EQ(0, w->flash_elapsed);
  // A shorter one keeps the remainder.
  tesk_embedded_window::animate_all(150);
  tesk_embedded_window::animate_all(150);
  EXPECT_EQ(14, w->flash_shown);
  EXPECT_EQ(100, w->flash_elapsed);
  w->remove_from_animation_list();
}

TEST_F(EmbeddedWindow, ShowCenteredOverTheOwner)
{
  frame->SetSize(100, 100, 400, 300);
  wxFrame *dialog = new wxFrame(frame, wxID_ANY, "dialog", wxDefaultPosition, wxSize(200, 100));
  show_centered_over(frame, dialog);
  wxSize outer = frame->GetSize();
  wxPoint origin = frame->GetPosition();
  wxSize own = dialog->GetSize();
  EXPECT_EQ(wxPoint(origin.x + (outer.x - own.x) / 2, origin.y + (outer.y - own.y) / 2), dialog->GetPosition());
  EXPECT_TRUE(dialog->IsShown());
  // Larger than the owner: left of and above its origin.
  dialog->SetSize(700, 500);
  show_centered_over(frame, dialog);
  EXPECT_LT(dialog->GetPosition().x, frame->GetPosition().x);
  EXPECT_LT(dialog->GetPosition().y, frame->GetPosition().y);
  show_centered_over(nullptr, dialog);
  show_centered_over(frame, nullptr);
}

TEST_F(EmbeddedWindow, CenterWindowOnTheDisplay)
{
  draw_log_recorder log;
  wxFrame *other = new wxFrame(frame, wxID_ANY, "other", wxDefaultPosition, wxSize(120, 80));
  wx_center_window(other);
  ASSERT_EQ(1u, log.count());
  const std::string &line = log.lines()[0].line;
  int w = 0, h = 0;
  ASSERT_EQ(2, sscanf(line.c_str(), "wx_center_window(), got screen/display size of %d, %d.\n", &w, &h)) << line;
  EXPECT_EQ(2, log.lines()[0].threshold);
  wxSize size = other->GetSize();
  EXPECT_EQ(wxPoint((w - size.x) / 2, (h - size.y) / 2), other->GetPosition());
  wx_center_window(nullptr);
}

}  // namespace
