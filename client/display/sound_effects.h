// The two built-in effects other panes play: the click of a button press and
// the bump of a blocked walk. Each starts a new source in the mixer; with
// output off nothing is heard and nothing is kept. GUI thread only.
#pragma once

void tesk_sound_play_click();
void tesk_sound_play_blip();
