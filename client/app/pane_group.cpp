// The group pane: its host, its home by layout, its place in the left column
// and the "group" tag.
#include "pane_group.h"

#include "group_display.h"
#include "focus.h"
#include "settings_view.h"
#include "pane_layout.h"

namespace {

class pane_group_host : public tesk_group_host {
 public:
  explicit pane_group_host(const tesk_settings_view &s) : settings(s) {}
  int group_mode() const override { return settings.get_group_status_display(); }
  int inverted_bars() const override { return settings.get_group_status_inverted_bars(); }
  int current_layout() const override { return settings.get_current_layout(); }
  int give_focus_back(wxWindow *from) override { return transfer_focus_main(from); }

 private:
  const tesk_settings_view &settings;
};

} // namespace

group_pane::group_pane(const group_pane_needs &n) : main(n.main), settings(n.settings) {}

group_pane::~group_pane()
{
  // The display goes with its parent window, after this.
  if (group)
    group->host = nullptr;
  delete host;
}

void group_pane::create(wxWindow *parent)
{
  frame = parent;
  host = new pane_group_host(settings);
  group = new tesk_group_display(parent, wxID_ANY, "main group display", host);
  group->Hide();
  go_home();
}

// Layout 0: a child of the main display's text area, which places it;
// layouts 1 and 2: a child of the frame, placed by the layout.
void group_pane::go_home()
{
  if (settings.get_current_layout() == 0) {
    wxWindow *area = main.text_area();
    if (!area)
      return;
    if (group->GetParent() != area)
      group->Reparent(area);
    main.embed_group(group);
    group->placement = TESK_GROUP_IN_DISPLAY;
  } else {
    if (group->GetParent() != frame)
      group->Reparent(frame);
    group->placement = TESK_GROUP_IN_FRAME;
  }
  group->redraw();
}

void group_pane::measure(tesk_layout_input *in)
{
  in->group_status_display = settings.get_group_status_display();
  in->group_height = group->get_height();
}

void group_pane::place(const tesk_pane_layout &layout)
{
  const tesk_pane_place &p = layout.group_display;
  if (!p.placed || group->placement != TESK_GROUP_IN_FRAME)
    return;
  group->set_geometry(p.x, p.y, p.width, p.height);
  group->redraw();
}

void group_pane::fonts_changed(int which)
{
  if (which == TESK_FONT_BUTTONS)
    group->measure_font();
}

void group_pane::theme_changed(int) { group->redraw(); }

void group_pane::option_changed(int option)
{
  if (option == TESK_SETTING_GROUP_DISPLAY)
    group->show_by_mode();
  else if (option == TESK_SETTING_LAYOUT)
    go_home();
}


void group_pane::disconnected() { group->clear(); }

void group_pane::tag_group(const char *, const char *data) { group->update(data); }
