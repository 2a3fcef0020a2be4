// Group display window: update, fit, paint, tooltips, focus (see group_display.h).
#include "group_display.h"

#include <wx/event.h>

#include "bitmap_font.h"
#include "color_theme.h"

tesk_group_display::tesk_group_display(wxWindow *parent, wxWindowID id, const wxString &name, tesk_group_host *owner)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      placement(TESK_GROUP_UNPLACED),
      host(owner)
{
  Bind(wxEVT_SET_FOCUS, &tesk_group_display::OnFocus, this);
  for (const auto &t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                        wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
    Bind(t, &tesk_group_display::OnMouse, this);
  clear();
  measure_font();
}

void tesk_group_display::on_resize(bool) {}

void tesk_group_display::render(tesk_bitmap *target)
{
  wxSize size = GetClientSize();
  // A grey frame is used until a button theme exists.
  tesk_color frame = current_button_theme ? current_button_theme->colors[TESK_THEME_PANEL_FRAME] : tesk_color::grey;
  // Without a host the display draws as mode 0 with bars not inverted.
  rows.render(target, size.x, size.y, placement, host ? host->group_mode() : 0, host ? host->inverted_bars() : 0,
              frame);
}

void tesk_group_display::clear()
{
  Hide();
  rows.clear();
}

int tesk_group_display::update(const char *text)
{
  // rows.update has already emptied the list here, so a payload whose first line fails leaves no
  // members and a hidden window.
  if (!rows.update(text)) {
    Hide();
    return 0;
  }
  // The window is refitted before it is shown so that it never appears at its old height.
  int changed = resize_to_fit();
  show_by_mode();
  redraw();
  return changed;
}

void tesk_group_display::show_by_mode() { Show(host && host->group_mode() != 0 && rows.count() > 0); }

int tesk_group_display::resize_to_fit()
{
  wxSize size = GetClientSize();
  wxPoint at = GetPosition();
  int needed = get_height();
  // In layout 2 the window grows upward: the top moves by the old height minus the new, e.g. from
  // 50 to 71 pixels the top moves up 21 and the bottom stays where it was.
  if (host && host->current_layout() == 2)
    at.y += size.y - needed;
  if (needed == size.y)
    return 0;
  set_geometry(at.x, at.y, size.x, needed);
  return 1;
}

void tesk_group_display::measure_font()
{
  if (large_button_font) {
    int w = 0, h = 0;
    // Only the height of this sample is used; rows.set_font_height turns it into the two row
    // heights.
    large_button_font->get_text_extent("Abcdefg", &w, &h);
    rows.set_font_height(h);
  }
  resize_to_fit();
  redraw();
}

void tesk_group_display::OnMouse(wxMouseEvent &event)
{
  // The old tip is removed on every mouse event, so the pointer outside any row shows none.
  UnsetToolTip();
  const tesk_group_member *m = rows.member_at(event.GetY());
  if (m) {
    tesk_fixed_string tip("Status for group member '");
    tip.append(m->name.text());
    tip.append("'.");
    SetToolTip(wxString(tip.text(), wxConvISO8859_1));
  }
  // Skipped so that the window's other mouse handling still gets the event.
  event.Skip();
}

void tesk_group_display::OnFocus(wxFocusEvent &event)
{
  // When the host moves the focus away the event counts as handled; otherwise it goes on to the
  // default handling.
  if (!host || !host->give_focus_back(this))
    event.Skip();
}
