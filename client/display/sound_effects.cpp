// Built-in effects: a noise burst for a click, a blip for a bump.
#include "sound_effects.h"

#include "sound_mixer.h"

void tesk_sound_play_click() { add_sound(new tesk_noise_burst_sound); }
void tesk_sound_play_blip() { add_sound(new tesk_blip_sound); }
