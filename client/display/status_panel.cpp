// Status panel base: flash, border, focus hand-off and tooltips.
#include "status_panel.h"

#include <wx/tooltip.h>

#include "status_bar_core.h"

wxBEGIN_EVENT_TABLE(tesk_status_panel, tesk_embedded_window)
  EVT_SET_FOCUS(tesk_status_panel::OnSetFocus)
wxEND_EVENT_TABLE()

tesk_status_panel::tesk_status_panel(wxWindow *parent, wxWindowID id, const wxString &name, tesk_status_host *host)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      mode(0), edge_flags(0), host(host)
{
}

// The flash's progress is kept by advance_flash, which also decides whether the animation
// continues.
bool tesk_status_panel::animation_callback(int elapsed_ms) { return advance_flash(elapsed_ms); }

void tesk_status_panel::flash() { start_flash(); }

void tesk_status_panel::draw_border(tesk_bitmap *target, int width, int height)
{
  tesk_status_panel_border(target, width, height, edge_flags, flash_remaining);
}

void tesk_status_panel::OnSetFocus(wxFocusEvent &event)
{
  // When the host moves focus to the input line the event is consumed; otherwise default focus
  // handling runs.
  if (!host || !host->transfer_focus(this))
    event.Skip();
}

void tesk_status_panel::show_tooltip(const char *text)
{
  if (!text) {
    // A null text removes a tooltip only if one is set.
    if (GetToolTip())
      UnsetToolTip();
    return;
  }
  wxString tip(text, wxConvISO8859_1);
  // Setting the tooltip only when its text changes avoids resetting it on every mouse move.
  if (!GetToolTip() || GetToolTipText() != tip)
    SetToolTip(tip);
}
