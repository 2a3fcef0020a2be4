// Panel-manager base: stores geometry and visibility and forwards to the subclass.
#include "layout_group.h"

tesk_layout_group::tesk_layout_group(wxWindow *owner_window)
    : owner(owner_window), x(0), y(0), width(10), height(10), visible(1)
{
}

tesk_layout_group::~tesk_layout_group() {}

void tesk_layout_group::set_geometry(int new_x, int new_y, int new_width, int new_height)
{
  x = new_x;
  y = new_y;
  width = new_width;
  height = new_height;
  layout(new_x, new_y, new_width, new_height);
}

void tesk_layout_group::set_visible(bool show_it)
{
  visible = show_it ? 1 : 0;
  show(show_it);
}
