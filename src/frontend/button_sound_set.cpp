#include "frontend/button_sound_set.hpp"

#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene_object.hpp"

namespace keys = settings_keys;

// Number texts are en-US by construction (number_text never reads the locale), so there is no
// culture to switch here.
void button_sound_set::start() {
    if (ew::AudioSource* source = object().try_get<ew::AudioSource>())
        source->set_volume(keys::get(app().store(), keys::snd_vol, keys::snd_vol_absent_full));
}
