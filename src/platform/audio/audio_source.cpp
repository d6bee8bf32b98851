#include "platform/audio/audio_source.hpp"

#include "platform/core/dump.hpp"

namespace ew {

// Stand-in until the audio backend exists: remembers only whether it was asked to play.
void AudioSource::play() { channel = 0; }
void AudioSource::stop() { channel = -1; }
bool AudioSource::is_playing() const { return channel >= 0; }
void AudioSource::set_volume(float v) { volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
void AudioSource::start() {
    if (play_on_start) play();
}
void AudioSource::on_destroy() { stop(); }
void AudioSource::dump(DumpWriter& out) const {
    out.field("clip", clip);
    out.field("volume", volume);
    out.field("playing", is_playing());
}

}  // namespace ew
