// The group display's wing: creating it, its place in the three layouts (a
// child of the main display's text area in layout 0, of the frame in layouts
// 1 and 2), the host it reads its look through, the disconnect hook and the
// "group" tag.
#include "mw.h"

#include "group_display.h"
#include "main_display.h"
#include "ov_config.h"
#include "textctrl.h"

namespace {

class mw_group_host : public tesk_group_host {
 public:
  int group_mode() const override { return OvConfig::instance()->get_group_status_display(); }
  int inverted_bars() const override { return OvConfig::instance()->get_group_status_inverted_bars(); }
  int current_layout() const override { return OvConfig::instance()->get_current_layout(); }
  int give_focus_back(wxWindow *from) override { return transfer_focus_main(from); }
};

} // namespace

void tesk_mw::create_group_display()
{
  if (group_display)
    return;
  group_host = new mw_group_host;
  group_display = new tesk_group_display(this, wxID_ANY, "main group display", group_host);
  group_display->Hide();
}

void tesk_mw::destroy_group_host()
{
  if (group_display)
    group_display->host = nullptr;
  delete group_host;
  group_host = nullptr;
}

void tesk_mw::place_group_display()
{
  if (!group_display || !main_display)
    return;
  if (OvConfig::instance()->get_current_layout() == 0) {
    if (group_display->GetParent() != main_display->text_window)
      group_display->Reparent(main_display->text_window);
    main_display->group_display = group_display;
    group_display->placement = TESK_GROUP_IN_DISPLAY;
  } else {
    if (group_display->GetParent() != this)
      group_display->Reparent(this);
    group_display->placement = TESK_GROUP_IN_FRAME;
  }
  group_display->redraw();
}

void tesk_mw::place_group_in_column(int x, int y, int width, int height)
{
  if (!group_display || group_display->placement != TESK_GROUP_IN_FRAME)
    return;
  group_display->set_geometry(x, y, width, height);
  group_display->redraw();
}

void tesk_mw::clear_group_display()
{
  if (group_display)
    group_display->clear();
}

void tesk_mw::hide_group_display()
{
  if (group_display)
    group_display->Hide();
}

void tesk_mw::group_display_measure_font()
{
  if (group_display)
    group_display->measure_font();
}

void tesk_mw::tag_group(const char *, const char *data)
{
  if (group_display)
    group_display->update(data);
}
