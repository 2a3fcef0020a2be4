// The automap panel and its map view: painting, mouse, focus and the
// panel's size, title and flash.
#include "automap_window.h"

#include "automap_host.h"
#include "automap_title.h"
#include "bitmap_font.h"
#include "color_theme.h"

wxBEGIN_EVENT_TABLE(tesk_automap_view, tesk_embedded_window)
  EVT_MOUSE_EVENTS(tesk_automap_view::OnMouse)
  EVT_SET_FOCUS(tesk_automap_view::OnFocus)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(tesk_automap_window, tesk_embedded_window)
  EVT_SET_FOCUS(tesk_automap_window::OnFocus)
wxEND_EVENT_TABLE()

void tesk_automap_focus_event(tesk_automap_host *host, wxFocusEvent &event)
{
  // The event is passed on when there is no host or the input line could not take the focus, so
  // the default focus handling still runs.
  if (!host || !host->focus_input_line())
    event.Skip();
}

tesk_automap_view::tesk_automap_view(wxWindow *parent, wxWindowID id, const wxString &name, tesk_automap_host *host,
                                     const tesk_login_view *login, int cell_size)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      map(host, login, cell_size)
{
}

void tesk_automap_view::render(tesk_bitmap *target) { map.compose(target, main_text_font); }

void tesk_automap_view::OnMouse(wxMouseEvent &event)
{
  int kind = TESK_MAP_MOUSE_OTHER;
  if (event.Entering())
    kind = TESK_MAP_MOUSE_ENTER;
  else if (event.Leaving())
    kind = TESK_MAP_MOUSE_LEAVE;
  else if (event.LeftDown())
    kind = TESK_MAP_MOUSE_LEFT_DOWN;
  if (map.on_mouse(kind, event.GetX(), event.GetY()))
    redraw();
  // The event is always skipped after the map has seen it, so other handlers receive the same
  // mouse event.
  event.Skip();
}

void tesk_automap_view::OnFocus(wxFocusEvent &event) { tesk_automap_focus_event(map.host, event); }

tesk_automap_window::tesk_automap_window(wxWindow *parent, wxWindowID id, const wxString &name,
                                         tesk_automap_host *owner, const tesk_login_view *login, int cell_size)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      view(new tesk_automap_view(this, id, name + " renderer", owner, login, cell_size)),
      host(owner),
      combat(0)
{
  // The panel is sized around the view before it joins the animation list, and is taken out again
  // in the destructor.
  relayout();
  add_to_animation_list();
}

tesk_automap_window::~tesk_automap_window() { remove_from_animation_list(); }

void tesk_automap_window::relayout()
{
  int v = view->map.view_size();
  // The panel adds 1 pixel each side for the outline, plus 22 rows for the title bar and
  // separator. With s = 9 the view is 165, so the panel is 167 x 188 and the view sits at (1, 22).
  set_size(width_for_view(v), height_for_view(v));
  view->set_geometry(1, 22, v, v);
  redraw();
}

int tesk_automap_window::client_width() const { return GetClientSize().GetWidth(); }
int tesk_automap_window::client_height() const { return GetClientSize().GetHeight(); }

void tesk_automap_window::render(tesk_bitmap *target)
{
  // Without a button theme the outline falls back to grey.
  tesk_color theme = current_button_theme ? current_button_theme->colors[TESK_THEME_AUTOMAP_OUTLINE] : tesk_color::grey;
  tesk_automap_title title{view->map.logged_in(), combat, area_name.text(),
                           tesk_automap_outline_color(theme, flash_remaining)};
  tesk_automap_draw_title(target, large_button_font, title);
}

bool tesk_automap_window::animation_callback(int elapsed_ms)
{
  if (view->map.animation_step())
    view->redraw();
  // The count shown is checked before it moves on: each flash frame shows one tick late.
  if (flash_remaining != flash_shown) {
    flash_shown = flash_remaining;
    redraw();
  }
  if (flash_remaining > 0) {
    flash_elapsed += elapsed_ms;
    if (flash_elapsed >= flash_interval) {
      // The leftover time carries into the next interval, unless one tick alone covers a whole
      // interval, in which case it restarts from 0. With an interval of 100 and 20 ms ticks, one
      // flash step passes every 5 ticks.
      flash_elapsed = elapsed_ms < flash_interval ? flash_elapsed - flash_interval : 0;
      flash_remaining--;
    }
  }
  return true;
}

bool tesk_automap_window::animating() const
{
  // The flash_shown test keeps ticks coming for one more tick after the count reaches 0, so the
  // final outline colour gets painted.
  return view->map.active || flash_remaining > 0 || flash_remaining != flash_shown;
}

void tesk_automap_window::set_map_size(int n)
{
  view->map.set_cell_size(n);
  // Each size change resizes the panel, since view_size follows the new cell size.
  relayout();
}

void tesk_automap_window::increase_map_size()
{
  view->map.grow();
  relayout();
}

void tesk_automap_window::decrease_map_size()
{
  view->map.shrink();
  relayout();
}

void tesk_automap_window::reset()
{
  combat = 0;
  area_name.clear();
  view->map.reset();
}

void tesk_automap_window::set_combat()
{
  combat = 1;
  redraw();
}

void tesk_automap_window::clear_combat()
{
  combat = 0;
  redraw();
}

void tesk_automap_window::set_area_name(const char *text)
{
  // A null name is shown as the text "(null)" rather than left empty.
  area_name.assign(text ? text : "(null)");
  redraw();
}

void tesk_automap_window::flash() { start_flash(); }
void tesk_automap_window::on_colors_changed() { redraw(); }
void tesk_automap_window::on_ui_font_changed() { redraw(); }
void tesk_automap_window::on_main_font_changed() { redraw(); }

void tesk_automap_window::receive_map_data(const char *text, int length) { view->map.receive_map_data(text, length); }
void tesk_automap_window::walkfail(const char *text) { view->map.walkfail(text); }

// No redraw is asked for here. The new exits appear the next time the compass is composed.
void tesk_automap_window::set_exits(int exits) { view->map.exits = exits; }

void tesk_automap_window::OnFocus(wxFocusEvent &event) { tesk_automap_focus_event(host, event); }
