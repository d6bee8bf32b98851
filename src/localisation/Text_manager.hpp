#pragma once
// The battle scene's texts: fighters' name labels, the pause and win tables' button labels and
// the tutorial panels' messages, read from the stored language's file when the scene is created.
#include <span>
#include <string>
#include <vector>

#include "localisation/lang_file.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"
#include "localisation/battle_texts.hpp"

namespace ew {
class Scene;
}

class Text_manager : public ew::Component {
public:
    std::vector<std::string> Lang = lang_file::file_names();
    ew::Ref<ew::Label> player_name;
    ew::Ref<ew::Label> enemy_name;
    ew::Ref<ew::Label> to_menu_win_txt;  // from "to_menu"
    std::string close_btn;               // from "close"
    std::string to_menu;
    std::string pause_title;  // from "pause"
    std::string cont_btn;  // from "cont"
    // The same in every language: never read from a file. The scene may set its own.
    std::string bars_help_msg = battle_texts::bars_help_msg;
    std::string upper_block_help_msg = battle_texts::upper_block_help_msg;
    std::string lower_block_help_msg;
    std::string throw_help_msg;
    std::string kick_help_msg;
    std::string move_help_msg;
    std::string attack_help_msg;
    std::string end_help_msg;
    std::string stamina_help;

    // Loads the stored language, Russian when none was chosen (the battle does not ask).
    void awake() override;

    const char* kind() const override { return "Text_manager"; }
    void dump(ew::DumpWriter& out) const override;

    // The one on the scene's "Logic" object, or null when the scene has none.
    static const Text_manager* of_scene(const ew::Scene& scene);

    // The keys in the order they are tried (13).
    static std::span<const lang_file::Target<Text_manager>> keys();

private:
    std::string loaded_file;
};
