// The main window's own area: the background picture behind the panes, the
// logo in the layout's corner and its link to the game's web site. The
// picture is drawn once per size, style and theme, converted to the
// toolkit's bitmap once, and copied on each paint.
#include "mw.h"

#include <wx/dcclient.h>

#include <string>

#include "background_pattern.h"
#include "bitmap.h"
#include "bitmap_wx.h"
#include "color_theme.h"
#include "debug_level.h"
#include "embedded_window.h"
#include "net_settings.h"
#include "ov_config.h"
#include "process_values.h"

namespace {

int last_style = -1, last_theme = -1;

wxFont &link_font()
{
  static wxFont font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true, "");
  return font;
}

} // namespace

void tesk_mw::create_background()
{
  background = nullptr;
  background_native = nullptr;
  background_width = background_height = -1;
  logo_link = tesk_logo_place();
  // The paint handler covers the whole area with the picture and the erase
  // handler does nothing, so the toolkit need not set up a drawing context
  // for an erase event before every paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &tesk_mw::repaint_handler, this);
  Bind(wxEVT_LEFT_DOWN, &tesk_mw::mouse_handler, this);
}

void tesk_mw::destroy_background()
{
  delete background;
  background = nullptr;
  delete background_native;
  background_native = nullptr;
}

void tesk_mw::rebuild_background(int force)
{
  wxSize size = GetClientSize();
  OvConfig *c = OvConfig::instance();
  int style = c->get_theme_bg_setting(), theme = c->get_current_background_theme();
  int changed = style != last_style || theme != last_theme;
  int width = 0, height = 0;
  int rebuild = background_plan(size.GetWidth(), size.GetHeight(), background_width, background_height,
                                background != nullptr, force, changed, &width, &height);
  last_style = style;
  last_theme = theme;
  if (!rebuild)
    return;
  destroy_background();
  background = new tesk_bitmap(width, height);
  background_width = width;
  background_height = height;
  if (current_background_theme)
    paint_background(background, style, background_generator(), *current_background_theme);
  else
    clear_bitmap_black(background);
  background_native = new wxBitmap(tesk_bitmap_to_wx(*background));
  Refresh(true);
}

void tesk_mw::repaint_handler(wxPaintEvent &)
{
  // A blinking cursor in the input line, or a pane's own repaint, exposes only
  // what the panes cover: nothing of the frame's picture shows there.
  if (tesk_only_children_exposed(this, true))
    return;
  wxPaintDC dc(this);
  if (!background_native) {
    TESK_DEBUG(2, "Error in tesk_mw::repaint_handler() - no background image?\n");
    return;
  }
  dc.DrawBitmap(*background_native, 0, 0, false);
  static wxBitmap *logo = nullptr;
  if (!logo && tesk_logo_bitmap)
    logo = new wxBitmap(tesk_bitmap_to_wx(*tesk_logo_bitmap));
  wxSize size = GetClientSize();
  dc.SetTextForeground(*wxWHITE);
  dc.SetTextBackground(*wxBLACK);
  dc.SetFont(link_font());
  wxString host(tesk_net_settings_get().web_host, wxConvISO8859_1);
  // The link text is measured once per text: its font never changes, and
  // the frame is painted again whenever a pane over it is.
  static wxString measured_host;
  static wxCoord tw = 0, th = 0;
  static bool measured = false;
  if (!measured || host != measured_host) {
    dc.GetTextExtent(host, &tw, &th);
    measured_host = host;
    measured = true;
  }
  int layout = OvConfig::instance()->get_current_layout();
  logo_link = place_logo(layout, size.GetWidth(), size.GetHeight(), tw, th, 172, 43);
  if (logo)
    dc.DrawBitmap(*logo, logo_link.logo_x, logo_link.logo_y, true);
  dc.DrawText(host, logo_link.text_x, logo_link.text_y);
}

void tesk_mw::mouse_handler(wxMouseEvent &event)
{
  event.Skip();
  // One browser start per press inside the link, never one per drag event.
  if (!event.LeftDown() || !logo_link_hit(logo_link, event.GetX(), event.GetY()))
    return;
  open_logo_link();
}

void tesk_mw::open_logo_link()
{
  std::string url = std::string("http://") + tesk_net_settings_get().web_host + "/?ov";
  if (!launch_browser(url.c_str()))
    return;
  begin_client_message();
  print("\n");
  print("\nOpening the main Vandrel web page in your browser...");
  print("\n");
  refresh_main_display();
}
