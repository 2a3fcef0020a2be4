// tesk_status_display: the vital bars panel above the status bar, with the hit
// point, mana and movement bars, the enemy's health and the layered experience
// bar. The values, layout and drawing are plain code in vital_bars.h.
#pragma once

#include "status_panel.h"
#include "vital_bars.h"

class tesk_status_display : public tesk_status_panel {
 public:
  // Created hidden (reset); the main window names it "main status display".
  tesk_status_display(wxWindow *parent, wxWindowID id, const wxString &name, tesk_status_host *host);

  // Stores the mode: 0 the bars, 1 and 2 the health graph. Nothing in the
  // client changes it from 0.
  virtual void set_mode(int mode);
  // Values -1 of 1, no enemy, no experience; hides the panel.
  virtual void reset();
  // Redraws (after a theme change).
  void refresh();
  void sort_exp_segments();

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  void OnMouse(wxMouseEvent &event);

  tesk_vitals values;
  tesk_vital_layout layout;

 private:
  wxDECLARE_EVENT_TABLE();
};
