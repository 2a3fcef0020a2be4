// tesk_settings_edit: the few settings a pane changes itself, not through a
// menu: the automap's switch, docking and size, a popup window's saved place
// and size, and the sound switch when the audio output cannot start. The
// panes read every setting through tesk_settings_view (settings_view.h).
#pragma once

#include "settings_view.h"

struct tesk_settings_edit {
  virtual ~tesk_settings_edit() = default;
  virtual void set_automap_display(int value) = 0;
  virtual void set_automap_docked(int value) = 0;
  virtual void set_automap_size(int value) = 0;
  // Replaces the saved geometry of the popup geometry.name names.
  virtual void set_popup_geometry(const single_popup_window &geometry) = 0;
  // Sound is off for this run; the saved choice stays as it was.
  virtual void audio_unavailable_this_run() = 0;
};

// The edits as the configuration store makes them (settings_edit.cpp).
struct tesk_store_settings_edit : tesk_settings_edit {
  void set_automap_display(int value) override;
  void set_automap_docked(int value) override;
  void set_automap_size(int value) override;
  void set_popup_geometry(const single_popup_window &geometry) override;
  void audio_unavailable_this_run() override;
};
