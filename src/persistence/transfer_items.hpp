#pragma once
// Cross-scene state: gold, the equipped items, the two volumes and the tutorial flag. The
// values live in the class statics for the whole run; each scene's instance (on "Logic")
// copies them when it is created, and the scene's other components read the instance fields.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

// What the main menu does when a volume changes. Start_scene_man implements it; the cross-scene
// state on the same object finds it there when it is created:
//   class Start_scene_man : public ew::Component, public Menu_audio {
//       void Audio_set() override;  // music and click sound from the cross-scene volumes
//   };
class Menu_audio {
public:
    virtual ~Menu_audio() = default;
    virtual void Audio_set() = 0;
};

// What shows a gold change as a floating text in the start scene. Gold_spawner implements it
// and sits on the start scene's "Logic", where Change_gold finds it.
class Gold_popup {
public:
    virtual ~Gold_popup() = default;
    virtual void Spawn_txt(int mon) = 0;
};

class transfer_items : public ew::Component {
public:
    // --- one copy per run ---
    static int gold_trans;
    static int armor_trans;
    static int helmet_trans;
    static int sword_trans;
    static int dagger_trans;
    static float sound_vol_trans;
    static float music_vol_trans;
    static bool tutorial;  // the battle about to be loaded is the tutorial

    // --- copies for this scene ---
    int helmet = 0;
    int armor = 0;
    int sword = 0;
    int dagger = 0;
    int gold = 0;
    float sound_vol = 0.0f;
    float music_vol = 0.0f;

    // Adds gold_temp (negative to spend) to this scene's gold, holds it for the other scene and
    // stores it. In the start scene a floating text on "Logic" shows the change.
    void Change_gold(int gold_temp);
    // Set the instance field and the static of one kind; nothing is stored.
    void Change_sword(int temp);
    void Change_dagger(int temp);
    void Change_armor(int temp);
    void Change_helmet(int temp);
    // A new volume: held, stored, and handed to the main menu (start scene only).
    void Set_sound(float temp);
    void Set_music(float temp);
    static void Set_tutorial(bool temp) { tutorial = temp; }
    static bool Get_tutorial() { return tutorial; }
    static void Set_rate(bool temp) { rate_shown = temp; }
    static bool Get_rate() { return rate_shown; }

    // The main menu controller on this object, if any.
    Menu_audio* menu() const;

    void awake() override;
    const char* kind() const override { return "transfer_items"; }
    void dump(ew::DumpWriter& out) const override;

    static void reset_statics();

private:
    static bool rate_shown;
    ew::Ref<ew::Component> start_man;  // the component that is also a Menu_audio
};
