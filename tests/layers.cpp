// The includes point down the layers: platform (core below everything) < the game's subsystems <
// scenes < main. Third-party headers stay inside the platform folder that wraps them, and each
// folder's library says in CMakeLists.txt which libraries it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace fs = std::filesystem;

namespace {

// Tier first, then the rank inside it. Folders of the same rank never include each other
// unless `siblings` says they may (the fighter, its control and the battle call each other).
struct Layer {
    int tier;
    int rank;
    bool siblings = false;
};

// The map is built once and handed out by reference. layer_of calls this twice, for find and for
// end, and the two iterators can be compared only because they belong to the same map. None of
// these folders sets siblings, so render and physics, both {0, 3}, may not include each other.
const std::map<std::string, Layer>& platform_layers() {
    static const std::map<std::string, Layer> m = {
        {"platform/core", {0, 0}},
        {"platform/store", {0, 1}},   {"platform/input", {0, 1}},
        {"platform/app", {0, 2}},
        {"platform/physics", {0, 3}}, {"platform/anim", {0, 3}}, {"platform/audio", {0, 3}}, {"platform/render", {0, 3}},
        {"platform/ui", {0, 4}},
        {"platform/screen", {0, 5}},
    };
    return m;
}

// The five folders of rank 2 may include each other, while frontend and autoplay share rank 3
// without that right. In tier 2, simulate stands above scenes, so it may include scenes but not
// the other way round.
const std::map<std::string, Layer>& game_layers() {
    static const std::map<std::string, Layer> m = {
        {"common", {1, 0}},
        {"persistence", {1, 1}},
        {"combat", {1, 2, true}}, {"control", {1, 2, true}}, {"battle", {1, 2, true}},
        {"localisation", {1, 2, true}}, {"shop", {1, 2, true}},
        {"frontend", {1, 3}}, {"autoplay", {1, 3}},
        {"scenes", {2, 0}},
        {"simulate", {2, 1}},
    };
    return m;
}

// The folder of a path below src/ ("platform/ui/controls.hpp" -> "platform/ui", "main.cpp" -> "").
std::string folder_of(const std::string& rel) {
    const auto first = rel.find('/');
    if (first == std::string::npos) return "";
    // The comparison covers the whole first part of the path, so a folder whose name merely begins
    // with platform is not taken for the engine. For a game folder the deeper levels are dropped:
    // "battle/x/y.hpp" gives "battle".
    if (rel.compare(0, first, "platform") != 0) return rel.substr(0, first);
    const auto second = rel.find('/', first + 1);
    // A file lying directly in platform/ gives "platform", which has no rank in the table and is
    // therefore reported by layer_faults.
    return second == std::string::npos ? "platform" : rel.substr(0, second);
}

std::optional<Layer> layer_of(const std::string& folder) {
    // Tier 3 is above all the others, so main may include everything, and a folder that includes a
    // header lying directly in src/ points up.
    if (folder.empty()) return Layer{3, 0};  // main
    if (auto it = platform_layers().find(folder); it != platform_layers().end()) return it->second;
    if (folder.rfind("platform", 0) == 0) return std::nullopt;  // a new engine folder needs a rank
    if (auto it = game_layers().find(folder); it != game_layers().end()) return it->second;
    // Unknown game folders get the rank of combat and battle with the siblings right: they may
    // include common, persistence and the rank 2 folders, but not frontend or scenes.
    return Layer{1, 2, true};  // a new subsystem of the game
}

// Third-party headers and the platform folders that wrap them.
const std::vector<std::pair<std::regex, std::vector<std::string>>>& wrapped() {
    // The order of the entries matters, because layer_faults stops at the first pattern that
    // matches. SDL_mixer.h also matches ^SDL; if that entry came first, platform/core would be
    // allowed to include the mixer. A new, narrower pattern therefore belongs above the wider one.
    static const std::vector<std::pair<std::regex, std::vector<std::string>>> w = {
        {std::regex("^SDL_mixer"), {"platform/audio"}},
        {std::regex("^SDL_(image|ttf)"), {"platform/render"}},
        {std::regex("^SDL"), {"platform/core", "platform/input", "platform/app", "platform/audio", "platform/render",
                              "platform/screen"}},
        {std::regex("^box2d/"), {"platform/physics"}},
        {std::regex("^(pugixml|expat)"), {"platform/core"}},
        {std::regex("^sqlite3"), {"platform/store"}},
    };
    return w;
}

// Every include under `src` that points up a layer or reaches a library it does not wrap.
std::vector<std::string> layer_faults(const fs::path& src) {
    std::vector<std::string> faults;
    // Group 1 is the opening bracket or quote, group 2 the path. Blanks before and after the # are
    // accepted, and a line that starts with // does not match.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        const std::string from = folder_of(rel);
        const std::optional<Layer> mine = layer_of(from);
        // Without a rank there is nothing to compare, so the file gets one fault for its folder
        // and its includes are skipped.
        if (!mine) {
            faults.push_back(rel + ": the folder " + from + " has no place in the engine's layers (tests/layers.cpp)");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = m[2];
            const std::string where = rel + ":" + std::to_string(n) + " includes " + header;
            // Angle brackets are checked against the wrapped libraries alone. A header that
            // matches no pattern, such as <string>, passes.
            if (m[1] == "<") {
                for (const auto& [pattern, owners] : wrapped())
                    if (std::regex_search(header, pattern)) {
                        if (std::find(owners.begin(), owners.end(), from) == owners.end())
                            faults.push_back(where + ": only " + owners.front() + " and its wrapping siblings may");
                        // The first matching pattern decides, whether or not it led to a fault;
                        // going on would judge SDL_mixer.h a second time by the general SDL entry.
                        break;
                    }
                continue;
            }
            // Quoted paths are looked up from src/, not from the folder of the including file.
            if (!fs::exists(src / header)) continue;  // a test's or a tool's own header
            const std::string to = folder_of(header);
            if (to == from) continue;
            const std::optional<Layer> theirs = layer_of(to);
            if (!theirs) continue;  // reported for its own files
            // The tier is compared first and the rank only within one tier: scenes {2, 0} may
            // include frontend {1, 3}. From persistence {1, 1} to battle {1, 2} the rank rises,
            // which is a fault. Between combat and control the ranks are equal and the siblings
            // flag of the including folder allows it; between render and physics it is not set, so
            // that is a fault.
            const bool up = theirs->tier > mine->tier ||
                            (theirs->tier == mine->tier &&
                             (theirs->rank > mine->rank || (theirs->rank == mine->rank && !mine->siblings)));
            if (up) faults.push_back(where + ": " + (to.empty() ? "main" : to) + " is not below " + (from.empty() ? "main" : from));
        }
    }
    // A directory walk has no fixed order; sorting gives the same message on each run.
    std::sort(faults.begin(), faults.end());
    return faults;
}

// Folder -> the folders whose libraries its CMake line says it uses, read from CMakeLists.txt.
std::map<std::string, std::set<std::string>> declared_uses(const fs::path& cmake_lists) {
    std::ifstream in(cmake_lists);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::map<std::string, std::string> folder_of_target;
    std::map<std::string, std::vector<std::string>> uses_of_folder;
    // The groups are the target, its folder and the remaining words up to the first closing
    // parenthesis. That last group also runs across line breaks, so a call may be spread over
    // several lines.
    const std::regex call(R"(edgewise_library\(\s*(\w+)\s+([\w/]+)([^)]*)\))");
    for (std::sregex_iterator it(all.begin(), all.end(), call), end; it != end; ++it) {
        const std::string target = (*it)[1], folder = (*it)[2], rest = (*it)[3];
        folder_of_target[target] = folder;
        std::stringstream words(rest);
        // Creates the entry even when no USES follow. undeclared_uses takes a folder without an
        // entry for one that has no library line at all.
        uses_of_folder[folder];
        bool in_uses = false;
        for (std::string w; words >> w;) {
            // The two keywords switch the collecting on and off: words after USES are kept, those
            // after WRAPS or before either keyword are passed over.
            if (w == "USES" || w == "WRAPS") {
                in_uses = w == "USES";
                continue;
            }
            if (in_uses) uses_of_folder[folder].push_back(w);
        }
    }
    std::map<std::string, std::set<std::string>> out;
    // Targets are turned into folders only after all calls have been read, so a library may use
    // one that is declared further down. With (a combat USES b) and (b common) the result for
    // combat is {common}. A target no call declares is dropped.
    for (const auto& [folder, targets] : uses_of_folder) {
        std::set<std::string>& folders = out[folder];
        for (const std::string& t : targets)
            if (auto f = folder_of_target.find(t); f != folder_of_target.end()) folders.insert(f->second);
    }
    return out;
}

// Includes of another folder that its library does not say it uses: the link would depend on
// the order the libraries happen to come in.
std::vector<std::string> undeclared_uses(const fs::path& src, const fs::path& cmake_lists) {
    const auto uses = declared_uses(cmake_lists);
    std::vector<std::string> faults;
    // The delimiter re is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    // Pairs of folders already reported, so that ten files with the same missing use give one
    // fault. An empty second name stands for the missing library line; it cannot clash with a real
    // pair, as an empty target folder is passed over before the insert.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        const std::string from = folder_of(rel);
        const auto mine = uses.find(from);
        if (mine == uses.end()) {
            // Files directly in src/ have the empty folder name and are not expected to have a
            // library line, so they are skipped without a fault.
            if (!from.empty() && seen.insert({from, ""}).second)
                faults.push_back(from + " has no edgewise_library line in CMakeLists.txt");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include) || !fs::exists(src / std::string(m[1]))) continue;
            const std::string to = folder_of(m[1]);
            // The insert has to stay last: it runs only when the other tests have left a real
            // fault, so an include that is allowed does not mark its pair as reported.
            if (to == from || to.empty() || mine->second.count(to) || !seen.insert({from, to}).second) continue;
            faults.push_back(rel + " includes " + std::string(m[1]) + ": add the library of " + to +
                             " to the USES of " + from + " in CMakeLists.txt");
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(Layers, EveryIncludeOfTheGamePointsDown) {
    const std::vector<std::string> faults = layer_faults(fs::path(EDGEWISE_TESTS_DIR) / ".." / "src");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Layers, EveryLibraryNamesTheFoldersItIncludes) {
    const fs::path root = fs::path(EDGEWISE_TESTS_DIR) / "..";
    const std::vector<std::string> faults = undeclared_uses(root / "src", root / "CMakeLists.txt");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The checker itself, on a small tree with one file per kind of fault.
TEST(Layers, WrongWayIncludesAreFound) {
    testing_support::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    // The parent folders come first because ofstream does not create them. The stream is a
    // temporary that closes at the end of the statement, so the text is on disk before the tree is
    // scanned.
    auto file = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((src / rel).parent_path());
        std::ofstream(src / rel) << text;
    };
    // The included headers must exist, since layer_faults skips quoted paths it cannot find under
    // src/; without them the wrong-way cases would pass unnoticed.
    for (const char* h : {"platform/core/scene.hpp", "platform/app/app.hpp", "platform/render/renderer.hpp",
                          "platform/ui/controls.hpp", "platform/physics/physics.hpp", "persistence/keys.hpp",
                          "battle/manager.hpp", "combat/fighter.hpp", "control/ai.hpp", "scenes/scenes.hpp"})
        file(h, "#pragma once\n");
    struct Case {
        const char* file;
        const char* text;
        // True if layer_faults must name this file, false if the file must not appear in its
        // report.
        bool fault;
    };
    const Case cases[] = {
        {"platform/core/a.cpp", "#include \"platform/app/app.hpp\"\n", true},             // core below everything
        {"platform/app/a.cpp", "#include \"platform/render/renderer.hpp\"\n", true},
        {"platform/render/a.cpp", "  #  include \"platform/ui/controls.hpp\"\n", true},
        {"platform/render/b.cpp", "#include \"platform/physics/physics.hpp\"\n", true},     // siblings
        {"persistence/a.cpp", "#include \"battle/manager.hpp\"\n", true},
        {"combat/a.cpp", "#include \"scenes/scenes.hpp\"\n", true},
        {"combat/b.cpp", "#include <SDL.h>\n", true},
        {"platform/physics/a.cpp", "#include <SDL_mixer.h>\n", true},
        {"platform/ui/a.cpp", "#include \"platform/render/renderer.hpp\"\n#include \"platform/core/scene.hpp\"\n", false},
        {"combat/c.cpp", "#include \"control/ai.hpp\"\n#include \"persistence/keys.hpp\"\n", false},
        {"control/a.cpp", "#include \"combat/fighter.hpp\"\n", false},
        {"scenes/a.cpp", "#include \"battle/manager.hpp\"\n#include \"platform/ui/controls.hpp\"\n", false},
        {"main.cpp", "#include \"scenes/scenes.hpp\"\n#include <cstdio>\n", false},
        {"platform/audio/a.cpp", "#include <SDL_mixer.h>\n#include <SDL.h>\n", false},
    };
    for (const Case& c : cases) file(c.file, c.text);
    // All cases are written first and the tree is scanned once. Each fault begins with the path
    // and a colon, which is what the loop below searches for.
    const std::string found = joined(layer_faults(src));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(found.find(std::string(c.file) + ":") != std::string::npos, c.fault) << found;
    }
    // Written after the first scan, so that its fault stays out of the report the cases were
    // checked against. The file has no includes: the folder alone is enough for a fault.
    file("platform/net/a.cpp", "\n");
    EXPECT_NE(joined(layer_faults(src)).find("platform/net has no place"), std::string::npos);
}

}  // namespace
