// Two-colour percentage bar.
#include "gauge_bar.h"

void tesk_gauge_render(tesk_bitmap *target, int width, int height, double percent, const tesk_color &left,
                       const tesk_color &right)
{
  if (!target || width < 1 || height < 1)
    return;
  double n = (double)width * percent / 100.0;
  // Clamps the split column: 0 when n is zero, negative or NaN (the negated test catches NaN),
  // width when it reaches or passes the right edge. Example: width 200 at 37.5 gives n = 75, so
  // columns 0..74 get the left colour and 75..199 the right.
  int split = !(n > 0) ? 0 : n >= width ? width : (int)n;
  if (split > 0)
    target->DrawFilledRectangle(0, 0, split - 1, height - 1, left);
  if (split < width)
    target->DrawFilledRectangle(split, 0, width - 1, height - 1, right);
}

// shown_percent starts at -1 so that the first set_percent or redraw_if_changed always redraws,
// even for a target of 0.
tesk_gauge_bar::tesk_gauge_bar(wxWindow *parent, wxWindowID id, const wxString &name)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      shown_percent(-1), target_percent(0), left_colour(0, 255, 0), right_colour(0, 0, 0)
{
}

void tesk_gauge_bar::set_left_colour(int r, int g, int b) { left_colour = tesk_color(r, g, b); }

void tesk_gauge_bar::set_right_colour(int r, int g, int b) { right_colour = tesk_color(r, g, b); }

void tesk_gauge_bar::set_percent(double percent)
{
  target_percent = percent;
  redraw_if_changed();
}

void tesk_gauge_bar::store_percent(double percent) { target_percent = percent; }

// Pairs with store_percent: several targets can be stored and then drawn once here, and only if
// the target differs from what render last drew.
void tesk_gauge_bar::redraw_if_changed()
{
  if (target_percent != shown_percent)
    redraw();
}

void tesk_gauge_bar::on_resize(bool) { redraw(); }

void tesk_gauge_bar::render(tesk_bitmap *target)
{
  if (!target)
    return;
  tesk_gauge_render(target, target->GetWidth(), target->GetHeight(), target_percent, left_colour, right_colour);
  // Records what was drawn, so the next redraw_if_changed can skip an unchanged target.
  shown_percent = target_percent;
}
