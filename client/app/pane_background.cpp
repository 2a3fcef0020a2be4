// The background pane: the frame's picture, built for its size, style and
// theme, painted with the logo and the link, and the link's clicks.
#include "pane_background.h"

#include <wx/dcclient.h>
#include <wx/window.h>

#include "bitmap.h"
#include "bitmap_wx.h"
#include "color_theme.h"
#include "debug_level.h"
#include "embedded_window.h"
#include "net_settings.h"
#include "help_texts.h"
#include "settings_view.h"
#include "pane.h"
#include "process_values.h"

namespace {

wxFont &link_font()
{
  static wxFont font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true, "");
  return font;
}

} // namespace

background_pane::background_pane(const background_pane_needs &n)
    : messages(n.messages), browser(n.browser), settings(n.settings)
{
}

background_pane::~background_pane()
{
  if (frame) {
    frame->Unbind(wxEVT_PAINT, &background_pane::paint, this);
    frame->Unbind(wxEVT_LEFT_DOWN, &background_pane::mouse, this);
  }
  free_picture();
}

void background_pane::create(wxWindow *parent)
{
  frame = parent;
  // The paint handler covers the whole area with the picture and the erase
  // handler does nothing, so the toolkit need not set up a drawing context
  // for an erase event before every paint.
  frame->SetBackgroundStyle(wxBG_STYLE_PAINT);
  frame->Bind(wxEVT_PAINT, &background_pane::paint, this);
  frame->Bind(wxEVT_LEFT_DOWN, &background_pane::mouse, this);
}

void background_pane::place(const tesk_pane_layout &) { frame->Refresh(true); }
void background_pane::theme_changed(int) { frame->Refresh(true); }

// The logo moves with the layout; the picture stays as it is.
void background_pane::option_changed(int option)
{
  if (option == TESK_SETTING_LAYOUT)
    frame->Refresh(true);
}


void background_pane::free_picture()
{
  delete picture;
  picture = nullptr;
  delete picture_native;
  picture_native = nullptr;
}

void background_pane::update_picture()
{
  wxSize size = frame->GetClientSize();
  int style = settings.get_theme_bg_setting(), theme = settings.get_current_background_theme();
  int changed = style != built_style || theme != built_theme;
  int width = 0, height = 0;
  if (!background_plan(size.GetWidth(), size.GetHeight(), picture_width, picture_height, picture != nullptr, 0,
                       changed, &width, &height))
    return;
  free_picture();
  picture = new tesk_bitmap(width, height);
  picture_width = width;
  picture_height = height;
  built_style = style;
  built_theme = theme;
  built_count++;
  if (current_background_theme)
    paint_background(picture, style, background_generator(), *current_background_theme);
  else
    clear_bitmap_black(picture);
  picture_native = new wxBitmap(tesk_bitmap_to_wx(*picture));
}

tesk_color background_pane::picture_pixel(int x, int y) const
{
  if (!picture || !picture->IsOk() || x < 0 || y < 0 || x >= picture->GetWidth() || y >= picture->GetHeight())
    return tesk_color();
  const uint8_t *p = picture->GetData() + (size_t)y * picture->GetStride() + (size_t)x * 4;
  return tesk_color(p[0], p[1], p[2]);
}

void background_pane::paint(wxPaintEvent &)
{
  // A blinking cursor in the input line, or a pane's own repaint, exposes only
  // what the panes cover: nothing of the frame's picture shows there.
  if (tesk_only_children_exposed(frame, true))
    return;
  wxPaintDC dc(frame);
  update_picture();
  if (!picture_native) {
    TESK_DEBUG(2, "Error in tesk_mw::repaint_handler() - no background image?\n");
    return;
  }
  dc.DrawBitmap(*picture_native, 0, 0, false);
  static wxBitmap *logo = nullptr;
  if (!logo && tesk_logo_bitmap)
    logo = new wxBitmap(tesk_bitmap_to_wx(*tesk_logo_bitmap));
  wxSize size = frame->GetClientSize();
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
  int layout = settings.get_current_layout();
  logo_link = place_logo(layout, size.GetWidth(), size.GetHeight(), tw, th, 172, 43);
  if (logo)
    dc.DrawBitmap(*logo, logo_link.logo_x, logo_link.logo_y, true);
  dc.DrawText(host, logo_link.text_x, logo_link.text_y);
}

void background_pane::mouse(wxMouseEvent &event)
{
  event.Skip();
  // One browser start per press inside the link, never one per drag event.
  if (!event.LeftDown() || !logo_link_hit(logo_link, event.GetX(), event.GetY()))
    return;
  tesk_open_web_page(messages, browser, TESK_WEB_MAIN, "/?ov",
                     "\nOpening the main Vandrel web page in your browser...");
}
