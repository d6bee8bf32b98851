/*
 * Builds kit text buttons whose click plays a sound before the caller's action, and finds their
 * captions.
 */
#include "scenes/menu_buttons.hpp"

#include "platform/core/scene_object.hpp"

namespace scenes {

// Needs a child "Label"; the lookup's result is used untested.
ew::Label& caption_of(ew::Button& button) { return button.object().find_child("Label")->get<ew::Label>(); }

ew::Button& clicking_button(ew::SceneObject& parent, const std::string& name, const std::string& caption,
                            ew::Vec2 size, ew::AudioSource& click, const ew::SceneObject& owner,
                            std::function<void()> act) {
    ew::Button& b = ew::ui::text_button(parent, name, caption, size);
    ew::Ref<ew::AudioSource> sound(click);
    b.on_click.add(owner, [sound, act = std::move(act)] {
        // With the source gone, the action still runs, silently.
        if (sound) sound->play();
        act();
    });
    return b;
}

}  // namespace scenes
