// The vital bars panel: the window around the plain drawing in vital_bars.cpp.
#include "status_display.h"

#include "bitmap_font.h"
#include "color_theme.h"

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
  // Layout is computed only in mode 0; in modes 1 and 2 the previous layout is kept.
  if (mode != 0)
    return;
  wxSize size = GetClientSize();
  tesk_vital_lay_out(&layout, values, size.GetWidth(), size.GetHeight(), large_button_font);
}

void tesk_status_display::render(tesk_bitmap *target)
{
  if (!target)
    return;
  const int w = target->GetWidth(), h = target->GetHeight();
  tesk_vital_bars_render(target, w, h, values, layout, large_button_font, mode, edge_flags, flash_remaining);
  // The health graph is drawn over the bars and needs the host for the group display's mode and
  // bar inversion.
  if ((mode == 1 || mode == 2) && host) {
    // Without a current theme the graph frame falls back to grey.
    tesk_color frame = current_button_theme ? current_button_theme->colors[TESK_THEME_PANEL_FRAME] : tesk_color::grey;
    tesk_vital_health_graph(target, w, h, values, mode, host->group_mode(), host->inverted_bars(), frame);
  }
}

void tesk_status_display::OnMouse(wxMouseEvent &event)
{
  // The event is skipped after the tooltip is set, so other handlers still see the mouse event.
  show_tooltip(tesk_vital_tooltip(layout, values, event.GetX(), event.GetY()));
  event.Skip();
}
