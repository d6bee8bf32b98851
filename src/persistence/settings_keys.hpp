#pragma once
// Every key the game keeps in the settings store, with its type and what a reader takes when
// the key is absent. Readers and writers go through these entries, never through literals, so
// a key is spelled once and a reader cannot pick the wrong type.
//
// The shop's item keys (one per sword, dagger, helmet and armour) are the shop's own
// configuration; each holds `item_bought` and must not collide with a name here (is_fixed).
#include <array>
#include <string>
#include <string_view>

#include "persistence/number_text.hpp"
#include "platform/core/log.hpp"
#include "platform/store/settings_store.hpp"

namespace settings_keys {

template <class T>
struct Key {
    std::string_view name;
    T absent;  // what a reader takes when the store has no such key
};
using IntKey = Key<int>;
using FloatKey = Key<float>;
using StringKey = Key<std::string_view>;

// Gold the player holds. When absent the cross-scene gold keeps its value (0 on a first start).
inline constexpr IntKey gold{"gold", 0};
// Volumes 0..1. Cross-scene state assumes 0.5 when absent; the HUD's low-stamina sound and the
// button sounds play at full volume instead.
inline constexpr FloatKey snd_vol{"snd_vol", 0.5f};
inline constexpr float snd_vol_absent_full = 1.0f;
inline constexpr FloatKey mus_vol{"mus_vol", 0.5f};
// Item key of the equipped item of each kind; absent: the equipped item does not change.
inline constexpr StringKey e_sword{"e_sword", ""};
inline constexpr StringKey e_dagger{"e_dagger", ""};
inline constexpr StringKey e_helmet{"e_helmet", ""};
inline constexpr StringKey e_armor{"e_armor", ""};
// Value under each item key of the shop; only the key's presence is tested.
inline constexpr std::string_view item_bought = "bought";
// Interface language 0..8 (language file order). Absent: the start scene asks; loaders use 0.
inline constexpr IntKey lang{"lang", 0};
// Difficulty index 0..4.
inline constexpr IntKey diff{"diff", 0};
// Survival run in progress and the best survival score.
inline constexpr IntKey cur_score{"cur_score", 0};
inline constexpr IntKey high_score{"high_score", 0};
inline constexpr IntKey body_cnt{"body_cnt", 0};
// Health carried into the next survival battle; absent means full health (100 at creation).
inline constexpr FloatKey cur_health{"cur_health", 100.0f};
// The one-time notice has been shown; its value is always `warning_shown`.
inline constexpr StringKey warning{"warning", ""};
inline constexpr std::string_view warning_shown = "warning";
// Present (holding `no_pers_ads_set`) while the main menu's preference toggle is off.
inline constexpr IntKey NoPersAds{"NoPersAds", 0};
inline constexpr int no_pers_ads_set = 1;
// Nothing reads or writes it; the debug component deletes it.
inline constexpr std::string_view rate = "rate";

inline constexpr std::array<std::string_view, 16> fixed_names{
    gold.name,   snd_vol.name,   mus_vol.name,    e_sword.name,   e_dagger.name, e_helmet.name,
    e_armor.name, lang.name,     diff.name,       cur_score.name, high_score.name, body_cnt.name,
    cur_health.name, warning.name, NoPersAds.name, rate};

// True for a key of the table above, and for the empty name, which is no usable key either.
inline constexpr bool is_fixed(std::string_view name) {
    if (name.empty()) return true;
    for (auto n : fixed_names)
        if (n == name) return true;
    return false;
}

// --- typed access ---
inline int get(const ew::SettingsStore& s, const IntKey& k) { return s.get_int(k.name, k.absent); }
inline int get(const ew::SettingsStore& s, const IntKey& k, int absent) { return s.get_int(k.name, absent); }
// A stored volume outside 0..1 is a bad value: logged, and the nearest end is used.
inline float clamp_volume(std::string_view name, float v) {
    if (v >= 0.0f && v <= 1.0f) return v;
    const float used = v < 0.0f ? 0.0f : 1.0f;
    ew::log_warn("settings store: bad value for \"" + std::string(name) + "\" (" + number_text::general(v) +
                 ", outside 0..1); using " + (used == 0.0f ? "0" : "1"));
    return used;
}
inline float get(const ew::SettingsStore& s, const FloatKey& k, float absent) {
    const float v = s.get_float(k.name, absent);
    return k.name == snd_vol.name || k.name == mus_vol.name ? clamp_volume(k.name, v) : v;
}
inline float get(const ew::SettingsStore& s, const FloatKey& k) { return get(s, k, k.absent); }
inline std::string get(const ew::SettingsStore& s, const StringKey& k) { return s.get_string(k.name, k.absent); }

inline void set(ew::SettingsStore& s, const IntKey& k, int v) { s.set_int(k.name, v); }
inline void set(ew::SettingsStore& s, const FloatKey& k, float v) { s.set_float(k.name, v); }
inline void set(ew::SettingsStore& s, const StringKey& k, std::string_view v) { s.set_string(k.name, v); }

template <class T>
bool has(const ew::SettingsStore& s, const Key<T>& k) {
    return s.has(k.name);
}
template <class T>
void remove(ew::SettingsStore& s, const Key<T>& k) {
    s.remove(k.name);
}

}  // namespace settings_keys
