/*
 * Parses the battle options from the command line and arranges for the run's first start scene to
 * give way to the chosen battle. The parsed BattleStart is captured in a wrapper around scene 0's
 * build function, which attaches a one-shot component carrying it. On its first update that
 * component copies the choices into shared game state and loads scene 1. The wrapper needs scene 0
 * to be registered already; otherwise nothing changes.
 */
#include "scenes/battle_start.hpp"

#include <memory>

#include "battle/Scene_manager.hpp"
#include "control/Difficulty.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/app/app.hpp"
#include "platform/core/scene.hpp"

namespace scenes {

// An empty result means either no battle was asked for or an option was malformed, so the caller
// tells them apart by `error`, which is written only on failure. On failure `args` keeps its full
// contents.
std::optional<BattleStart> take_battle_options(std::vector<std::string>& args, std::string& error) {
    BattleStart start;
    bool battle = false, extras = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takes_value = a == "--battle" || a == "--difficulty";
        // Keeps args[++i] below in range. The next word is taken as the value whatever it is, so
        // "--battle --tutorial" fails as a bad battle value.
        if (takes_value && i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        if (a == "--battle") {
            const std::string& v = args[++i];
            if (v == "survival") {
                start.level = Level_enum::survival;
            } else if (v.size() == 1 && v[0] >= '1' && v[0] <= '6') {
                start.level = static_cast<Levels>(v[0] - '0');  // "1" is level0
            } else {
                error = "--battle takes survival or 1..6, not '" + v + "'";
                return std::nullopt;
            }
            battle = true;
        } else if (a == "--difficulty") {
            const std::string& v = args[++i];
            if (v.size() != 1 || v[0] < '0' || v[0] > '4') {
                error = "--difficulty takes 0..4, not '" + v + "'";
                return std::nullopt;
            }
            start.difficulty = v[0] - '0';
            extras = true;
        } else if (a == "--tutorial") {
            start.tutorial = true;
            extras = true;
        } else {
            rest.push_back(a);
        }
    }
    // Checked after the loop so that the options may come in any order.
    if (extras && !battle) {
        error = "--difficulty and --tutorial go with --battle";
        return std::nullopt;
    }
    args = std::move(rest);
    if (!battle) return std::nullopt;
    return start;
}

std::string battle_usage() {
    return "  --battle survival|1..6  start in a battle (1..6: the campaign levels)\n"
           "  --difficulty 0..4   that battle's difficulty for this run (default: the stored one)\n"
           "  --tutorial          that battle as the tutorial\n";
}

namespace {

// On the start scene's "Logic": once that scene has loaded what it loads, the battle the
// command line asked for replaces it, as the set-up dialog's continue button would.
class Direct_battle : public ew::Component {
public:
    BattleStart battle;
    void update() override {
        if (done) return;
        done = true;
        Scene_manager::levels = battle.level;
        transfer_items::Set_tutorial(battle.tutorial);
        // Tests whether a value is present, not whether it is nonzero, so "--difficulty 0" still
        // applies.
        if (battle.difficulty) Difficulty::Use_for_run(*battle.difficulty);
        app().load_scene(1);
    }
    const char* kind() const override { return "Direct_battle"; }

private:
    bool done = false;
};

}  // namespace

void start_in_battle(ew::App& app, const BattleStart& start) {
    const ew::SceneDef* registered = app.scene_def(0);
    if (!registered) return;
    ew::SceneDef def = *registered;
    // Only the run's first start scene hands over; a return to the menu stays there.
    auto pending = std::make_shared<bool>(true);
    auto build = def.build;
    // The flag is shared by pointer, so copies of this function see the same one.
    def.build = [build, start, pending](ew::Scene& s) {
        build(s);
        if (!*pending) return;
        *pending = false;
        s.create("Direct battle").add<Direct_battle>().battle = start;
    };
    app.register_scene(0, def);
}

}  // namespace scenes
