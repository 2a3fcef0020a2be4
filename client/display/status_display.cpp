// The vital bars panel: the window around the plain drawing in vital_bars.cpp.
// The health graph of modes 1 and 2 is not drawn: the panel stays black there.
#include "status_display.h"

#include "bitmap_font.h"

wxBEGIN_EVENT_TABLE(tesk_status_display, tesk_status_panel)
  EVT_MOUSE_EVENTS(tesk_status_display::OnMouse)
wxEND_EVENT_TABLE()

tesk_status_display::tesk_status_display(wxWindow *parent, wxWindowID id, const wxString &name,
                                         tesk_status_host *host)
    : tesk_status_panel(parent, id, name, host), layout()
{
  reset();
}

void tesk_status_display::set_mode(int new_mode) { mode = new_mode; }

void tesk_status_display::reset()
{
  values.reset();
  Hide();
}

void tesk_status_display::refresh() { redraw(); }

void tesk_status_display::sort_exp_segments() { values.sort_exp_segments(); }

void tesk_status_display::on_resize(bool)
{
  if (mode != 0)
    return;
  wxSize size = GetClientSize();
  tesk_vital_lay_out(&layout, values, size.GetWidth(), size.GetHeight(), large_button_font);
}

void tesk_status_display::render(tesk_bitmap *target)
{
  if (!target)
    return;
  tesk_vital_bars_render(target, target->GetWidth(), target->GetHeight(), values, layout, large_button_font, mode,
                         edge_flags, flash_remaining);
}

void tesk_status_display::OnMouse(wxMouseEvent &event)
{
  show_tooltip(tesk_vital_tooltip(layout, values, event.GetX(), event.GetY()));
  event.Skip();
}
