// tesk_textctrl: the scrolling text view inside every ANSI display. It holds
// the text store (textctrl_store.h), which keeps, lays out and paints the
// text, in a custom-drawn window and hands wheel and right-button events to
// the owner display.
#pragma once

#include "embedded_window.h"
#include "textctrl_selection.h"
#include "textctrl_store.h"

class tesk_ansi_display;

class tesk_textctrl : public tesk_embedded_window, public tesk_textctrl_window {
 public:
  tesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name, const wxPoint &pos, const wxSize &size,
                long style);
  ~tesk_textctrl() override;

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  bool animation_callback(int elapsed_ms) override;
  void store_redraw() override;
  void store_lines_dropped() override;

  void OnSetFocus(wxFocusEvent &event);
  void OnMouse(wxMouseEvent &event);
  void mouse_event_handler(wxMouseCaptureLostEvent &event);

  int has_selection() const { return store.selection().active; }
  void clear_selection();
  void copy_selection_to_clipboard();
  int url_clicked_on(int line, int offset);
  void translate_xy_to_line_and_offset(int x, int y, int *line, int *offset);
  int get_char_from_line_and_offset(int line, int offset);
  void parse_colorflash(const char *text);
  void update_selection();
  // The mouse rule of the control for one event, with the window's height.
  void mouse(const wxMouseEvent &event);

  tesk_textctrl_store store;  // the text shown
  tesk_ansi_display *owner;
  tesk_color_flashes flashes;
  int autoscroll_speed;  // lines a tick while a drag is above (negative) or below the window
  int url_click_latch;   // a click opened an address: the rest of that click is ignored
  int mouse_captured;
  // 1 from a right press during a drag (the view jumped to the end) until
  // the pointer moves: the release keeps the drag's end where it was.
  int drag_end_held;

 private:
  void start_autoscroll();

 private:
  wxDECLARE_EVENT_TABLE();
};
