// Base of every window the client draws itself. It owns an off-screen bitmap of
// its own size; painting asks the subclass to render into it and copies it to the
// screen in one piece. Owners place and size it explicitly (set_geometry), and
// time-driven effects (the border flash and others) run from the animation list.
// A window that is not on screen may let its bitmaps go (release_bitmaps) and
// make them again when it is shown.
#pragma once

#include <wx/window.h>

#include <cstddef>

#include "bitmap.h"

class tesk_embedded_window : public wxWindow {
 public:
  tesk_embedded_window(wxWindow *parent, wxWindowID id, const wxString &name, const wxPoint &pos,
                       const wxSize &size, long style);
  ~tesk_embedded_window() override;

  // The subclass lays out its contents; size_changed when the bitmap was replaced.
  virtual void on_resize(bool size_changed) = 0;
  // The subclass draws its whole face into target.
  virtual void render(tesk_bitmap *target) = 0;
  // One animation step; true keeps the window in the animation list.
  virtual bool animation_callback(int elapsed_ms);
  virtual void set_geometry(int x, int y, int width, int height);
  virtual void set_size(int width, int height);
  // on_resize(true).
  virtual void force_layout();

  void Refresh(bool erase_background = true, const wxRect *rect = nullptr) override;
  // With release_when_hidden set, hiding releases the bitmaps and showing
  // makes them again.
  bool Show(bool show = true) override;

  // Frees the backing bitmap and its screen-side copy, and those of the child
  // windows drawn the same way. Until restore_bitmaps, a change of size makes
  // no bitmap (on_resize(false) still lays the window out).
  void release_bitmaps();
  // Makes the bitmaps again at the window's size, lays the window out as for
  // a new bitmap (on_resize(true)) and asks for a repaint; then the same for
  // the child windows. Nothing for a window whose bitmaps are held.
  void restore_bitmaps();
  bool bitmaps_released() const { return released != 0; }
  // Bytes of pixels held by the backing bitmap and the screen-side copy of
  // this window and of its child windows drawn the same way.
  size_t bitmap_bytes() const;

  // Repaints the whole window without erasing the background. While a
  // repaint of the whole window is already due, asking again costs nothing:
  // text arriving packet by packet makes one invalidation per paint.
  void redraw();
  // While held, whole-window redraws are only noted; release_redraws asks
  // for them all at once. The main window holds them during network passes
  // between its ticks, so that text arriving any number of times between two
  // ticks makes at most one invalidation per tick.
  static void hold_redraws(bool hold);
  static void release_redraws();
  static bool redraws_waiting();

  void add_to_animation_list();
  void remove_from_animation_list();
  // Advances every window in the animation list by elapsed_ms; the main window
  // calls it once per 20 ms tick.
  static void animate_all(int elapsed_ms);
  // True while a window of the animation list has an effect running, so that
  // the next steps are due on the coming ticks.
  static bool animations_running();
  // A window in the animation list is running an effect; a window that stays
  // in the list while it waits says so here.
  virtual bool animating() const { return true; }

  // Starts the 16-frame border flash.
  void start_flash();
  // The flash frame rule every flashing class runs from its animation_callback:
  // gathers elapsed_ms, moves on at most one frame, redraws when the shown count
  // changes; returns true while frames remain. Classes that show more than the
  // window's own face override flash_redraw.
  bool advance_flash(int elapsed_ms);
  virtual void flash_redraw();

  // A window whose render reports what it changed (note_scrolled,
  // note_changed_rows) sets partial_updates; the others are copied whole to
  // the screen copy at every paint.
  void note_scrolled(int dy);
  void note_changed_rows(int top, int bottom);

  void OnPaint(wxPaintEvent &event);
  void OnSize(wxSizeEvent &event);
  void OnEraseBackground(wxEraseEvent &event);

  tesk_bitmap *backing;          // never null after construction
  tesk_embedded_window *next;    // animation list link
  int flash_shown;               // flash count last drawn
  int flash_remaining;           // frames of the current flash still to go
  int flash_elapsed;             // milliseconds gathered towards the next frame
  int flash_interval;            // milliseconds per frame
  int partial_updates;           // render reports its changes
  int release_when_hidden;       // Show(false) releases the bitmaps
  unsigned long paints;          // paints that rendered the window (the work done, for tests)

 private:
  struct tesk_native_surface *native;  // screen-side copy of the backing bitmap
  int native_dy, native_top, native_bottom;  // changes not yet in it
  int redraw_due;   // the whole window was invalidated and not painted since
  int redraw_held;  // a redraw waits for release_redraws
  int released;     // the bitmaps were let go: backing has no pixels

  void replace_backing_if_resized(int width, int height, bool *replaced);
  void apply_size(int x, int y, int width, int height, int size_flags);

  wxDECLARE_EVENT_TABLE();
};

// Moves window to the centre of the client area of the display that holds it.
void wx_center_window(wxWindow *window);
// Moves dialog to the centre of owner (by outer sizes, keeping its own size), then
// shows it (hiding it first when it is shown). The main window's show_centered.
void show_centered_over(wxWindow *owner, wxWindow *dialog);

// True when the toolkit asks window to paint nothing but the area of its shown
// child windows, which paint themselves over it. With panes_only, only the
// client's own panes count (they paint all of their area); other children,
// such as labels, may let the parent show through.
bool tesk_only_children_exposed(wxWindow *window, bool panes_only);
