/*
 * Plays clips through SDL_mixer, or only times them against the app's real clock when there is no
 * device. play() opens the device on first use, fetches the clip from a cache, takes a free
 * channel and stores the voice under a new id. Later calls look that id up and ask voice_alive()
 * whether the sound still runs. No callback reports a finished sound: its entry stays in the voice
 * table until a later play() or stop() drops it.
 */
#include "platform/audio/audio_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"

namespace ew {
namespace {
// Long sessions keep only the newest part of the history.
constexpr std::size_t kHistoryKeep = 4096;

int mixer_volume(float v) { return static_cast<int>(std::lround(AudioBackend::clamp_volume(v) * MIX_MAX_VOLUME)); }

// Silent runs' clip lengths kept across runs, by assets folder and packaged path.
struct Kept {
    bool on = false;
    std::map<std::string, double> lengths;
};
Kept& kept() {
    static Kept k;
    return k;
}
}  // namespace

void AudioBackend::keep_for_process(bool on) {
    kept().on = on;
    if (!on) kept().lengths.clear();
}

AudioBackend::AudioBackend(App& app) : app_(app) {}

AudioBackend::~AudioBackend() {
    // Only device mode has anything to release, since a failed open already undid its own steps.
    // Channels are halted before the chunks they read from are freed, and the chunks go before the
    // mixer closes.
    if (state_ != State::device) return;
    Mix_HaltChannel(-1);
    for (auto& [path, c] : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioBackend::open_once() {
    if (state_ != State::unopened) return;
    // Set before anything can fail, so each early return leaves a working silent backend and the
    // open is not tried again.
    state_ = State::silent;
    if (app_.options().headless) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warn(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log_warn("audio: this mixer cannot decode Ogg Vorbis; .ogg clips stay silent");
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_warn(std::string("audio: cannot open the sound device (") + Mix_GetError() + "), playing silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // The owner table has entries in device mode only. Voice ids start at 1, which leaves 0 free
    // to mean no owner.
    channel_owner_.assign(kChannels, 0);
    state_ = State::device;
}

// The returned reference stays good while more clips are added, because a std::map does not move
// its entries.
const AudioBackend::Clip& AudioBackend::clip(const std::string& path) {
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second;
    Clip c;
    // The assets root is part of the key, so the same packaged path under two roots keeps two
    // lengths.
    const std::string kept_key = app_.assets().root() + '\n' + path;
    if (state_ != State::device && kept().on)
        if (auto k = kept().lengths.find(kept_key); k != kept().lengths.end()) {
            c.length = k->second;
            c.ok = true;
            return clips_.emplace(path, c).first->second;
        }
    // Every failure is cached, so each bad path is logged once and not read again.
    const auto bytes = app_.assets().read(path);
    if (!bytes) {
        log_warn("audio: missing clip " + path);
    } else if (state_ == State::device) {
        // The stream reads straight from `bytes`, which lives until the end of this call; the 1
        // makes the mixer close the stream, on failure too.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        c.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!c.chunk) {
            log_warn("audio: cannot read clip " + path + " (" + Mix_GetError() + ")");
        } else {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            // The mixer converts a loaded chunk to the device's format, so the length follows from
            // the device's spec and not the file's. At 44100 Hz, 16-bit stereo, a frame is 4 bytes
            // and 176400 bytes last 1 second.
            const double frame_bytes = channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
            c.length = freq > 0 && frame_bytes > 0 ? c.chunk->alen / (freq * frame_bytes) : 0;
            c.ok = true;
        }
    } else if (const auto len = clip_length_seconds(*bytes)) {
        c.length = *len;
        c.ok = true;
        if (kept().on) kept().lengths.emplace(kept_key, *len);
    } else {
        log_warn("audio: cannot read clip " + path + " (not a WAV or Ogg Vorbis file)");
    }
    return clips_.emplace(path, c).first->second;
}

// Asks the mixer and not the owner table, whose entry still names the old voice after a sound ends
// by itself.
int AudioBackend::free_channel() const {
    for (int ch = 0; ch < static_cast<int>(channel_owner_.size()); ++ch)
        if (!Mix_Playing(ch)) return ch;
    return -1;
}

// Both device checks are needed. If voice 3 ended on channel 0 and voice 7 now plays there, the
// channel is busy but its owner is 7, so voice 3 counts as finished. In silent mode a 1.5 s clip
// started at 10.0 lives until 11.5.
bool AudioBackend::voice_alive(const Voice& v, int id) const {
    if (state_ == State::device) return v.channel >= 0 && channel_owner_[v.channel] == id && Mix_Playing(v.channel);
    return v.loop || app_.time().real_time() < v.ends_at;
}

void AudioBackend::forget_finished() {
    std::erase_if(voices_, [this](const auto& kv) { return !voice_alive(kv.second, kv.first); });
}

int AudioBackend::play(const std::string& path, float volume, bool loop, const std::string& source) {
    open_once();
    const Clip& c = clip(path);
    if (!c.ok) return 0;
    forget_finished();
    Voice v{path, -1, 0, loop, clamp_volume(volume), source};
    if (state_ == State::device) {
        const int ch = free_channel();
        if (ch < 0) {
            if (!full_reported_) log_warn("audio: all " + std::to_string(channel_owner_.size()) + " channels busy; a sound was dropped");
            full_reported_ = true;
            return 0;
        }
        // Volume first, so the sound never starts at the last user's level.
        Mix_Volume(ch, mixer_volume(v.volume));
        if (Mix_PlayChannel(ch, c.chunk, loop ? -1 : 0) < 0) {
            log_warn("audio: cannot play " + path + " (" + Mix_GetError() + ")");
            return 0;
        }
        v.channel = ch;
    } else {
        v.ends_at = app_.time().real_time() + c.length;
    }
    // An id is used up only once the sound has started; failures above return 0 and leave no voice
    // or history entry.
    const int id = next_voice_++;
    if (v.channel >= 0) channel_owner_[v.channel] = id;
    // Recorded before the move below empties the voice's strings.
    record(AudioEvent::Kind::play, v);
    voices_.emplace(id, std::move(v));
    return id;
}

void AudioBackend::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const bool alive = voice_alive(it->second, voice);
    // A finished voice must not halt its channel, which may already carry another voice's sound.
    if (alive) {
        if (state_ == State::device) Mix_HaltChannel(it->second.channel);
        record(AudioEvent::Kind::stop, it->second);
    }
    if (it->second.channel >= 0 && channel_owner_[it->second.channel] == voice) channel_owner_[it->second.channel] = 0;
    voices_.erase(it);
}

void AudioBackend::set_volume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !voice_alive(it->second, voice)) return;
    Voice& v = it->second;
    const float level = clamp_volume(volume);
    // An unchanged level, compared after clamping, reaches neither the mixer nor the history.
    if (level == v.volume) return;
    v.volume = level;
    if (state_ == State::device) Mix_Volume(v.channel, mixer_volume(level));
    record(AudioEvent::Kind::volume, v);
}

bool AudioBackend::is_playing(int voice) {
    auto it = voices_.find(voice);
    return it != voices_.end() && voice_alive(it->second, voice);
}

void AudioBackend::record(AudioEvent::Kind kind, const Voice& v) {
    // Trims in bulk: at 8192 entries the oldest 4096 go, so the cost of shifting the rest comes
    // once in 4096 records.
    if (history_.size() >= 2 * kHistoryKeep) history_.erase(history_.begin(), history_.end() - kHistoryKeep);
    history_.push_back({kind, v.clip, v.volume, v.loop, v.source, app_.time().frame_count(), app_.time().real_time()});
}

}  // namespace ew
