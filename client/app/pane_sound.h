// The sound pane: the audio output, started with the window when the sound
// switch is on and released at a requested exit, and the "sound" tag, heard
// only while the switch is on. It has no widget. "//soundtest" reaches the
// tag through the input-line processor. The sound switch is not one of the
// published options: its setter starts and stops the output itself.
#pragma once

#include "pane.h"

class sound_pane : public tesk_pane, public tesk_exit_pane {
 public:
  // Starts the output.
  void create(wxWindow *parent) override;
  void exiting() override;

  // Starts the output when the switch is on; one that cannot start turns the
  // switch off for this run.
  void start_output();
  void release();
  void tag_sound(const char *name, const char *data);
};
