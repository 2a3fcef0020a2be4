// tesk_gauge_bar: a two-colour percentage bar, the left colour up to the
// percentage and the right colour after it. Complete, though no pane uses it.
#pragma once

#include "embedded_window.h"

// Fills width x height of target: the left colour over the first
// width * percent / 100 columns (clamped to 0 .. width), the right colour after.
void tesk_gauge_render(tesk_bitmap *target, int width, int height, double percent, const tesk_color &left,
                       const tesk_color &right);

class tesk_gauge_bar : public tesk_embedded_window {
 public:
  tesk_gauge_bar(wxWindow *parent, wxWindowID id, const wxString &name);

  void set_left_colour(int r, int g, int b);
  void set_right_colour(int r, int g, int b);
  // Stores the target and redraws when it differs from the one shown.
  void set_percent(double percent);
  // Stores the target without drawing.
  void store_percent(double percent);
  void redraw_if_changed();

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;

  double shown_percent;   // -1 until first drawn
  double target_percent;
  tesk_color left_colour, right_colour;
};
