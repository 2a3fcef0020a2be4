// The text control window: sizing, painting from the text store, and the
// mouse events it passes to its owner display.
#include "textctrl.h"

#include "ansi_display.h"
#include "bitmap_font.h"

wxBEGIN_EVENT_TABLE(tesk_textctrl, tesk_embedded_window)
  EVT_SET_FOCUS(tesk_textctrl::OnSetFocus)
  EVT_MOUSE_EVENTS(tesk_textctrl::OnMouse)
  EVT_MOUSE_CAPTURE_LOST(tesk_textctrl::mouse_event_handler)
wxEND_EVENT_TABLE()

tesk_textctrl::tesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name, const wxPoint &pos,
                             const wxSize &size, long style)
  : tesk_embedded_window(parent, id, name, pos, size, style), tesk_textctrl_store(), owner(nullptr)
{
  partial_updates = 1;
  set_colors(tesk_color::white, tesk_color::black);
  set_font(main_text_font);
  reset_row_table();
}

tesk_textctrl::~tesk_textctrl() {}

void tesk_textctrl::store_redraw() { redraw(); }

void tesk_textctrl::on_resize(bool)
{
  wxSize size = GetClientSize();
  resize(size.x, size.y);
  redraw();
}

void tesk_textctrl::render(tesk_bitmap *target)
{
  repaint_internal(target);
  if (target != backing)
    return;
  int dy = 0, top = 0, bottom = 0;
  take_paint_changes(&dy, &top, &bottom);
  note_scrolled(dy);
  note_changed_rows(top, bottom);
}

// Drag autoscroll and colour flashes join the animation list with the
// selection handling; until then nothing keeps the control in it.
bool tesk_textctrl::animation_callback(int) { return false; }

void tesk_textctrl::OnSetFocus(wxFocusEvent &event)
{
  if (!owner || !owner->return_focus(this))
    event.Skip();
}

// Wheel turns scroll the owner (locking it); the right button makes it follow
// new text again. Selection, URL clicks and pasting are not handled here.
void tesk_textctrl::OnMouse(wxMouseEvent &event)
{
  autoscroll_speed = 0;
  if (!owner)
    return;
  if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
    owner->mouse_wheel(event.GetWheelRotation());
    return;
  }
  if (event.RightIsDown())
    owner->unlock_scroll();
}

void tesk_textctrl::mouse_event_handler(wxMouseCaptureLostEvent &) { mouse_captured = 0; }
