// Custom-drawn window base: backing bitmap, geometry, painting, the border flash,
// and two small window-placement utilities.
#include "embedded_window.h"

#include <wx/dcclient.h>
#include <wx/display.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bitmap_log.h"
#include "bitmap_wx.h"

namespace {

// Settings for GTK, made before main(), before GTK starts; a value the user set
// explicitly is kept.
// - Scroll-bar widths must be real for the pane layout: classic, non-overlay
//   scroll bars.
// - Every window is drawn in software: without OpenGL, GDK does not load the
//   graphics library to probe it at start-up (tens of megabytes and a slower
//   start for nothing the client draws).
struct toolkit_environment {
  toolkit_environment()
  {
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    setenv("GDK_GL", "disable", 0);
  }
} toolkit_environment_request;

bool redraws_on_hold = false;
std::vector<tesk_embedded_window *> held_redraws;  // windows with redraw_held set

void drop_held(tesk_embedded_window *window)
{
  held_redraws.erase(std::remove(held_redraws.begin(), held_redraws.end(), window), held_redraws.end());
}

}  // namespace

wxBEGIN_EVENT_TABLE(tesk_embedded_window, wxWindow)
  EVT_PAINT(tesk_embedded_window::OnPaint)
  EVT_SIZE(tesk_embedded_window::OnSize)
  EVT_ERASE_BACKGROUND(tesk_embedded_window::OnEraseBackground)
wxEND_EVENT_TABLE()

tesk_embedded_window::tesk_embedded_window(wxWindow *parent, wxWindowID id, const wxString &name,
                                           const wxPoint &pos, const wxSize &size, long style)
    : wxWindow(),
      backing(nullptr),
      next(nullptr),
      flash_shown(0),
      flash_remaining(0),
      flash_elapsed(0),
      flash_interval(200),
      partial_updates(0),
      release_when_hidden(0),
      paints(0),
      native(nullptr),
      native_dy(0),
      native_top(0),
      native_bottom(0),
      redraw_due(0),
      redraw_held(0),
      released(0)
{
  // Painted entirely by OnPaint; the background is never erased.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, style, name);
  backing = new tesk_bitmap(size.x > 1 ? size.x : 1, size.y > 1 ? size.y : 1);
}

tesk_embedded_window::~tesk_embedded_window()
{
  // A window must never stay linked in the animation list once it is gone.
  remove_from_animation_list();
  if (redraw_held)
    drop_held(this);
  tesk_native_surface_free(native);
  native = nullptr;
  delete backing;
  backing = nullptr;
}

bool tesk_embedded_window::animation_callback(int)
{
  TESK_DRAW_LOG(1, "Error in tesk_embedded_window::animation_callback(), this handler should never be called.\n");
  return false;
}

void tesk_embedded_window::replace_backing_if_resized(int width, int height, bool *replaced)
{
  wxSize current = GetSize();
  *replaced = false;
  if (released)
    return;
  if (current.x != width || current.y != height) {
    delete backing;
    backing = new tesk_bitmap(width, height);
    *replaced = true;
  }
}

// Both sizes at least 1; the backing bitmap follows a change of size.
void tesk_embedded_window::apply_size(int x, int y, int width, int height, int size_flags)
{
  if (width < 1)
    width = 1;
  if (height < 1)
    height = 1;
  bool replaced;
  replace_backing_if_resized(width, height, &replaced);
  SetSize(x, y, width, height, size_flags);
  on_resize(replaced);
}

void tesk_embedded_window::set_geometry(int x, int y, int width, int height)
{
  apply_size(x, y, width, height, wxSIZE_AUTO);
}

void tesk_embedded_window::set_size(int width, int height)
{
  apply_size(-1, -1, width, height, wxSIZE_USE_EXISTING);
}

void tesk_embedded_window::force_layout() { on_resize(true); }

void tesk_embedded_window::Refresh(bool erase_background, const wxRect *rect) { wxWindow::Refresh(erase_background, rect); }

bool tesk_embedded_window::Show(bool show)
{
  // Made again before the window can be painted, let go once it cannot.
  if (show && release_when_hidden)
    restore_bitmaps();
  bool changed = wxWindow::Show(show);
  if (!show && release_when_hidden)
    release_bitmaps();
  return changed;
}

void tesk_embedded_window::release_bitmaps()
{
  if (!released) {
    released = 1;
    backing->release();
    tesk_native_surface_free(native);
    native = nullptr;
    native_dy = native_top = native_bottom = 0;
  }
  for (wxWindow *child : GetChildren())
    if (tesk_embedded_window *e = dynamic_cast<tesk_embedded_window *>(child))
      e->release_bitmaps();
}

void tesk_embedded_window::restore_bitmaps()
{
  if (released) {
    released = 0;
    wxSize size = GetSize();
    delete backing;
    backing = new tesk_bitmap(size.x > 1 ? size.x : 1, size.y > 1 ? size.y : 1);
    on_resize(true);
    // Text or a flash that came while released asked for a paint that never
    // came; this one draws the new bitmap whole.
    redraw_due = 0;
    redraw();
  }
  for (wxWindow *child : GetChildren())
    if (tesk_embedded_window *e = dynamic_cast<tesk_embedded_window *>(child))
      e->restore_bitmaps();
}

size_t tesk_embedded_window::bitmap_bytes() const
{
  size_t bytes = backing && backing->IsOk() ? (size_t)backing->GetStride() * (size_t)backing->GetHeight() : 0;
  bytes += tesk_native_surface_bytes(native);
  for (wxWindow *child : GetChildren())
    if (const tesk_embedded_window *e = dynamic_cast<const tesk_embedded_window *>(child))
      bytes += e->bitmap_bytes();
  return bytes;
}

void tesk_embedded_window::redraw()
{
  // The next paint covers everything invalidated before it starts, and a
  // window that is not on screen yet is painted whole when it gets there.
  if (redraw_due)
    return;
  if (redraws_on_hold) {
    if (!redraw_held) {
      redraw_held = 1;
      held_redraws.push_back(this);
    }
    return;
  }
  redraw_due = 1;
  Refresh(false);
}

void tesk_embedded_window::hold_redraws(bool hold) { redraws_on_hold = hold; }

void tesk_embedded_window::release_redraws()
{
  std::vector<tesk_embedded_window *> windows;
  windows.swap(held_redraws);
  for (tesk_embedded_window *w : windows)
    w->redraw_held = 0;
  for (tesk_embedded_window *w : windows)
    w->redraw();
}

bool tesk_embedded_window::redraws_waiting() { return !held_redraws.empty(); }

void tesk_embedded_window::note_scrolled(int dy)
{
  if (native_top < native_bottom) {
    native_top -= dy;
    native_bottom -= dy;
  }
  native_dy += dy;
}

void tesk_embedded_window::note_changed_rows(int top, int bottom)
{
  tesk_add_row_band(&native_top, &native_bottom, top, bottom);
}

bool tesk_only_children_exposed(wxWindow *window, bool panes_only)
{
  wxRegion exposed = window->GetUpdateRegion();
  if (exposed.IsEmpty())
    return false;
  for (wxWindow *child : window->GetChildren())
    if (child->IsShown() && (!panes_only || dynamic_cast<tesk_embedded_window *>(child)))
      exposed.Subtract(child->GetRect());
  return exposed.IsEmpty();
}

// Renders, brings the screen-side copy up to date for what changed and draws
// it; the whole bitmap goes through the image route only when there is no
// such copy.
void tesk_embedded_window::OnPaint(wxPaintEvent &)
{
  redraw_due = 0;
  // This paint shows what a held redraw was waiting for.
  if (redraw_held) {
    redraw_held = 0;
    drop_held(this);
  }
  // Nothing to draw costs no drawing context (its set-up asks the theme for
  // the window's font each time).
  if (!IsShown() || tesk_only_children_exposed(this, false))
    return;
  // Shown by a way that passed Show by: the bitmaps are made here.
  if (released)
    restore_bitmaps();
  wxPaintDC dc(this);
  paints++;
  render(backing);
  if (!partial_updates) {
    native_dy = 0;
    native_top = 0;
    native_bottom = backing->GetHeight();
  }
  if (!tesk_native_surface_paint(dc, &native, *backing, native_dy, native_top, native_bottom))
    tesk_bitmap_draw_to_dc(dc, *backing, 0, 0);
  native_dy = native_top = native_bottom = 0;
}

void tesk_embedded_window::OnSize(wxSizeEvent &) {}

void tesk_embedded_window::OnEraseBackground(wxEraseEvent &) {}

void tesk_embedded_window::start_flash()
{
  flash_shown = 0;
  flash_remaining = 16;
  flash_elapsed = 0;
  flash_interval = 200;
  add_to_animation_list();
  if (flash_remaining != flash_shown) {
    flash_shown = flash_remaining;
    flash_redraw();
  }
}

bool tesk_embedded_window::advance_flash(int elapsed_ms)
{
  flash_elapsed += elapsed_ms;
  if (flash_elapsed >= flash_interval) {
    flash_elapsed = elapsed_ms < flash_interval ? flash_elapsed - flash_interval : 0;
    if (flash_remaining > 0)
      flash_remaining--;
  }
  if (flash_remaining == flash_shown)
    return flash_remaining > 0;
  flash_shown = flash_remaining;
  flash_redraw();
  return flash_remaining > 0;
}

void tesk_embedded_window::flash_redraw() { redraw(); }

void wx_center_window(wxWindow *window)
{
  if (!window)
    return;
  int index = wxDisplay::GetFromWindow(window);
  wxDisplay display(index == wxNOT_FOUND ? 0u : (unsigned)index);
  wxRect area = display.GetClientArea();
  int width = area.width, height = area.height;
  if (width <= 0) {
    TESK_DRAW_LOG(1, "Error in wx_center_window(), got bogus screen/display xsize of %d.  Setting to 640.\n", width);
    width = 640;
  }
  if (height <= 0) {
    TESK_DRAW_LOG(1, "Error in wx_center_window(), got bogus screen/display ysize of %d.  Setting to 480.\n", height);
    height = 480;
  }
  TESK_DRAW_LOG(2, "wx_center_window(), got screen/display size of %d, %d.\n", width, height);
  wxSize size = window->GetSize();
  wxPoint where((width - size.x) / 2, (height - size.y) / 2);
  if (!window->IsTopLevel() && window->GetParent())
    where = window->GetParent()->ScreenToClient(where);
  window->Move(where);
}

void show_centered_over(wxWindow *owner, wxWindow *dialog)
{
  if (!owner || !dialog)
    return;
  wxSize outer = owner->GetSize();
  wxPoint origin = owner->GetPosition();
  wxSize own = dialog->GetSize();
  dialog->Move(origin.x + (outer.x - own.x) / 2, origin.y + (outer.y - own.y) / 2);
  if (dialog->IsShown())
    dialog->Hide();
  dialog->Show();
}
