// tesk_status_bar: the strip along the bottom of the main window with five
// status icons, the sky picture, the in-game time, the average ping and, while
// the main display is scroll-locked, the lock icon that unlocks it on a click.
// tesk_sky_display is the sky picture, a child window of the strip. The
// drawing and the payloads are plain code in status_bar_core.h and sky_picture.h.
#pragma once

#include "fixed_string.h"
#include "sky_picture.h"
#include "status_bar_core.h"
#include "status_panel.h"

class tesk_sky_display : public tesk_embedded_window {
 public:
  tesk_sky_display(wxWindow *parent, wxWindowID id, const wxString &name);

  // Stores the five values, sets the tooltip and redraws.
  void update(int outdoors, int sky_visible, int overcast, int terrain, int minute);
  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  // Redraws; the sky display is never put on the animation list.
  bool animation_callback(int elapsed_ms) override;

  tesk_sky_state state;
  tesk_sky_stars stars;  // fixed for the life of the window
};

class tesk_status_bar : public tesk_status_panel {
 public:
  // Created hidden (reset); the main window names it "main status bar".
  tesk_status_bar(wxWindow *parent, wxWindowID id, const wxString &name, tesk_status_host *host);

  // No pings, no time, no icons; hides the bar, shows the sky by the sky_bar option.
  virtual void reset();
  // Lays out again and redraws (after a font change).
  void relayout();
  // One round-trip time; shown at the next redraw.
  void add_ping_sample(int milliseconds);
  // "skystate": a payload with a bad terrain or minute is logged and changes nothing.
  void update_sky_display(const char *payload);
  // "icons".
  void set_icons(const char *payload);

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  void OnMouse(wxMouseEvent &event);

  tesk_ping_ring ping;
  tesk_status_bar_layout layout;
  tesk_fixed_string time_text;
  tesk_color time_color;
  tesk_sky_display *sky;
  int icon_flags[TESK_STATUS_ICONS];

 private:
  int live();
  wxDECLARE_EVENT_TABLE();
};
