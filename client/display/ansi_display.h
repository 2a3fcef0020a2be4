// tesk_ansi_display: the scrolling, coloured game-text display. The logic
// (parser, colours, render list, scrolling) is tesk_ansi_display_state; this
// window adds the embedded text control, the scroll bar, the frame and the
// flash.
#pragma once

#include <wx/scrolbar.h>

#include <string>

#include "ansi_display_state.h"
#include "embedded_window.h"

class tesk_textctrl;
class tesk_bitmap_font;

class tesk_ansi_display;

// What a text display asks of the window that holds it. The window installs
// it when it creates the display (tesk_ansi_display::host).
class tesk_display_host {
 public:
  virtual ~tesk_display_host() {}
  // Hands the keyboard focus back to the input line after a click in
  // window; 1 when it did, else the focus stays where it went.
  virtual int return_focus(wxWindow *window) = 0;
  // The display locked (1) or unlocked (0) its scrolling: the status bar's
  // scroll-lock icon follows.
  virtual void scroll_lock_changed(tesk_ansi_display *display, int locked) = 0;
  // A click on a web address opens it when the player allows it.
  virtual int url_hotlinking() = 0;
  virtual void open_url(const char *url) = 0;
  // The middle button pastes into the input line.
  virtual void paste_clipboard() = 0;
  // A selection goes to the X primary selection.
  virtual void copy_to_primary(const std::string &text) = 0;
};

// The display's vertical scroll bar; it gives the focus back to the input line.
class tesk_scrollbar : public wxScrollBar {
 public:
  tesk_scrollbar(tesk_ansi_display *owner, wxWindowID id, const wxString &name);
  ~tesk_scrollbar() override;
  void OnSetFocus(wxFocusEvent &event);
  tesk_ansi_display *owner;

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

  // A font that lays the text out again ends a hold.
  void set_font(tesk_bitmap_font *font);
  // Only the text control takes the font, for a display just made and not
  // yet given text (the main display, a popup's): no view is held there,
  // so none is left on text laid out again. A display that has text takes
  // a font through set_font.
  void set_textctrl_font(tesk_bitmap_font *font);
  void show_scrollbar(int show);
  int scrollbar_width();
  void refresh();
  // Refreshes the scroll bar once the current event is done, however many
  // times it is asked before.
  void refresh_scrollbar_later();
  void flash();

  void OnMouseWheel(wxMouseEvent &event);
  void OnSetFocus(wxFocusEvent &event);
  void OnScroll(wxScrollEvent &event);

  // Hands the focus to the input line (focus events of the display, its
  // text control and its scroll bar); 0 when there is no host.
  int return_focus(wxWindow *window);

  tesk_textctrl *text_window;
  tesk_scrollbar *scrollbar;
  tesk_display_host *host;  // installed by the window that creates the display
  // A scroll-bar update waits for the end of the current event.
  int scrollbar_refresh_queued;

 private:
  int laying_out;  // on_resize is running: the scroll bar is not set now

  // Places the text control and the scroll bar. It ends a hold when the
  // text control changes size, and only then: a layout that leaves it at
  // its size, the display shown again or not, keeps the view held.
  void lay_out();

  wxDECLARE_EVENT_TABLE();
};
