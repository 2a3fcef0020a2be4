// The sound wing of the main window: audio output started with the window
// (when the sound switch is on) and released at shutdown, and the "sound" tag,
// heard only while the switch is on. "//soundtest" reaches the tag through
// the input-line processor.
#include "mw.h"

#include "audio_output.h"
#include "debug_level.h"
#include "ov_config.h"
#include "soundpack.h"

void tesk_mw::start_audio_output()
{
  OvConfig *c = OvConfig::instance();
  if (!c->get_system_audio() || ::start_audio())
    return;
  TESK_DEBUG(2, "Warning in tesk_mw::delayed_initialization() - unable to open audio path.  Disabling in config.\n");
  c->audio_unavailable_this_run();
  mark_menus();
}

void tesk_mw::release_audio() { ::release_audio(); }

void tesk_mw::tag_sound(const char *, const char *data)
{
  if (OvConfig::instance()->get_system_audio())
    tesk_soundpack::parse_audio_tag(data);
}
