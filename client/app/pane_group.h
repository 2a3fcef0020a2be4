// The group pane: the group display ("main group display"), its host and
// its home in the three layouts: inside the main display's text area in
// layout 0, in the frame's left column in layouts 1 and 2. The "group" tag
// fills it; a disconnect empties it.
#pragma once

#include "pane.h"

class tesk_group_display;
struct tesk_group_host;

struct group_pane_needs {
  tesk_display_embedding &main;  // the home of layout 0
  const tesk_settings_view &settings;  // the display's mode, its bars and the layout
};

class group_pane : public tesk_pane,
                   public tesk_measured_pane,
                   public tesk_placed_pane,
                   public tesk_font_pane,
                   public tesk_themed_pane,
                   public tesk_option_pane,
                   public tesk_disconnect_pane {
 public:
  explicit group_pane(const group_pane_needs &needs);
  ~group_pane() override;

  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void fonts_changed(int which) override;
  void theme_changed(int theme) override;
  void option_changed(int option) override;
  void disconnected() override;

  void tag_group(const char *name, const char *data);

  // The widget, for looking at it (tests).
  tesk_group_display *display() const { return group; }

 private:
  // Moves the display to its home for the current layout.
  void go_home();

  tesk_display_embedding &main;
  const tesk_settings_view &settings;
  wxWindow *frame = nullptr;
  tesk_group_host *host = nullptr;
  tesk_group_display *group = nullptr;
};
