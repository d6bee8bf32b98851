#pragma once
// The game's sounds, each rendered from code. `render` returns samples in -1..1 already at the
// file's level; `wav_bytes` turns them into a 16-bit mono WAV.
#include <cstdint>
#include <string>
#include <vector>

#include "dsp.hpp"

namespace soundgen {

struct SoundDef {
    const char* file;         // name in assets/sounds
    const char* description;  // one line for the listing
    Buffer (*render)();
};

const std::vector<SoundDef>& catalogue();

// Effects
Buffer render_hit();
Buffer render_parry();
Buffer render_whoosh();
Buffer render_scream();
Buffer render_click();
Buffer render_low_stamina();
// Music loops
Buffer render_music_menu();
Buffer render_music_battle();
// The music before its level is set. `passes` 0 gives the loop: one pass, wrapped round and
// settled. n > 0 plays the score n times straight through, as a band would; its later passes
// must match the loop, which is what makes the loop join.
Buffer music_menu_mix(int passes);
Buffer music_battle_mix(int passes);

// Level setting (see README): one-shots by their loudest tenth of a second, loops by their
// average over the whole loop; neither past a peak ceiling.
double loudest_window_rms(const Buffer& b, double window_s);
Buffer to_loudness(Buffer b, double loud_db, double ceiling_db);
Buffer to_rms(Buffer b, double rms_db, double ceiling_db);

std::vector<std::uint8_t> wav_bytes(const Buffer& samples);

}  // namespace soundgen
