// tesk_status_panel: the common base of the status bar and the vital bars
// panel. It keeps the panel's mode and border edges, runs the border flash and
// hands the keyboard focus on to the input line. What the panels need from the
// main window comes through tesk_status_host.
#pragma once

#include "embedded_window.h"

class tesk_bitmap;

// All the status panels may ask of the main window.
struct tesk_status_host {
  virtual ~tesk_status_host() {}
  // Gives the keyboard focus to the input line; 1 when it moved.
  virtual int transfer_focus(wxWindow *from) = 0;
  // The main display follows the newest text (not scroll-locked).
  virtual int main_display_live() = 0;
  // A click on the scroll-lock icon: the main display follows the newest text again.
  virtual void unlock_main_display_on_click() = 0;
  // The sky_bar option.
  virtual int sky_bar_option() = 0;
  // The pictures of status icon i (0 .. 4) and of the scroll lock; null when missing.
  virtual const tesk_bitmap *status_icon(int icon) = 0;
  virtual const tesk_bitmap *scroll_lock_icon() = 0;
  // The group display's look, which the vital bars' health graph shares:
  // group_status_display and group_status_inverted_bars.
  virtual int group_mode() = 0;
  virtual int inverted_bars() = 0;
};

class tesk_status_panel : public tesk_embedded_window {
 public:
  tesk_status_panel(wxWindow *parent, wxWindowID id, const wxString &name, tesk_status_host *host);

  bool animation_callback(int elapsed_ms) override;
  // The 16 x 200 ms border flash.
  void flash();
  // The edges in edge_flags; while flashing the top edge too, white and black by turns.
  void draw_border(tesk_bitmap *target, int width, int height);
  void OnSetFocus(wxFocusEvent &event);

  int mode;        // 0; the vital bars draw their health graph in modes 1 and 2
  int edge_flags;  // draw_edges flags of the border
  tesk_status_host *host;  // not owned; set by the main window when it creates the panel

 protected:
  // Sets the tooltip when it differs from the one shown; null removes it.
  void show_tooltip(const char *text);

 private:
  wxDECLARE_EVENT_TABLE();
};
