/*
 * Loads the battle scene's texts once, in awake, by the same route as the start scene: stored
 * index, lang_file::read, then apply with this class's own rows. Name labels are written at once,
 * while the strings wait for other components, which find this object through of_scene.
 */
#include "localisation/Text_manager.hpp"

#include <array>

#include "common/scene_names.hpp"
#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/scene.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/store/settings_store.hpp"

std::span<const lang_file::Target<Text_manager>> Text_manager::keys() {
    using M = Text_manager;
    using T = lang_file::Target<M>;
    // "to_menu" feeds both the win table's label and the string that To_menu_btn copies.
    static const std::array<T, 13> table = {{
        T{"player_name", {&M::player_name}},
        T{"enemy_name", {&M::enemy_name}},
        T{"close", {}, &M::close_btn},
        T{"to_menu", {&M::to_menu_win_txt}, &M::to_menu},
        T{"pause", {}, &M::pause_title},
        T{"cont", {}, &M::cont_btn},
        T{"lower_block_help_msg", {}, &M::lower_block_help_msg},
        T{"throw_help_msg", {}, &M::throw_help_msg},
        T{"kick_help_msg", {}, &M::kick_help_msg},
        T{"move_help_msg", {}, &M::move_help_msg},
        T{"attack_help_msg", {}, &M::attack_help_msg},
        T{"end_help_msg", {}, &M::end_help_msg},
        T{"stamina_help", {}, &M::stamina_help},
    }};
    return table;
}

void Text_manager::awake() {
    const int index = settings_keys::get(app().store(), settings_keys::lang);
    const auto entries = lang_file::read(app().assets(), Lang, index, "Text_manager");
    // After a failed read, labels and strings keep the scene's values and loaded_file stays empty.
    if (!entries) return;
    lang_file::apply(*this, keys(), *entries);
    loaded_file = Lang[index];
}

void Text_manager::dump(ew::DumpWriter& out) const { out.field("lang_file", loaded_file); }

// Callers must handle null, as To_menu_btn does.
const Text_manager* Text_manager::of_scene(const ew::Scene& scene) {
    return ew::find_named<Text_manager>(scene, scene_names::logic);
}
