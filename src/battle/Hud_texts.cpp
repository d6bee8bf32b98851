/*
 * Fills the battle captions once, on awake, by matching the entries of the chosen language file
 * against a table that ties each key to a label.
 */
#include "battle/Hud_texts.hpp"

#include <array>

#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/ui/controls.hpp"

std::span<const lang_file::Target<Hud_texts>> Hud_texts::keys() {
    using T = lang_file::Target<Hud_texts>;
    // Static because the returned span only points at the table, which must outlive the call.
    static const std::array<T, 4> table = {{
        T{"enemies_left", {&Hud_texts::enemies_caption}},
        T{"score", {&Hud_texts::score_caption}},
        T{"reward", {&Hud_texts::bonus_caption}},
        T{"play_again", {&Hud_texts::again_caption}},
    }};
    return table;
}

void Hud_texts::awake() {
    const auto files = lang_file::file_names();
    const auto entries = lang_file::read(app().assets(), files, settings_keys::get(app().store(), settings_keys::lang),
                                         "Hud_texts");
    if (entries) lang_file::apply(*this, keys(), *entries);
}
