#pragma once
// The text buttons of both scenes' menus and tables: a click sound, then the button's action.
#include <functional>
#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/ui/ui_kit.hpp"

namespace scenes {

// The caption of a kit text button (its child "Label"), for the text loaders to write.
ew::Label& caption_of(ew::Button& button);

// A kit text button that plays `click`, then does `act`. The handler belongs to `owner` (the
// scene's "Logic"): it is dropped with it.
ew::Button& clicking_button(ew::SceneObject& parent, const std::string& name, const std::string& caption,
                            ew::Vec2 size, ew::AudioSource& click, const ew::SceneObject& owner,
                            std::function<void()> act);

}  // namespace scenes
