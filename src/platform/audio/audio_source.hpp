#pragma once
#include <string>

#include "platform/core/component.hpp"

namespace ew {

class AudioBackend;

// A sound or music player on a scene object. The clip is a packaged path ("sounds/hit.wav").
// Sounds keep playing through pauses of the time scale; removing the object stops them.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;  // 0..1; written directly, it reaches a playing sound on the next frame
    bool loop = false;    // a looping clip plays until stopped
    bool play_on_start = false;

    ~AudioSource() override;

    // Starts the clip from its beginning, cutting this source's previous sound.
    void play();
    void stop();
    bool is_playing() const;
    // Clamped to 0..1; a playing sound changes at once.
    void set_volume(float v);

    const char* kind() const override { return "AudioSource"; }
    void dump(DumpWriter& out) const override;
    void start() override;
    void update() override;
    void on_destroy() override;

    int channel = -1;  // backend's voice while playing, -1 for none

private:
    AudioBackend* backend_ = nullptr;  // the app's backend, which outlives every scene
    float sent_volume_ = 0;
};

}  // namespace ew
