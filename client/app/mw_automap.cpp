// The automap's wing of the main window: creating the panel and its floating
// frame with the host they call back through, where the panel lives (in the
// main display, in the frame's left column, or floating), showing and
// resetting it, its size calls, theme and font calls, its tags, and the
// automap shown or hidden and docked or floating.
#include "mw.h"

#include <cstring>

#include "automap_host.h"
#include "automap_window.h"
#include "main_display.h"
#include "map_frame.h"
#include "ov_config.h"
#include "pane_status.h"
#include "sound_effects.h"
#include "textctrl.h"

namespace {

class mw_automap_host : public tesk_automap_host {
 public:
  explicit mw_automap_host(tesk_mw *w) : mw(w) {}
  int login_state() const override { return mw->login_state; }
  void walk(const char *direction) override { mw->process_input_line(direction, 1, tesk_mw::LINE_CLIENT); }
  bool focus_input_line() override { return transfer_focus_main(mw->automap) != 0; }
  void play_bump() override { tesk_sound_play_blip(); }
  void store_map_size(int size) override { OvConfig::instance()->set_automap_size(size); }
  void set_automap_display(int on) override { mw->set_automap_display(on); }

 private:
  tesk_mw *mw;
};

}  // namespace

void tesk_mw::create_automap()
{
  if (automap)
    return;
  automap_host = new mw_automap_host(this);
  automap = new tesk_automap_window(this, wxID_ANY, "main automap", automap_host,
                                    OvConfig::instance()->get_automap_size());
  automap->Hide();
  map_frame = new tesk_map_frame(this, wxID_ANY, "Vandrel Map", automap_host);
}

void tesk_mw::destroy_automap_host()
{
  if (automap) {
    automap->host = nullptr;
    automap->view->map.host = nullptr;
  }
  if (map_frame)
    map_frame->host = nullptr;
  delete automap_host;
  automap_host = nullptr;
}

void tesk_mw::reset_automap()
{
  if (automap)
    automap->reset();
}

void tesk_mw::show_automap()
{
  if (!automap)
    return;
  OvConfig *c = OvConfig::instance();
  int on = c->get_automap_display();
  if (on && !c->get_automap_docked())
    map_frame->Show();
  automap->Show(on != 0);
  if (!on)
    map_frame->Hide();
}

void tesk_mw::place_automap()
{
  if (!automap)
    return;
  OvConfig *c = OvConfig::instance();
  int on = c->get_automap_display();
  automap->Show(on != 0);
  if (c->get_automap_docked()) {
    wxWindow *home = this;
    if (c->get_current_layout() == 0 && main_display)
      home = main_display->text_window;
    if (automap->GetParent() != home)
      automap->Reparent(home);
    if (main_display)
      main_display->automap = home == this ? nullptr : automap;
    map_frame->Hide();
    return;
  }
  if (main_display)
    main_display->automap = nullptr;
  if (automap->GetParent() != map_frame)
    automap->Reparent(map_frame);
  place_automap_pane(1, 1, 0, 0, automap->client_width(), automap->client_height());
  map_frame->Show(on != 0);
  map_frame->Refresh();
}

// The layout's place for the panel: in the frame's left column (layouts 1
// and 2, docked) or, floating, at (0, 0) of the map frame, whose client size
// becomes the panel's. A panel that is not in that home is left alone.
void tesk_mw::place_automap_pane(int placed, int floating, int x, int y, int width, int height)
{
  if (!automap || !placed)
    return;
  wxWindow *home = floating ? (wxWindow *)map_frame : (wxWindow *)this;
  if (automap->GetParent() != home)
    return;
  automap->set_geometry(x, y, width, height);
  if (floating)
    map_frame->SetClientSize(width, height);
}

// A new size moves the panel's neighbours: the layout runs after each.
void tesk_mw::set_map_size(int n)
{
  if (!automap)
    return;
  automap->set_map_size(n);
  layout_panes();
}

void tesk_mw::increase_map_size()
{
  if (!automap)
    return;
  automap->increase_map_size();
  layout_panes();
}

void tesk_mw::decrease_map_size()
{
  if (!automap)
    return;
  automap->decrease_map_size();
  layout_panes();
}

void tesk_mw::flash_automap()
{
  if (automap)
    automap->flash();
}

void tesk_mw::automap_exits(int exits)
{
  if (automap)
    automap->set_exits(exits);
}

void tesk_mw::automap_colors_changed()
{
  if (automap)
    automap->on_colors_changed();
}

void tesk_mw::automap_ui_font_changed()
{
  if (automap)
    automap->on_ui_font_changed();
}

void tesk_mw::automap_main_font_changed()
{
  if (automap)
    automap->on_main_font_changed();
}

void tesk_mw::tag_map(const char *, const char *data)
{
  if (automap)
    automap->receive_map_data(data, (int)strlen(data));
}

void tesk_mw::tag_walkfail(const char *, const char *data)
{
  if (automap)
    automap->walkfail(data);
}

void tesk_mw::tag_areaname(const char *, const char *data)
{
  if (automap)
    automap->set_area_name(data);
}

void tesk_mw::tag_combat(const char *, const char *)
{
  if (automap)
    automap->set_combat();
}

// The automap's combat flag clears, then the enemy bar.
void tesk_mw::tag_ncombat(const char *name, const char *)
{
  if (automap)
    automap->clear_combat();
  if (status_pane *status = pane<status_pane>())
    status->tag_enemyhp(name, "");
}

// ---- shown, hidden and docked: the Maps menu, Control+M and the server ----

void tesk_mw::set_automap_display(int flag)
{
  OvConfig *c = OvConfig::instance();
  c->set_automap_display(flag);
  mark_menus();
  update_map_menu_items();
  show_automap();
  layout_panes();
}

void tesk_mw::toggle_automap() { set_automap_display(!OvConfig::instance()->get_automap_display()); }

void tesk_mw::toggle_docked_map()
{
  OvConfig *c = OvConfig::instance();
  if (!c->get_automap_display()) {
    c->set_automap_display(1);
    set_automap_display(1);
  }
  c->set_automap_docked(!c->get_automap_docked());
  mark_menus();
  place_automap();
  layout_and_repaint();
}
