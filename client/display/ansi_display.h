// tesk_ansi_display: the scrolling, coloured game-text display. The logic
// (parser, colours, render list, scrolling) is tesk_ansi_display_state; this
// window adds the embedded text control, the scroll bar, the frame and the
// flash.
#pragma once

#include <wx/scrolbar.h>

#include "ansi_display_state.h"
#include "embedded_window.h"

class tesk_textctrl;
class tesk_bitmap_font;

// Hands the keyboard focus back to the input line after a click in window;
// 1 when it did. Set by the main window; while null the focus stays.
extern int (*tesk_display_focus_hook)(wxWindow *window);
// Tells the status bar's scroll-lock icon that a display locked or unlocked.
extern void (*tesk_scroll_lock_icon_hook)(tesk_ansi_display_state *display, int locked);

// The display's vertical scroll bar; it gives the focus back to the input line.
class tesk_scrollbar : public wxScrollBar {
 public:
  tesk_scrollbar(wxWindow *parent, wxWindowID id, const wxString &name);
  ~tesk_scrollbar() override;
  void OnSetFocus(wxFocusEvent &event);

 private:
  wxDECLARE_EVENT_TABLE();
};

class tesk_ansi_display : public tesk_embedded_window, public tesk_ansi_display_state {
 public:
  tesk_ansi_display(wxWindow *parent, wxWindowID id, const wxString &name);
  ~tesk_ansi_display() override;

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  bool animation_callback(int elapsed_ms) override;
  void flash_redraw() override;

  void redraw_all() override;
  void refresh_scrollbar() override;
  void scroll_lock_changed() override;

  void set_font(tesk_bitmap_font *font);
  void set_textctrl_font(tesk_bitmap_font *font);
  void show_scrollbar(int show);
  int scrollbar_width();
  void refresh();
  void flash();

  void OnMouseWheel(wxMouseEvent &event);
  void OnSetFocus(wxFocusEvent &event);
  void OnScroll(wxScrollEvent &event);

  tesk_textctrl *text_window;
  tesk_scrollbar *scrollbar;

 private:
  wxDECLARE_EVENT_TABLE();
};
