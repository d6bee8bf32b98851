#include "battle/Hud_texts.hpp"

#include "localisation/lang_file.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/app/app.hpp"
#include "platform/ui/controls.hpp"

void Hud_texts::awake() {
    using T = lang_file::Target<Hud_texts>;
    static const T keys[] = {
        T{"enemies", {&Hud_texts::enemies_caption}},
        T{"cur_score", {&Hud_texts::score_caption}},
        T{"reward", {&Hud_texts::bonus_caption}},
        T{"to_battle", {&Hud_texts::again_caption}},
    };
    const auto files = lang_file::file_names();
    const auto entries = lang_file::read(app().assets(), files, settings_keys::get(app().store(), settings_keys::lang),
                                         "Hud_texts");
    if (entries) lang_file::apply<Hud_texts>(*this, keys, *entries);
}
