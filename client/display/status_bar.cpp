// The status bar and its sky picture: the windows around the plain drawing.
#include "status_bar.h"

#include "bitmap_font.h"
#include "bitmap_log.h"

// ---- sky display ----

tesk_sky_display::tesk_sky_display(wxWindow *parent, wxWindowID id, const wxString &name)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
  // Starts with every sky value zero until the first "skystate" arrives.
  state = tesk_sky_state{0, 0, 0, 0, 0};
  // The stars are made once here; later updates and resizes only redraw them.
  tesk_sky_make_stars(&stars, nullptr);
  SetToolTip("The current view of the sky is displayed here.");
}

void tesk_sky_display::update(int outdoors, int sky_visible, int overcast, int terrain, int minute)
{
  state = tesk_sky_state{outdoors, sky_visible, overcast, terrain, minute};
  // The tooltip text is taken as ISO-8859-1 to build the wxString.
  SetToolTip(wxString(tesk_sky_tooltip(state), wxConvISO8859_1));
  redraw();
}

void tesk_sky_display::on_resize(bool) { redraw(); }

void tesk_sky_display::render(tesk_bitmap *target)
{
  if (target)
    tesk_sky_render(target, target->GetWidth(), target->GetHeight(), state, stars);
}

bool tesk_sky_display::animation_callback(int)
{
  redraw();
  return true;
}

// ---- status bar ----

wxBEGIN_EVENT_TABLE(tesk_status_bar, tesk_status_panel)
  EVT_MOUSE_EVENTS(tesk_status_bar::OnMouse)
wxEND_EVENT_TABLE()

tesk_status_bar::tesk_status_bar(wxWindow *parent, wxWindowID id, const wxString &name, tesk_status_host *host)
    : tesk_status_panel(parent, id, name, host), time_color(0, 0, 0), sky(nullptr)
{
  // A placeholder layout for a 20 by 20 strip with no widths, used until the first on_resize
  // measures the real window.
  layout = tesk_status_bar_lay_out(20, 20, 0, 0, 0, 0);
  sky = new tesk_sky_display(this, id, name);
  edge_flags = 15;
  ping.clear();
  // reset runs last, so the bar starts hidden with empty ping, time and icons.
  reset();
}

// With no host the display counts as live, so the scroll-lock icon is neither drawn nor clickable.
int tesk_status_bar::live() { return host ? host->main_display_live() : 1; }

void tesk_status_bar::reset()
{
  ping.clear();
  time_text.clear();
  time_color = tesk_color(191, 191, 191);
  for (int &f : icon_flags)
    f = 0;
  Hide();
  if (sky)
    sky->Show(host ? host->sky_bar_option() != 0 : true);
}

void tesk_status_bar::relayout()
{
  force_layout();
  redraw();
}

void tesk_status_bar::add_ping_sample(int milliseconds) { ping.add(milliseconds); }

void tesk_status_bar::update_sky_display(const char *payload)
{
  tesk_skystate parsed;
  // A bad terrain or minute returns before time_text or the sky is touched, so the previous time
  // and sky stay shown.
  switch (tesk_skystate_parse(payload, &parsed)) {
  case TESK_SKYSTATE_BAD_TERRAIN:
    TESK_DRAW_LOG(2, "tesk_status_bar::update_sky_display() - bad value for terrain field.\n");
    return;
  case TESK_SKYSTATE_BAD_MINUTE:
    TESK_DRAW_LOG(2, "tesk_status_bar::update_sky_display() - bad value for current_minute.\n");
    return;
  default:
    break;
  }
  time_text.assign(parsed.time_text);
  const tesk_sky_state &s = parsed.sky;
  if (sky)
    sky->update(s.outdoors, s.sky_visible, s.overcast, s.terrain, s.minute);
  // The time colour set by reset is replaced here once the first good "skystate" arrives.
  time_color = tesk_color(192, 192, 192);
  redraw();
}

void tesk_status_bar::set_icons(const char *payload)
{
  tesk_status_icons_parse(payload, icon_flags);
  redraw();
}

void tesk_status_bar::on_resize(bool)
{
  wxSize size = GetClientSize();
  const tesk_bitmap *lock = host ? host->scroll_lock_icon() : nullptr;
  // The layout depends on the lock picture's width and the font's text widths, so it is recomputed
  // from the current window size on every resize.
  layout = tesk_status_bar_lay_out(size.GetWidth(), size.GetHeight(), lock, large_button_font);
  if (sky)
    sky->set_geometry(layout.sky_x, layout.sky_y, layout.sky_width, layout.sky_height);
  redraw();
}

void tesk_status_bar::render(tesk_bitmap *target)
{
  // The icon pictures are fetched from the host on each render; without a host every entry is null
  // and no icons are drawn.
  const tesk_bitmap *icons[TESK_STATUS_ICONS] = {};
  for (int i = 0; i < TESK_STATUS_ICONS; i++)
    icons[i] = host ? host->status_icon(i) : nullptr;
  tesk_status_bar_view view;
  view.ping = &ping;
  view.time_text = time_text.text();
  view.time_color = time_color;
  view.live = live();
  view.icon_flags = icon_flags;
  view.icons = icons;
  view.lock_picture = host ? host->scroll_lock_icon() : nullptr;
  view.edge_flags = edge_flags;
  view.flash_remaining = flash_remaining;
  tesk_status_bar_render(target, layout, view, large_button_font);
}

void tesk_status_bar::OnMouse(wxMouseEvent &event)
{
  int x = event.GetX();
  int is_live = live();
  // An unlock click is handled here: the event is not skipped, and the redraw removes the lock
  // icon now that the display is live again.
  if (tesk_status_bar_unlock_click(layout, x, is_live, event.LeftIsDown())) {
    if (host)
      host->unlock_main_display_on_click();
    redraw();
    return;
  }
  // Any other mouse event only updates the tooltip and then passes on.
  show_tooltip(tesk_status_bar_tooltip(layout, x, is_live, icon_flags));
  event.Skip();
}
