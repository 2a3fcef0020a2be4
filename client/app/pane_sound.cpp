// The sound pane: starting and releasing the audio output, and the "sound" tag.
#include "pane_sound.h"

#include "audio_output.h"
#include "debug_level.h"
#include "settings_edit.h"
#include "soundpack.h"

sound_pane::sound_pane(const sound_pane_needs &n) : needs(n) {}

void sound_pane::create(wxWindow *) { start_output(); }
// The output is released before the settings are saved.
void sound_pane::exiting() { release(); }

void sound_pane::start_output()
{
  if (!needs.settings.get_system_audio() || ::start_audio())
    return;
  TESK_DEBUG(2, "Warning in tesk_mw::delayed_initialization() - unable to open audio path.  Disabling in config.\n");
  // Off for this run only; the window marks its menu item once every pane is
  // made.
  needs.edits.audio_unavailable_this_run();
}

void sound_pane::release() { ::release_audio(); }

void sound_pane::tag_sound(const char *, const char *data)
{
  if (needs.settings.get_system_audio())
    tesk_soundpack::parse_audio_tag(data);
}
