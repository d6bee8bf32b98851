#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/app/app.hpp"

struct Mix_Chunk;

namespace ew {

// One thing the sound device was told, kept so that tests and bug reports can see what played.
struct AudioEvent {
    enum class Kind { play, stop, volume };
    Kind kind = Kind::play;
    std::string clip;
    float volume = 1.0f;  // 0..1, as sent to the device
    bool loop = false;
    std::string source;   // name of the scene object that asked, if any
    std::uint64_t frame = 0;
    double real_time = 0;
};

// The app's sound device: SDL_mixer in windowed runs, a silent stand-in headless or when no
// device can be opened. Both keep the same history and the same idea of what is playing.
// Sounds are addressed by voice handles (> 0) that are never reused, so a stale handle can
// never touch a sound that another source started later on the same mixer channel.
class AudioBackend : public Service {
public:
    static constexpr int kChannels = 32;

    explicit AudioBackend(App& app);
    ~AudioBackend() override;

    // Starts a clip (a packaged path). Returns the voice, or 0 when nothing plays: missing or
    // unreadable clip (logged once per path) or no free channel.
    int play(const std::string& clip, float volume, bool loop, const std::string& source = {});
    // Stops a voice if it is still playing; a finished or unknown voice is left alone.
    void stop(int voice);
    void set_volume(int voice, float volume);
    bool is_playing(int voice);

    // Clamps to 0..1; anything not a number is silence.
    static float clamp_volume(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }

    // While on, the lengths of the clips a silent run read are kept for the later runs of this
    // process (see AnimLibrary::keep_for_process). Turning it off forgets them.
    static void keep_for_process(bool on);

    // True once a real device is in use (first play of a windowed run).
    bool device_open() const { return state_ == State::device; }
    bool silent() const { return state_ != State::device; }

    const std::vector<AudioEvent>& history() const { return history_; }
    void clear_history() { history_.clear(); }

private:
    enum class State { unopened, device, silent };
    struct Clip {
        bool ok = false;
        double length = 0;             // seconds
        Mix_Chunk* chunk = nullptr;    // device mode only
    };
    struct Voice {
        std::string clip;
        int channel = -1;              // device mode
        double ends_at = 0;            // silent mode, real time; loops never end
        bool loop = false;
        float volume = 1.0f;
        std::string source;
    };

    void open_once();
    const Clip& clip(const std::string& path);
    void record(AudioEvent::Kind kind, const Voice& v);
    int free_channel() const;
    bool voice_alive(const Voice& v, int id) const;
    void forget_finished();

    App& app_;
    State state_ = State::unopened;
    std::map<std::string, Clip> clips_;
    std::map<int, Voice> voices_;
    std::vector<int> channel_owner_;  // voice on each mixer channel, 0 for none
    int next_voice_ = 1;
    bool full_reported_ = false;
    std::vector<AudioEvent> history_;
};

}  // namespace ew
