// The sound pane: the audio output, started with the window when the sound
// switch is on and released at a requested exit, and the "sound" tag, heard
// only while the switch is on. It has no widget. "//soundtest" reaches the
// tag through the input-line processor. The sound switch is not one of the
// published options: its setter starts and stops the output itself.
#pragma once

#include "pane.h"

struct sound_pane_needs {
  const tesk_settings_view &settings;  // the sound switch
  tesk_settings_edit &edits;           // the switch off for a run without output
};

class sound_pane : public tesk_pane, public tesk_exit_pane {
 public:
  explicit sound_pane(const sound_pane_needs &needs);
  // Starts the output.
  void create(wxWindow *parent) override;
  void exiting() override;

  // Starts the output when the switch is on; one that cannot start turns the
  // switch off for this run.
  void start_output();
  void release();
  void tag_sound(const char *name, const char *data);

 private:
  sound_pane_needs needs;
};
