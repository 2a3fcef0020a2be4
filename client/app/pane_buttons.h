// The three button panes: the direction pad and the hint column on the
// right, the function-key row along the bottom. Each owns its layout group
// and the host its buttons call up through; the layout shows, hides and
// places them by their options.
#pragma once

#include "button_host.h"
#include "direction_buttons.h"
#include "fkey_buttons.h"
#include "hint_buttons.h"
#include "pane.h"

// What every button pane is handed.
struct button_pane_needs {
  tesk_line_sink &lines;
  tesk_scrollback &main;
  const tesk_login_view &login;
  const tesk_settings_view &settings;  // the pane's switch
};

// What the three share: the host, the group (hidden until the layout places
// it), its repaint after a theme or button-font change.
template <class Group>
class button_group_pane : public tesk_pane,
                          public tesk_measured_pane,
                          public tesk_placed_pane,
                          public tesk_font_pane,
                          public tesk_themed_pane,
                          public tesk_disconnect_pane {
 public:
  explicit button_group_pane(const button_pane_needs &n) : host(n.lines, n.main), settings(n.settings) {}
  ~button_group_pane() override
  {
    if (!group)
      return;
    // No button may call up once its host is gone; the buttons go with the frame.
    for (auto *b : group->buttons)
      if (b)
        b->host = nullptr;
    delete group;
  }
  void create(wxWindow *parent) override
  {
    group = new Group(parent, &host);
    group->set_visible(false);
  }
  void fonts_changed(int which) override
  {
    if (which == TESK_FONT_BUTTONS)
      group->refresh();
  }
  void theme_changed(int) override { group->refresh(); }

 protected:
  app_button_host host;
  const tesk_settings_view &settings;
  Group *group = nullptr;
};

class direction_pad_pane : public button_group_pane<tesk_direction_buttons> {
 public:
  direction_pad_pane(const button_pane_needs &needs, tesk_exits_sink &compass);
  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void disconnected() override;

  void tag_dirs(const char *name, const char *data);
  tesk_direction_buttons *pad() const { return group; }

 private:
  tesk_exits_sink &compass;
};

class hint_pane : public button_group_pane<tesk_hint_buttons> {
 public:
  using button_group_pane::button_group_pane;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void disconnected() override;

  void tag_bclear(const char *name, const char *data);
  void tag_hint_button(const char *name, const char *data);
  // The server's "hint_buttons flash".
  void flash();
  // Every button blank and disabled (a connection starts).
  void reset();
  tesk_hint_buttons *hints() const { return group; }
};

class fkey_pane : public button_group_pane<tesk_fkey_manager>, public tesk_login_pane {
 public:
  explicit fkey_pane(const button_pane_needs &n) : button_group_pane(n), login(n.login) {}
  void create(wxWindow *parent) override;
  void measure(tesk_layout_input *in) override;
  void place(const tesk_pane_layout &layout) override;
  void logged_in() override;
  void disconnected() override;

  void tag_fkey_button(const char *name, const char *data);
  tesk_fkey_manager *fkeys() const { return group; }

 private:
  const tesk_login_view &login;
};
