/*
 * Ties a scene object to one backend voice at a time. The backend is looked up at the first
 * play(); until then stopping or setting the volume touches no sound. `volume` can be written from
 * outside, so update() compares it with the level last sent.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/audio/audio_backend.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"

namespace ew {

AudioSource::~AudioSource() {
    // A source removed before it ever woke gets no on_destroy; its sound must still end.
    if (backend_ && channel > 0) backend_->stop(channel);
}

void AudioSource::play() {
    if (!backend_) backend_ = &app().service<AudioBackend>();
    if (channel > 0) backend_->stop(channel);
    volume = AudioBackend::clamp_volume(volume);
    sent_volume_ = volume;
    const int voice = backend_->play(clip, volume, loop, object().name);
    // The backend's 0 for "nothing plays" becomes this class's -1.
    channel = voice > 0 ? voice : -1;
}

void AudioSource::stop() {
    if (backend_ && channel > 0) backend_->stop(channel);
    channel = -1;
}

bool AudioSource::is_playing() const { return backend_ && channel > 0 && backend_->is_playing(channel); }

void AudioSource::set_volume(float v) {
    volume = AudioBackend::clamp_volume(v);
    // Without a voice the level is only stored, and the next play() sends it.
    if (backend_ && channel > 0 && volume != sent_volume_) {
        sent_volume_ = volume;
        backend_->set_volume(channel, volume);
    }
}

void AudioSource::start() {
    if (play_on_start) play();
}

void AudioSource::update() {
    // set_volume() clamps and stores the level, so a direct write of 1.5 is sent once as 1.
    if (channel > 0 && volume != sent_volume_) set_volume(volume);
}

void AudioSource::on_destroy() { stop(); }

void AudioSource::dump(DumpWriter& out) const {
    out.field("clip", clip);
    out.field("volume", volume);
    out.field("loop", loop);
    out.field("playing", is_playing());
}

}  // namespace ew
