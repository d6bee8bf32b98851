/*
 * Carries gold, equipment and volumes from one scene to the next. On waking, an instance refreshes
 * the statics for gold and volumes from the settings store and then copies the statics into its
 * own fields. Later changes write field and static together, so the next scene's instance starts
 * from the same values; gold and volumes go to the store as well.
 */
#include "persistence/transfer_items.hpp"

#include <cstdint>

#include "common/scene_names.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"

int transfer_items::gold_trans = 0;
int transfer_items::armor_trans = 0;
int transfer_items::helmet_trans = 0;
int transfer_items::sword_trans = 0;
int transfer_items::dagger_trans = 0;
float transfer_items::sound_vol_trans = 0.0f;
float transfer_items::music_vol_trans = 0.0f;
bool transfer_items::tutorial = false;
bool transfer_items::rate_shown = false;
EW_STATIC_RESET(transfer_items::reset_statics(););

void transfer_items::reset_statics() {
    gold_trans = armor_trans = helmet_trans = sword_trans = dagger_trans = 0;
    sound_vol_trans = music_vol_trans = 0.0f;
    tutorial = rate_shown = false;
}

namespace keys = settings_keys;

void transfer_items::awake() {
    // Number texts are en-US by construction (number_text never reads the locale), so there is
    // no culture to switch here.
    auto& store = app().store();
    // Without a stored value the static is left alone, so gold held from an earlier scene
    // survives.
    if (keys::has(store, keys::gold)) gold_trans = keys::get(store, keys::gold);
    gold = gold_trans;
    helmet = helmet_trans;
    armor = armor_trans;
    sword = sword_trans;
    dagger = dagger_trans;
    // Unlike gold, a volume missing from the store replaces the static with the key's default, and
    // a stored one is clamped to 0..1 on the way in.
    music_vol_trans = keys::get(store, keys::mus_vol);
    sound_vol_trans = keys::get(store, keys::snd_vol);
    sound_vol = sound_vol_trans;
    music_vol = music_vol_trans;
    // The reference holds a Component, so the interface found on this object is cast across to it;
    // menu() casts back. With no such component it stays empty and volume changes skip the menu.
    start_man.reset(dynamic_cast<ew::Component*>(object().try_get<Menu_audio>()));
}

Menu_audio* transfer_items::menu() const { return dynamic_cast<Menu_audio*>(start_man.get()); }

void transfer_items::Change_gold(int gold_temp) {
    // Wraps like the 32-bit int it is instead of overflowing into undefined behaviour; play
    // stays far from the limits.
    gold = static_cast<int>(static_cast<std::uint32_t>(gold) + static_cast<std::uint32_t>(gold_temp));
    gold_trans = gold;
    keys::set(app().store(), keys::gold, gold);
    // Scene 0 is the start scene, the only one where the pop-up is looked up.
    if (app().active_scene_index() != 0) return;
    if (Gold_popup* popup = ew::find_named<Gold_popup>(scene(), scene_names::logic))
        popup->Spawn_txt(gold_temp);
    else
        ew::log_warn("Change_gold: no gold pop-up on \"Logic\" in the start scene");
}

void transfer_items::Change_sword(int temp) { sword = sword_trans = temp; }
void transfer_items::Change_dagger(int temp) { dagger = dagger_trans = temp; }
void transfer_items::Change_armor(int temp) { armor = armor_trans = temp; }
void transfer_items::Change_helmet(int temp) { helmet = helmet_trans = temp; }

// Static, field and store are all updated before Audio_set is called, since the menu takes its
// levels from the cross-scene volumes and would otherwise apply the old one.
void transfer_items::Set_sound(float temp) {
    sound_vol_trans = temp;
    sound_vol = temp;
    keys::set(app().store(), keys::snd_vol, temp);
    if (auto* m = menu()) m->Audio_set();
}

void transfer_items::Set_music(float temp) {
    music_vol_trans = temp;
    music_vol = temp;
    keys::set(app().store(), keys::mus_vol, temp);
    if (auto* m = menu()) m->Audio_set();
}

void transfer_items::dump(ew::DumpWriter& out) const {
    out.field("gold", gold);
    out.field("sword", sword);
    out.field("dagger", dagger);
    out.field("helmet", helmet);
    out.field("armor", armor);
    out.field("sound_vol", sound_vol);
    out.field("music_vol", music_vol);
    out.field("tutorial", tutorial);
}
