/*
 * Plays one battle from start to finish and fills in its result. The setup reaches the game
 * through static fields of game classes, so a process can hold only one battle at a time, and the
 * statics are reset before and after it. The App is built in a private folder and scene 1 is
 * loaded. Frames are then stepped until somebody wins, the time runs out or the app asks to exit.
 * The counts come from a Battle_record added to the Logic object once the scene is loaded.
 */
#include "simulate/battle_run.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "battle/Scene_manager.hpp"
#include "combat/Player_contr.hpp"
#include "common/scene_names.hpp"
#include "control/Difficulty.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/anim/controller.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "scenes/scenes.hpp"

namespace simulate {
namespace {

// Where private folders go: TMPDIR when set, else a folder in memory where the system has one,
// since every committed write of the store would otherwise wait for the disk (about half of a
// battle's wall time) for a store that is thrown away.
std::filesystem::path scratch_root() {
    if (std::getenv("TMPDIR")) return std::filesystem::temp_directory_path();
    std::error_code ec;
    // With the error_code overload a system without /dev/shm gives false here instead of an
    // exception.
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A data folder of its own, removed with the battle.
struct Private_folder {
    std::string path;
    Private_folder() {
        std::string tmpl = (scratch_root() / "edgewise-sim-XXXXXX").string();
        // mkdtemp writes the final name into tmpl itself. If it fails, path stays empty, which
        // run_battle reports and the destructor skips.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Private_folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

bool run_battle(const Battle_setup& setup, Battle_result& out, std::string* error) {
    const auto wall_start = std::chrono::steady_clock::now();
    Private_folder folder;
    if (folder.path.empty()) {
        if (error) *error = "cannot make a private data folder";
        return false;
    }
    // Must come before the settings below: they live in statics too and would be wiped.
    ew::statics::reset_all();
    ew::logging::set_echo(false);
    // The packaged files are the same for every battle: parsed once for the process.
    ew::AnimLibrary::keep_for_process(true);
    ew::AudioBackend::keep_for_process(true);
    ew::AppOptions options;
    options.headless = true;
    options.data_dir = folder.path + "/data";
    options.seed = setup.seed;
    options.seed_given = true;
    bool ok = true;
    {
        // The inner block destroys the app before the statics are reset and before the folder it
        // works in is removed.
        ew::App app(options);
        if (!app.init(error)) return false;
        scenes::register_all(app);
        // What the set-up dialog and the shop would have left behind.
        Difficulty::Set_diff(setup.difficulty);
        Scene_manager::levels = static_cast<Levels>(setup.level);
        transfer_items::sword_trans = setup.kit[0];
        transfer_items::dagger_trans = setup.kit[1];
        transfer_items::armor_trans = setup.kit[2];
        transfer_items::helmet_trans = setup.kit[3];
        Autoplay_bot::playing = setup.skill;
        Autoplay_bot::moves = setup.moves;
        app.load_scene_now(1);
        ew::SceneObject* logic = app.scene() ? app.scene()->find(scene_names::logic) : nullptr;
        Scene_manager* man = logic ? logic->try_get<Scene_manager>() : nullptr;
        if (!man) {
            if (error) *error = "the battle scene has no Scene_manager on Logic";
            return false;
        }
        Battle_record& rec = logic->add<Battle_record>();
        ew::Ref<Player_contr> human;
        while (true) {
            app.step_frame();
            // The lookup is repeated each frame until it finds a fighter, then the reference is
            // kept, so a defeat can still be read from it.
            if (!human) human = man->player_fighter();
            const double t = app.time().game_time();
            if (app.exit_code() != 0) {
                ok = false;
                if (error) *error = "the battle stopped with exit code " + std::to_string(app.exit_code());
                break;
            }
            // The order settles ties: a level won in the frame in which the human falls counts for
            // the player, and a battle decided in the frame that reaches the limit keeps its
            // winner.
            if (man->level_won()) out.winner = "player";
            else if (human && !human->alive) out.winner = "enemy";
            else if (t >= kTimeLimit) out.winner = "none";
            else continue;
            break;
        }
        rec.Settle();
        out.setup = setup;
        out.game_seconds = app.time().game_time();
        out.enemies_defeated = rec.enemies_defeated;
        for (int k = 0; k < kHitKinds; ++k) {
            // Sides are indexed by who was hit, so what the enemy side took is what the bot
            // landed.
            out.landed[static_cast<std::size_t>(k)] = rec.sides[Battle_record::enemy].taken[static_cast<std::size_t>(k)];
            out.taken[static_cast<std::size_t>(k)] = rec.sides[Battle_record::human].taken[static_cast<std::size_t>(k)];
        }
        out.blocks = rec.sides[Battle_record::human].parries;
        out.enemy_blocks = rec.sides[Battle_record::enemy].parries;
        out.kicks = rec.kicks_started;
        out.blows = rec.blows_started;
        out.daggers_thrown = rec.daggers_thrown;
        // Health below zero is reported as 0.
        out.health_left = human ? std::max(human->health, 0.0f) : 0.0f;
        const bool any_wound = out.landed[0] + out.landed[1] + out.landed[3] > 0;  // kicks take no health
        // Without a wound, last_blow is left empty instead of naming whatever value the record
        // holds.
        out.last_blow = any_wound ? hit_kind_names[static_cast<std::size_t>(rec.last_blow)] : "";
    }
    ew::statics::reset_all();
    out.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    // A battle ended by an exit code still has its counts copied into out, but returns false.
    return ok;
}

}  // namespace simulate
