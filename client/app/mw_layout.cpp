// The layout's wing of the main window: the pane geometry of pane_layout.h
// measured by and applied to every pane, the size handler and the theme
// switch.
#include "mw.h"
#include "panes.h"

#include "color_theme.h"
#include "debug_level.h"
#include "input_window.h"
#include "automap_window.h"
#include "popup_windows.h"
#include "ov_config.h"
#include "pane_layout.h"

namespace {

// The options and pane sizes the layout reads. Panes that are not part of
// the client yet count as switched off.
tesk_layout_input layout_input(tesk_mw *mw, int width, int height)
{
  OvConfig *c = OvConfig::instance();
  tesk_layout_input in = {};
  in.width = width;
  in.height = height;
  in.current_layout = c->get_current_layout();
  in.automap_docked = 1;  // the automap pane measures its own
  in.logged_in = mw->current_login_state() == TESK_LOGIN_PLAYING;
  return in;
}

}  // namespace

void switch_configured_themes()
{
  OvConfig *c = OvConfig::instance();
  switch_background_theme(c->get_current_background_theme());
  switch_button_theme(c->get_current_theme());
}

int tesk_mw::compute_layout(tesk_pane_layout *out)
{
  wxSize size = GetClientSize();
  int w = size.GetWidth(), h = size.GetHeight();
  if (w == 0 || h == 0) {
    w = last_client_width;
    h = last_client_height;
  }
  if (w <= 0 || h <= 0)
    return 0;
  tesk_layout_input in = layout_input(this, w, h);
  for (tesk_measured_pane *p : all_panes->walk.measured)
    p->measure(&in);
  *out = tesk_compute_pane_layout(in);
  return 1;
}

void tesk_mw::layout_panes()
{
  tesk_pane_layout out;
  if (!compute_layout(&out))
    return;
  for (tesk_placed_pane *p : all_panes->walk.placed)
    p->place(out);
}

void tesk_mw::OnResize(wxSizeEvent &)
{
  wxSize size = GetClientSize();
  switch (tesk_resize_step(constructed, size.GetWidth(), size.GetHeight(), &last_client_width,
                           &last_client_height)) {
  case 0:
    TESK_DEBUG(2, "tesk_mw::OnResize() - windows bug triggered, constructor not yet finished.  Ignoring.\n");
    return;
  case -1:
    TESK_DEBUG(2, "tesk_mw::OnResize() - ignoring double resize.\n");
    return;
  default:
    layout_panes();
    Refresh();
  }
}

// The background pane sees a new style or background theme itself.
void tesk_mw::apply_theme(int)
{
  switch_configured_themes();
  for (tesk_themed_pane *p : all_panes->walk.themed)
    p->theme_changed(OvConfig::instance()->get_current_theme());
  layout_panes();
  Refresh();
}

// The pane layout again; with repaint a full repaint with background erase.
void tesk_mw::lay_out(int repaint)
{
  layout_panes();
  if (repaint)
    Refresh(true);
}
