// tesk_textctrl: the scrolling text view inside every ANSI display. The text
// store (textctrl_store.h) keeps, lays out and paints the text; this puts it
// in a custom-drawn window and hands wheel and right-button events to the
// owner display.
#pragma once

#include "embedded_window.h"
#include "textctrl_store.h"

class tesk_ansi_display;

class tesk_textctrl : public tesk_embedded_window, public tesk_textctrl_store {
 public:
  tesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name, const wxPoint &pos, const wxSize &size,
                long style);
  ~tesk_textctrl() override;

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  bool animation_callback(int elapsed_ms) override;
  void store_redraw() override;

  void OnSetFocus(wxFocusEvent &event);
  void OnMouse(wxMouseEvent &event);
  void mouse_event_handler(wxMouseCaptureLostEvent &event);

  tesk_ansi_display *owner;

 private:
  wxDECLARE_EVENT_TABLE();
};
