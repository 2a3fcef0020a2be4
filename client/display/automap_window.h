// The automap panel: a custom-drawn window with a 20-pixel title bar and a
// one-pixel outline around the map view, a child window that shows what the
// plain map core (tesk_automap_renderer) composes and hands it the mouse.
// Everything the panel needs from the main window goes through its host; the
// login state it reads through a login view.
#pragma once

#include "automap_renderer.h"
#include "embedded_window.h"
#include "fixed_string.h"

struct tesk_automap_host;
struct tesk_login_view;

// The map view inside the panel.
class tesk_automap_view : public tesk_embedded_window {
 public:
  tesk_automap_view(wxWindow *parent, wxWindowID id, const wxString &name, tesk_automap_host *host,
                    const tesk_login_view *login, int cell_size);

  void on_resize(bool) override {}
  void render(tesk_bitmap *target) override;

  void OnMouse(wxMouseEvent &event);
  void OnFocus(wxFocusEvent &event);

  tesk_automap_renderer map;

 private:
  wxDECLARE_EVENT_TABLE();
};

class tesk_automap_window : public tesk_embedded_window {
 public:
  // cell_size is the configured automap_size.
  tesk_automap_window(wxWindow *parent, wxWindowID id, const wxString &name, tesk_automap_host *host,
                      const tesk_login_view *login, int cell_size);
  ~tesk_automap_window() override;

  void on_resize(bool) override {}
  void render(tesk_bitmap *target) override;
  // Drives the map's animation and the outline flash; stays in the list.
  bool animation_callback(int elapsed_ms) override;
  // The window stays in the animation list; it animates while the map moves
  // or its border flashes.
  bool animating() const override;

  int client_width() const;
  int client_height() const;
  // The panel's size for a map view of view pixels.
  static int width_for_view(int view) { return view + 2; }
  static int height_for_view(int view) { return view + 23; }

  void set_map_size(int n);
  void increase_map_size();
  void decrease_map_size();
  // Connection lost: no combat, no area name, an empty map.
  void reset();
  void set_combat();
  void clear_combat();
  void set_area_name(const char *text);
  void flash();
  void on_colors_changed();
  void on_ui_font_changed();
  void on_main_font_changed();
  // The "map", "walkfail" and "dirs" data for the map.
  void receive_map_data(const char *text, int length);
  void walkfail(const char *text);
  void set_exits(int exits);

  void OnFocus(wxFocusEvent &event);

  tesk_automap_view *view;   // child window, destroyed with the panel
  tesk_automap_host *host;
  tesk_fixed_string area_name;
  int combat;

 private:
  void relayout();

  wxDECLARE_EVENT_TABLE();
};

// Gives the keyboard focus to the input line through host; the event is
// passed on only when that failed.
void tesk_automap_focus_event(tesk_automap_host *host, wxFocusEvent &event);
