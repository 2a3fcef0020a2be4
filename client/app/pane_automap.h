// The automap pane: the map panel ("main automap"), its floating frame
// ("Vandrel Map") and the host they call back through; where the panel lives
// (in the main display in layout 0, in the frame's left column in layouts 1
// and 2, or floating), its size, the map tags, and the switches that show,
// hide, dock and float it.
#pragma once

#include "button_host.h"
#include "pane.h"

class tesk_automap_window;
class tesk_map_frame;
struct tesk_automap_host;

struct automap_pane_needs {
  tesk_line_sink &lines;
  const tesk_login_view &login;
  tesk_display_embedding &main;
  tesk_pane_upkeep &frame;
  const tesk_settings_view &settings;
  tesk_settings_edit &edits;  // the switch, the docking and the map size
};

// The compass of the direction pad's exits.
class automap_pane : public tesk_pane,
                     public tesk_measured_pane,
                     public tesk_placed_pane,
                     public tesk_font_pane,
                     public tesk_themed_pane,
                     public tesk_option_pane,
                     public tesk_login_pane,
                     public tesk_disconnect_pane,
                     public tesk_exits_sink {
 public:
  explicit automap_pane(const automap_pane_needs &needs);
  ~automap_pane() override;

  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void theme_changed(int theme) override;
  void option_changed(int option) override;
  void logged_in() override;
  void disconnected() override;

  // Shows or hides the panel (and its frame) as the options say.
  void show();
  // Moves the panel to its home for the layout and the docking option.
  void go_home();
  // The automap switch: Maps > Automap, Control+M and the server.
  void set_display(int flag);
  void toggle();
  void toggle_docked();
  // A new size moves the panel's neighbours: the layout runs after each.
  void set_map_size(int n);
  void increase_map_size();
  void decrease_map_size();
  void flash();
  void exits_changed(int mask) override;

  void tag_map(const char *name, const char *data);
  void tag_walkfail(const char *name, const char *data);
  void tag_areaname(const char *name, const char *data);
  void tag_combat(const char *name, const char *data);
  void tag_ncombat(const char *name, const char *data);

  // The widgets, for looking at them (tests).
  tesk_automap_window *window() const { return automap; }
  tesk_map_frame *frame_window() const { return map_frame; }

 private:
  automap_pane_needs needs;
  wxWindow *frame = nullptr;
  tesk_automap_host *host = nullptr;
  tesk_automap_window *automap = nullptr;
  tesk_map_frame *map_frame = nullptr;
};
