/*
 * Turns the command line into a run of the game or of the simulator. Battle and autoplay options
 * are taken from the arguments before the platform parses them, then the app is built,
 * initialised, given its scenes and run. Bad options end with 2, a failed init with 1, help and
 * version with 0; otherwise the exit code comes from the simulator or the app.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "autoplay/Autoplay_bot.hpp"
#include "platform/app/app.hpp"
#include "platform/app/options.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "scenes/battle_start.hpp"
#include "scenes/scenes.hpp"
#include "simulate/simulate.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "simulate") return simulate::main({args.begin() + 1, args.end()});
    std::string battle_error, autoplay_error;
    const auto battle = scenes::take_battle_options(args, battle_error);
    const auto bot = autoplay::take_option(args, autoplay_error);
    ew::ParseResult parsed = ew::parse_command_line(args);
    // One error is reported at a time: the platform's first, then the battle options', then
    // autoplay's.
    if (parsed.error.empty()) parsed.error = !battle_error.empty() ? battle_error : autoplay_error;
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "edgewise: %s\n%s%s", parsed.error.c_str(), ew::usage_text().c_str(),
                     (scenes::battle_usage() + autoplay::usage()).c_str());
        return 2;
    }
    if (parsed.options.show_help) {
        std::printf("%s%s%s", ew::usage_text().c_str(), scenes::battle_usage().c_str(), autoplay::usage().c_str());
        return 0;
    }
    if (parsed.options.show_version) {
        std::printf("edgewise %s\n", EDGEWISE_VERSION_TEXT);
        return 0;
    }
    ew::App::set_presenter_factory(ew::make_scene_presenter);
    if (bot) Autoplay_bot::playing = bot;
    ew::App app(parsed.options);
    std::string error;
    if (!app.init(&error)) {
        std::fprintf(stderr, "edgewise: %s\n", error.c_str());
        return 1;
    }
    scenes::register_all(app);
    if (battle) scenes::start_in_battle(app, *battle);
    return app.run();
}
