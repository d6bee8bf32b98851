#pragma once
#include <string>

#include "platform/core/component.hpp"

namespace ew {

// A sound or music player on a scene object. The clip is a packaged path ("sounds/hit.wav").
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;
    bool play_on_start = false;

    void play();
    void stop();
    bool is_playing() const;
    void set_volume(float v);

    const char* kind() const override { return "AudioSource"; }
    void dump(DumpWriter& out) const override;
    void start() override;
    void on_destroy() override;

    int channel = -1;  // backend's handle while playing
};

}  // namespace ew
