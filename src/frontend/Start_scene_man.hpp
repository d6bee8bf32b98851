#pragma once
// The main menu's controller: volumes, time scale and the preference toggle when the start scene
// starts, the gold balance every frame, and the way into a battle or the tutorial behind the
// loading screen. Sits on "Logic" beside the cross-scene state, which calls Audio_set back.
#include <memory>

#include "persistence/transfer_items.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

namespace ew {
struct SceneLoad;
}

class Start_scene_man : public ew::Component, public Menu_audio {
public:
    static constexpr int kBattleScene = 1;

    ew::Ref<transfer_items> trans_scr;
    ew::Ref<ew::Label> gold_show;
    ew::Ref<ew::SceneObject> load_screen;  // hidden until a battle is loaded
    ew::Ref<ew::Slider> progress_bar;
    ew::Ref<ew::Label> load_progress_show_txt;
    ew::Ref<ew::Slider> mus_vol_slider;
    ew::Ref<ew::Slider> sound_vol_slider;
    ew::Ref<ew::AudioSource> music;
    ew::Ref<ew::AudioSource> btn_sound;
    ew::Ref<ew::Toggle> noAdsTog;

    // A battle (or the tutorial) behind the loading screen. A second call while a load runs is
    // ignored, so a double tap neither starts a second load nor flips the tutorial flag.
    void To_battle();
    void Tutorial();
    // Music and click sound from the cross-scene volumes.
    void Audio_set() override;
    void Exit();
    // The developer's page on the store, in the system browser.
    void Dev_page();
    // The toggle's new state: off stores "NoPersAds", on deletes it.
    void SetNoPersAds(bool set);

    bool loading() const { return load_ != nullptr; }

    void start() override;
    void update() override;
    const char* kind() const override { return "Start_scene_man"; }
    void dump(ew::DumpWriter& out) const override;

private:
    void begin_load(bool tutorial);
    ew::Routine Load_battle_scene();

    std::shared_ptr<ew::SceneLoad> load_;
};
