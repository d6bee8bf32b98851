/*
 * Runs the start menu: start copies the cross-scene volumes into sliders and audio sources, and
 * update refreshes the gold text. Both ways into a battle go through begin_load, which sets the
 * tutorial flag and starts a coroutine that loads the scene and feeds the progress display. The
 * load_ pointer doubles as the "already loading" mark; it is not cleared here, so later requests
 * return early.
 */
#include "frontend/Start_scene_man.hpp"

#include "persistence/links.hpp"
#include "persistence/number_text.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"

namespace keys = settings_keys;

namespace {

// The shown value only: the sliders' and toggle's change events store what they are given, and
// showing the stored value must not store anything (a missing "snd_vol" would become 0.5).
void show_value(ew::Slider* s, float v) {
    // Limits the shown value to 0..1: -0.2 shows as 0 and 1.4 as 1.
    if (s) s->value = v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

void Start_scene_man::start() {
    if (transfer_items* t = trans_scr.get()) {
        show_value(mus_vol_slider.get(), t->music_vol);
        show_value(sound_vol_slider.get(), t->sound_vol);
    }
    Audio_set();
    // The time scale belongs to the app, not to this scene, so a value left by an earlier scene
    // would otherwise carry over into the menu.
    app().time().set_time_scale(1.0f);
    // The key's presence means off, so a store without the key shows the toggle on.
    if (ew::Toggle* tog = noAdsTog.get()) tog->is_on = !keys::has(app().store(), keys::NoPersAds);
}

void Start_scene_man::update() {
    if (gold_show && trans_scr) gold_show->text = number_text::plain(trans_scr->gold);
}

// Without the cross-scene state both sources keep the volume they have.
void Start_scene_man::Audio_set() {
    transfer_items* t = trans_scr.get();
    if (!t) return;
    if (ew::AudioSource* m = music.get()) m->set_volume(t->music_vol);
    if (ew::AudioSource* b = btn_sound.get()) b->set_volume(t->sound_vol);
}

void Start_scene_man::To_battle() { begin_load(false); }
void Start_scene_man::Tutorial() { begin_load(true); }

void Start_scene_man::begin_load(bool tutorial) {
    if (load_) return;
    if (!app().has_scene(kBattleScene)) {
        ew::log_error("Start_scene_man: there is no battle scene to load");
        return;
    }
    // Set after both checks, so a refused request leaves the flag alone, and before the load
    // begins. The flag is static and thus does not depend on an object of this scene.
    transfer_items::tutorial = tutorial;
    start_routine(Load_battle_scene());
}

ew::Routine Start_scene_man::Load_battle_scene() {
    // Kept in the member rather than a local, so that begin_load, loading() and dump see the
    // running load.
    load_ = app().load_scene_async(kBattleScene);
    if (ew::SceneObject* screen = load_screen.get()) screen->set_active(true);
    // The first check is in the frame the load starts; the engine switches scenes once it is done.
    while (!load_->done) {
        // The bar and the label are looked up again in each pass, and either may be missing
        // without stopping the other.
        const float progress = load_->progress;
        if (ew::Slider* bar = progress_bar.get()) bar->value = progress;
        if (ew::Label* txt = load_progress_show_txt.get()) txt->text = number_text::percent(progress);
        co_await ew::next_frame();
    }
}

void Start_scene_man::Exit() { app().quit(); }

void Start_scene_man::Dev_page() { app().open_url(links::developer_page()); }

void Start_scene_man::SetNoPersAds(bool set) {
    if (set)
        keys::remove(app().store(), keys::NoPersAds);
    else
        keys::set(app().store(), keys::NoPersAds, keys::no_pers_ads_set);
}

void Start_scene_man::dump(ew::DumpWriter& out) const {
    out.field("loading", loading());
    out.field("progress", load_ ? load_->progress : 0.0f);
}
