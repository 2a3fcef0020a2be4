// tesk_main_display: the main output display. An ANSI display that also holds
// the docked automap and the group display and places them, on every layout,
// in the top right-hand corner of its text area. The placement is plain
// geometry (tesk_main_display_place_panels); the panels and settings it reads
// come through its host, which the main window installs with the login view.
#pragma once

#include "ansi_display.h"
#include "fixed_string.h"
#include "login_view.h"

class tesk_automap_window;
class tesk_group_display;

struct tesk_main_display_panels_in {
  int text_width, text_height;  // client size of the display's text control
  int has_automap;              // the automap pointer is set
  int map_cell_size;            // the automap renderer's cell size in pixels
  int map_width, map_height;    // the automap window's client size
  int automap_docked;           // its parent is this display's text control
  int login_state;              // TESK_LOGIN_*
  int automap_option;           // automap_display setting
  int has_group;                // the group-display pointer is set
  int group_docked;
  int group_option;             // group_status_display setting
  int group_members;            // members in its list
  int group_height;             // height it needs for its members
};

struct tesk_main_display_panels_out {
  int place_automap;            // set the automap's geometry to automap
  int x, y, width, height;      // automap geometry
  int automap_show;             // 1 show, 0 hide (when placed)
  int place_group;
  int gx, gy, gwidth, gheight;  // group-display geometry
  int group_hide;               // hide it; else its visibility stays
};

tesk_main_display_panels_out tesk_main_display_place_panels(const tesk_main_display_panels_in &in);

// What the main display reads from the panels, the settings and the main
// window; what every display asks goes to its tesk_display_host as for any
// other. Without this host the display keeps its scroll bar as it is and
// leaves the panels alone.
class tesk_main_display_host {
 public:
  virtual ~tesk_main_display_host() {}
  virtual int scrollbar_setting() = 0;  // mw_scrollbar_enable
  virtual int automap_setting() = 0;    // automap_display
  virtual int group_setting() = 0;      // group_status_display
  // The docked panels' windows and sizes; null while a panel does not exist.
  virtual tesk_embedded_window *automap_window(tesk_automap_window *map) = 0;
  virtual int automap_cell_size(tesk_automap_window *map) = 0;
  virtual tesk_embedded_window *group_window(tesk_group_display *group) = 0;
  virtual int group_member_count(tesk_group_display *group) = 0;
  virtual int group_height(tesk_group_display *group) = 0;
};

class tesk_main_display : public tesk_ansi_display {
 public:
  tesk_main_display(wxWindow *parent, wxWindowID id, const wxString &name);
  ~tesk_main_display() override;

  void on_resize(bool force) override;
  void line_complete(const char *line) override;
  // Installs the host for the main display's own questions (the display's
  // tesk_ansi_display::host answers the rest) and the login state the
  // docked automap shows by.
  void set_host(tesk_main_display_host *h, const tesk_login_view *login);

  tesk_main_display_host *main_host;
  const tesk_login_view *login;  // logged out while null

  tesk_automap_window *automap;      // not owned
  tesk_group_display *group_display; // not owned
};

// Wildcard match with up to four captures (each may be null): 1 match, 0 not.
int wildcard_match_capture(const char *pattern, const char *text, tesk_fixed_string *c1, tesk_fixed_string *c2,
                           tesk_fixed_string *c3, tesk_fixed_string *c4);
