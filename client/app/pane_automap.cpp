// The automap pane: its host, the panel's home and place, its size, fonts,
// colours and tags, and the switches that show, hide and dock it.
#include "pane_automap.h"

#include <cstring>

#include "automap_host.h"
#include "automap_window.h"
#include "input_line.h"
#include "map_frame.h"
#include "focus.h"
#include "settings_view.h"
#include "pane_layout.h"
#include "settings_edit.h"
#include "sound_effects.h"

namespace {

// The host the panel and the map frame call up through: a walk goes to the line processor as a
// client line with echo 1, a new size is stored through the settings edit, and the display switch
// goes back to the pane.
class pane_automap_host : public tesk_automap_host {
 public:
  explicit pane_automap_host(automap_pane *p, const automap_pane_needs &n) : pane(p), needs(n) {}
  void walk(const char *direction) override { needs.lines.process_input_line(direction, 1, TESK_LINE_CLIENT); }
  bool focus_input_line() override { return transfer_focus_main(pane->window()) != 0; }
  void play_bump() override { tesk_sound_play_blip(); }
  void store_map_size(int size) override { needs.edits.set_automap_size(size); }
  void set_automap_display(int on) override { pane->set_display(on); }

 private:
  automap_pane *pane;
  automap_pane_needs needs;
};

}  // namespace

automap_pane::automap_pane(const automap_pane_needs &n) : needs(n) {}

// Each widget's host and login pointer is cleared and the main display drops its embedded panel,
// so nothing calls into the host deleted below or into this pane.
automap_pane::~automap_pane()
{
  // The widgets go with their parent windows, after this.
  if (automap) {
    automap->host = nullptr;
    automap->view->map.host = nullptr;
    automap->view->map.login = nullptr;
  }
  if (map_frame)
    map_frame->host = nullptr;
  needs.main.embed_automap(nullptr);
  delete host;
}

void automap_pane::create(wxWindow *parent)
{
  frame = parent;
  // The host comes first because both the panel and the map frame are handed it.
  host = new pane_automap_host(this, needs);
  automap = new tesk_automap_window(parent, wxID_ANY, "main automap", host, &needs.login,
                                    needs.settings.get_automap_size());
  // The panel starts hidden; go_home reparents it and then show settles whether it and its frame
  // are visible.
  automap->Hide();
  map_frame = new tesk_map_frame(parent, wxID_ANY, "Vandrel Map", host);
  go_home();
  show();
}

void automap_pane::measure(tesk_layout_input *in)
{
  in->automap_docked = needs.settings.get_automap_docked();
  in->automap_display = needs.settings.get_automap_display();
  in->automap_width = automap->client_width();
  in->automap_height = automap->client_height();
}

// The layout's place for the panel: in the frame's left column (layouts 1
// and 2, docked) or, floating, at (0, 0) of the map frame, whose client size
// becomes the panel's. A panel that is not in that home is left alone.
void automap_pane::place(const tesk_pane_layout &layout)
{
  const tesk_pane_place &map = layout.automap;
  if (!map.placed)
    return;
  // The panel floats exactly when the layout placed the map frame.
  int floating = layout.map_frame.placed;
  wxWindow *home = floating ? (wxWindow *)map_frame : frame;
  // For example, in layout 0 with docking the panel lives in the main display's text area, not in
  // the frame, so the layout's rectangle is ignored here.
  if (automap->GetParent() != home)
    return;
  automap->set_geometry(map.x, map.y, map.width, map.height);
  if (floating)
    map_frame->SetClientSize(map.width, map.height);
}

void automap_pane::fonts_changed(int which)
{
  if (which == TESK_FONT_MAIN)
    automap->on_main_font_changed();
  else
    automap->on_ui_font_changed();
}

void automap_pane::theme_changed(int) { automap->on_colors_changed(); }

// The panel finds its home for the layout and docking, shows or hides with
// its switch and takes a size it does not have (a character switch's).
void automap_pane::option_changed(int option)
{
  switch (option) {
  case TESK_SETTING_LAYOUT:
  case TESK_SETTING_AUTOMAP_DOCKED:
    go_home();
    break;
  case TESK_SETTING_AUTOMAP_DISPLAY:
    show();
    break;
  case TESK_SETTING_AUTOMAP_SIZE: {
    int size = needs.settings.get_automap_size();
    // The size is compared with its low bit set, so stored sizes 8 and 9 both count as 9 and a
    // cell size of 9 causes no resize.
    if ((size | 1) != automap->view->map.cell_size())
      set_map_size(size);
    break;
  }
  default:
    break;
  }
}

void automap_pane::logged_in() { show(); }

void automap_pane::disconnected()
{
  // Visibility is settled before the map is reset.
  show();
  automap->reset();
}

void automap_pane::show()
{
  const tesk_settings_view &c = needs.settings;
  int on = c.get_automap_display();
  // A floating panel's frame is shown before the panel; a docked panel leaves the frame as it is.
  if (on && !c.get_automap_docked())
    map_frame->Show();
  automap->Show(on != 0);
  // With the display off the frame goes too, whether docked or not.
  if (!on)
    map_frame->Hide();
}

void automap_pane::go_home()
{
  const tesk_settings_view &c = needs.settings;
  int on = c.get_automap_display();
  automap->Show(on != 0);
  if (c.get_automap_docked()) {
    wxWindow *home = frame;
    // Only layout 0 embeds the panel in the text area, and while the main display does not exist
    // yet the frame is its home.
    wxWindow *area = c.get_current_layout() == 0 ? needs.main.text_area() : nullptr;
    if (area)
      home = area;
    if (automap->GetParent() != home)
      automap->Reparent(home);
    // The main display is told of the panel only when it holds it.
    needs.main.embed_automap(home == frame ? nullptr : automap);
    map_frame->Hide();
    return;
  }
  needs.main.embed_automap(nullptr);
  if (automap->GetParent() != map_frame)
    automap->Reparent(map_frame);
  // Floating, the panel sits at the frame's origin and the frame's client area takes the panel's
  // size.
  automap->set_geometry(0, 0, automap->client_width(), automap->client_height());
  map_frame->SetClientSize(automap->client_width(), automap->client_height());
  map_frame->Show(on != 0);
  map_frame->Refresh();
}

void automap_pane::set_map_size(int n)
{
  automap->set_map_size(n);
  // The neighbours move with the new size; no full repaint is asked for.
  needs.frame.lay_out(0);
}

void automap_pane::increase_map_size()
{
  automap->increase_map_size();
  needs.frame.lay_out(0);
}

void automap_pane::decrease_map_size()
{
  automap->decrease_map_size();
  needs.frame.lay_out(0);
}

void automap_pane::flash() { automap->flash(); }
void automap_pane::exits_changed(int mask) { automap->set_exits(mask); }

// data must be a NUL-terminated string, since its length comes from strlen.
void automap_pane::tag_map(const char *, const char *data) { automap->receive_map_data(data, (int)strlen(data)); }
void automap_pane::tag_walkfail(const char *, const char *data) { automap->walkfail(data); }
void automap_pane::tag_areaname(const char *, const char *data) { automap->set_area_name(data); }
void automap_pane::tag_combat(const char *, const char *) { automap->set_combat(); }
void automap_pane::tag_ncombat(const char *, const char *) { automap->clear_combat(); }

void automap_pane::set_display(int flag) { needs.edits.set_automap_display(flag); }

// The switch changes only the stored setting; the panel itself is shown or hidden from the
// settings.
void automap_pane::toggle() { set_display(!needs.settings.get_automap_display()); }

void automap_pane::toggle_docked()
{
  // Docking or floating always turns the display on first, so the moved panel can be seen.
  if (!needs.settings.get_automap_display())
    needs.edits.set_automap_display(1);
  needs.edits.set_automap_docked(!needs.settings.get_automap_docked());
}
