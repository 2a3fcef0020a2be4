// The status pane: the status bar along the bottom (icons, sky, time, ping,
// the main display's scroll lock) and the vital bars above the input line.
// Both are hidden until a login shows them by their options; the "skystate",
// "icons", "hp", "xpp" and "enemyhp" tags and the measured ping times land
// here.
#pragma once

#include "pane.h"

class tesk_status_bar;
class tesk_status_display;
struct tesk_status_host;

struct status_pane_needs {
  const tesk_login_view &login;
  tesk_scrollback &main;  // the main display, which the scroll-lock icon reads and unlocks
  const tesk_settings_view &settings;  // the panels' and bars' switches
};

class status_pane : public tesk_pane,
                    public tesk_measured_pane,
                    public tesk_placed_pane,
                    public tesk_font_pane,
                    public tesk_themed_pane,
                    public tesk_option_pane,
                    public tesk_login_pane,
                    public tesk_disconnect_pane {
 public:
  explicit status_pane(const status_pane_needs &needs);
  ~status_pane() override;

  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void theme_changed(int theme) override;
  void option_changed(int option) override;
  void logged_in() override;
  void disconnected() override;

  void tag_skystate(const char *name, const char *data);
  void tag_icons(const char *name, const char *data);
  void tag_hp(const char *name, const char *data);
  void tag_xpp(const char *name, const char *data);
  void tag_enemyhp(const char *name, const char *data);
  // The last measured ping time joins the bar's average.
  void show_ping_time();
  // The main display's scroll lock changed: the icon follows.
  void scroll_lock_changed();
  // The server's "status_bar flash".
  void flash_vitals();

  // The widgets, for looking at them (tests).
  tesk_status_bar *bar() const { return status_bar; }
  tesk_status_display *vitals() const { return status_display; }

 private:
  int playing() const;
  void set_bar_flags();

  const tesk_login_view &login;
  tesk_scrollback &main;
  const tesk_settings_view &settings;
  tesk_status_host *host = nullptr;
  tesk_status_bar *status_bar = nullptr;          // "main status bar"
  tesk_status_display *status_display = nullptr;  // "main status display"
};
