// The game killed (SIGKILL) at random moments, again and again on one data folder: after every
// kill the store and the counters file open as they are, and what they hold is one moment's.
// A survival run played by the bot; then battles and the shop, where every change the game
// commits is recorded (EDGEWISE_COMMIT_LOG) and the files must hold exactly the last state the
// record reaches. The long loop: EDGEWISE_KILLS=500 ctest -R CrashSafety.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "persistence/item_keys.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/core/commit_log.hpp"
#include "platform/core/xml.hpp"
#include "platform/store/settings_store.hpp"
#include "shop/prices.hpp"
#include "support/support.hpp"

namespace {

struct Outcome {
    bool killed = false;
    int exit_code = -1;  // when it ended on its own first
    double ms = 0;       // how long it ran
};

// Starts the game with `args`, lets it run for `ms` at most, kills it.
Outcome run_and_kill(const std::vector<std::string>& args, int ms, const std::string& commit_log = {}) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (!commit_log.empty()) setenv(ew::CommitLog::kEnvironment, commit_log.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(EDGEWISE_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(EDGEWISE_EXE, argv.data());
        _exit(127);
    }
    Outcome out;
    int status = 0;
    const auto deadline = started + std::chrono::milliseconds(ms);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
    return out;
}

// The bot's survival run, killed after `ms`. False when it ended on its own first.
bool run_and_kill(const std::string& data_dir, int ms, unsigned seed) {
    return run_and_kill({"--headless", "--data-dir", data_dir, "--battle", "survival", "--difficulty", "0", "--autoplay",
                         "sharp", "--seed", std::to_string(seed), "--frames", "2000000"},
                        ms)
        .killed;
}

// Nothing was moved aside as unusable: the store opens as it is.
void expect_nothing_moved_aside(const std::string& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

TEST(CrashSafety, KilledAtRandomMomentsTheStoreAndCountersHoldOneMoment) {
    namespace keys = settings_keys;
    testing_support::TempDir dir;
    const char* env = std::getenv("EDGEWISE_KILLS");
    const int kills = env ? std::atoi(env) : 12;
    std::mt19937 random(2126);
    // The span kills are drawn from follows the run: a kill that found no run stored came too
    // late when gold was paid meanwhile (the fighter had fallen, which clears the run), else too
    // early (a loaded machine, a checked build).
    int latest_ms = 800;
    int gold_before = 0;
    int most_kills = 0;  // a death ends the run and clears its keys, so the last may be none
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const int moment_ms = std::uniform_int_distribution<int>(50, latest_ms)(random);
        ASSERT_TRUE(run_and_kill(dir.path(), moment_ms, static_cast<unsigned>(i)));
        expect_nothing_moved_aside(dir.path());
        ew::SettingsStore store;
        std::string err;
        ASSERT_TRUE(store.open(dir.file("settings.sqlite"), &err)) << err;
        const int score = keys::get(store, keys::cur_score);
        const int bodies = keys::get(store, keys::body_cnt);
        const int best = keys::get(store, keys::high_score);
        EXPECT_GE(best, score) << "the best score is written with the kill that beats it";
        EXPECT_EQ(score > 0, bodies > 0) << "score " << score << ", kills " << bodies;
        EXPECT_GE(bodies, 0);
        if (keys::has(store, keys::cur_health)) {
            const float health = keys::get(store, keys::cur_health);
            EXPECT_GT(health, 0.0f);
            EXPECT_LE(health, 100.0f);
        }
        if (bodies > 0) {
            EXPECT_GE(keys::get(store, keys::gold), 1) << "each kill paid gold";
        }
        const auto counters = testing_support::read_text(dir.file("Data.xml"));
        if (!counters.empty()) {
            std::string why;
            EXPECT_TRUE(ew::xml::parse(counters, &why)) << why;
        }
        most_kills = std::max(most_kills, bodies);
        const int gold = keys::get(store, keys::gold);
        if (bodies == 0) latest_ms = gold > gold_before ? std::max(latest_ms / 2, 100) : std::min(2 * latest_ms, 12800);
        gold_before = gold;
    }
    EXPECT_GT(most_kills, 0) << "some kills were made and kept";
}

}  // namespace

// --- battles and the shop, against the record of every commit ---

namespace {

using State = std::map<std::string, ew::SettingsStore::Entry>;
using Files = std::map<std::string, std::optional<std::string>>;  // none: no such file yet

struct Kind {
    std::string_view tab, card, equipped;  // the shop's tab and card names, the equipment key
    std::span<const std::string_view> keys;
    std::span<const int> prices;
};
const std::array<Kind, 4> kKinds{{
    {"swords_tab", "sword", "e_sword", item_keys::swords, shop_prices::swords},
    {"daggers_tab", "dagger", "e_dagger", item_keys::daggers, shop_prices::daggers},
    {"helmets_tab", "helmet", "e_helmet", item_keys::helmets, shop_prices::helmets},
    {"armor_tab", "armor", "e_armor", item_keys::armours, shop_prices::armours},
}};

std::optional<std::string> value(const State& s, const std::string& key) {
    const auto it = s.find(key);
    if (it == s.end()) return std::nullopt;
    return it->second.value;
}
int int_value(const State& s, const std::string& key) { return std::stoi(value(s, key).value_or("0")); }
bool owns(const State& s, const Kind& k, std::size_t i) { return i == 0 || value(s, std::string(k.keys[i])) == "bought"; }

std::string describe(const State& s) {
    std::string out;
    for (const auto& [key, e] : s) out += key + "=" + e.value + " ";
    return out;
}

// What must hold in every state the store can be left in.
std::optional<std::string> broken_rule(const State& s) {
    for (const Kind& k : kKinds) {
        const auto worn = value(s, std::string(k.equipped));
        if (!worn) continue;
        const auto at = std::find(k.keys.begin(), k.keys.end(), *worn);
        if (at == k.keys.end()) return std::string(k.equipped) + " holds " + *worn + ", no item";
        if (!owns(s, k, static_cast<std::size_t>(at - k.keys.begin()))) return *worn + " is worn but not owned";
    }
    const int score = int_value(s, "cur_score"), bodies = int_value(s, "body_cnt");
    if ((score > 0) != (bodies > 0)) return "a run's score " + std::to_string(score) + " with " + std::to_string(bodies) + " kills";
    if (int_value(s, "high_score") < score) return "the best score is below the run's";
    if (const auto health = value(s, "cur_health"); health && !(std::stof(*health) > 0 && std::stof(*health) <= 100))
        return "the run's health is " + *health;
    if (int_value(s, "gold") < 0) return "gold below 0";
    for (const char* volume : {"mus_vol", "snd_vol"})
        if (const auto v = value(s, volume); v && !(std::stof(*v) >= 0 && std::stof(*v) <= 1))
            return std::string(volume) + " is " + *v;
    return std::nullopt;
}

// What one commit may do: gold leaves only for the items it stores, at their prices, and an
// item is stored only with its gold taken; a kill of a survival run comes with its reward.
std::optional<std::string> broken_commit(const State& before, const State& after) {
    const int paid = int_value(before, "gold") - int_value(after, "gold");
    int prices = 0;
    std::string items;
    for (const Kind& k : kKinds)
        for (std::size_t i = 1; i < k.keys.size(); ++i) {
            if (owns(before, k, i) && !owns(after, k, i)) return std::string(k.keys[i]) + " was taken away";
            if (!owns(before, k, i) && owns(after, k, i)) {
                prices += k.prices[i];
                items += std::string(k.keys[i]) + " ";
            }
        }
    if ((paid > 0 || prices > 0) && paid != prices)
        return "one commit took " + std::to_string(paid) + " gold and stored the items [" + items + "] that cost " +
               std::to_string(prices);
    const int bodies = int_value(before, "body_cnt"), now = int_value(after, "body_cnt");
    if (now > bodies) {
        const int scored = int_value(after, "cur_score") - int_value(before, "cur_score");
        if (now != bodies + 1 || scored <= 0 || -paid != scored)
            return "a kill's commit: kills " + std::to_string(bodies) + " -> " + std::to_string(now) + ", score +" +
                   std::to_string(scored) + ", gold +" + std::to_string(-paid);
    }
    return std::nullopt;
}

// The record of commits replayed: the last committed state, and the change begun and not yet
// marked done (a kill can leave one).
struct Replay {
    State store;
    Files files;
    std::optional<std::vector<std::string>> pending;  // the fields of its "begin" line
    std::streamoff read_to = 0;
    std::vector<std::string> faults;
    int commits = 0, purchases = 0, kills_paid = 0;

    State store_with(const std::vector<std::string>& begin) const {
        State s = store;
        for (std::size_t i = 2; i < begin.size();) {
            const std::string& op = begin[i];
            if (op == "set" && i + 3 < begin.size()) {
                s[begin[i + 1]] = {begin[i + 2], begin[i + 3]};
                i += 4;
            } else if (op == "del" && i + 1 < begin.size()) {
                s.erase(begin[i + 1]);
                i += 2;
            } else if (op == "clear") {
                s.clear();
                i += 1;
            } else {
                return s;  // unknown: caught by the caller's comparison
            }
        }
        return s;
    }

    void commit(const std::vector<std::string>& begin) {
        ++commits;
        if (begin[1] == "file") {
            files[begin[2]] = begin[3];
            return;
        }
        State after = store_with(begin);
        if (auto why = broken_commit(store, after)) faults.push_back(*why + " (before: " + describe(store) + ")");
        if (auto why = broken_rule(after)) faults.push_back(*why + " (in: " + describe(after) + ")");
        if (int_value(after, "body_cnt") > int_value(store, "body_cnt")) ++kills_paid;
        if (int_value(after, "gold") < int_value(store, "gold")) ++purchases;
        store = std::move(after);
    }

    // Reads the lines added since the last call. A torn last line (the kill fell inside its
    // write) is cut off: its change had not begun, or it was a "done" whose change stays pending.
    void read_new(const std::string& path) {
        std::string text = testing_support::read_text(path);
        const std::size_t end = text.rfind('\n') + 1;  // 0 when there is none
        if (end < text.size()) std::filesystem::resize_file(path, end);
        std::size_t at = static_cast<std::size_t>(read_to);
        read_to = static_cast<std::streamoff>(end);
        while (at < end) {
            const std::size_t nl = text.find('\n', at);
            line(ew::CommitLog::fields(std::string_view(text).substr(at, nl - at)));
            at = nl + 1;
        }
    }

    void line(const std::vector<std::string>& f) {
        const std::string& tag = f[0];
        if (tag == "state") {
            // A new start: the store must be where the last run left it.
            State opened;
            for (std::size_t i = 1; i + 2 < f.size(); i += 3) opened[f[i]] = {f[i + 1], f[i + 2]};
            settle(opened, "the store at a start");
            store = std::move(opened);
        } else if (tag == "begin" && f.size() >= 2) {
            if (pending) faults.push_back("a change began before the last one ended");
            pending = f;
        } else if (tag == "done" && pending) {
            commit(*pending);
            pending.reset();
        } else if (tag == "failed" && pending) {
            pending.reset();
        } else {
            faults.push_back("a record line out of place: " + tag);
        }
    }

    // The store found after a kill (or at a start) is the last committed state, or that state
    // with the one change begun; anything else is a fault. The change begun is settled by it.
    void settle(const State& found, const std::string& where) {
        if (pending && (*pending)[1] == "store" && found == store_with(*pending) && found != store) {
            commit(*pending);
            pending.reset();
        }
        if (found != store)
            faults.push_back(where + " is not the last state committed: found " + describe(found) + "; committed " +
                             describe(store));
    }

    void settle_file(const std::string& name, const std::optional<std::string>& found) {
        const auto it = files.find(name);
        const std::optional<std::string> committed = it == files.end() ? std::nullopt : it->second;
        if (found == committed) return;
        if (pending && (*pending)[1] == "file" && (*pending)[2] == name && found == (*pending)[3]) {
            commit(*pending);
            pending.reset();
            return;
        }
        faults.push_back(name + " is not the last one written: found " + found.value_or("(none)") + ", written " +
                         committed.value_or("(none)"));
    }
};

State store_contents(const std::string& path) {
    ew::SettingsStore store;
    std::string err;
    EXPECT_TRUE(store.open(path, &err)) << err;
    return store.contents();
}

std::optional<std::string> file_text(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return testing_support::read_text(path);
}

// A trip to the shop for what the store holds: buy a few items the gold pays for and put each
// on, then switch between owned items, many taps, so that kills fall among the shop's writes;
// then the options: both volumes, the block-button swap (its own file) and the ads toggle.
std::string shopping_script(const State& s, std::mt19937& random) {
    std::string script = "frames 2\ntap Shop\n";
    State after = s;
    int gold = int_value(s, "gold");
    for (int n = 0; n < 3; ++n) {
        std::vector<std::pair<const Kind*, std::size_t>> affordable;
        for (const Kind& k : kKinds)
            for (std::size_t i = 1; i < k.keys.size(); ++i)
                if (!owns(after, k, i) && k.prices[i] <= gold) affordable.emplace_back(&k, i);
        if (affordable.empty()) break;
        const auto [k, i] = affordable[std::uniform_int_distribution<std::size_t>(0, affordable.size() - 1)(random)];
        const std::string card = std::string(k->card) + "_" + std::to_string(i);
        script += "tap " + std::string(k->tab) + "\ntap " + card + "/Buy\ntap " + card + "/Equip\n";
        gold -= k->prices[i];
        after[std::string(k->keys[i])] = {"string", "bought"};
        after[std::string(k->equipped)] = {"string", std::string(k->keys[i])};
    }
    for (int n = 0; n < 12; ++n) {
        const Kind& k = kKinds[std::uniform_int_distribution<std::size_t>(0, kKinds.size() - 1)(random)];
        const std::string worn = value(after, std::string(k.equipped)).value_or(std::string(k.keys[0]));
        std::vector<std::size_t> others;
        for (std::size_t i = 0; i < k.keys.size(); ++i)
            if (owns(after, k, i) && k.keys[i] != worn) others.push_back(i);
        if (others.empty()) continue;
        const std::size_t i = others[std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(random)];
        script += "tap " + std::string(k.tab) + "\ntap " + std::string(k.card) + "_" + std::to_string(i) + "/Equip\n";
        after[std::string(k.equipped)] = {"string", std::string(k.keys[i])};
    }
    std::uniform_int_distribution<int> percent(0, 100);
    script += "tap close_inv_btn\ntap Options\nslide music_vol/Slider " + std::to_string(percent(random) / 100.0) +
              "\nslide sound_vol/Slider " + std::to_string(percent(random) / 100.0) +
              "\ntap swap_block_buttons\ntap noAdsTog\n";
    return script + "frames 2\n";
}

TEST(CrashSafety, KilledInBattlesAndTheShopTheFilesHoldTheLastCommittedState) {
    testing_support::TempDir dir;
    const std::string data = dir.file("data"), log = dir.file("commits.log"), script = dir.file("shop.txt");
    std::filesystem::create_directories(data);
    {  // a player who chose English and answered the rating prompt long ago
        ew::SettingsStore store;
        std::string err;
        ASSERT_TRUE(store.open(data + "/settings.sqlite", &err)) << err;
        settings_keys::set(store, settings_keys::lang, 2);
    }
    dir.write("data/Data.xml", "<GameSettings><rated value=\"True\"/></GameSettings>");
    Replay replay;
    replay.store = store_contents(data + "/settings.sqlite");
    replay.files["Data.xml"] = file_text(data + "/Data.xml");
    replay.files["params.xml"] = std::nullopt;

    const char* env = std::getenv("EDGEWISE_KILLS");
    const int kills = env ? std::atoi(env) : 30;
    std::mt19937 random(2127);
    // Each kind of run is first played to its end, which gives the span its kills are drawn from.
    enum Mode { campaign, survival, shop, kModes };
    std::array<double, kModes> span_ms{};
    int killed = 0, inside_a_change = 0;
    for (int i = 0; i < kills + kModes; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const Mode mode = i < kModes ? Mode(i) : Mode(std::uniform_int_distribution<int>(0, kModes - 1)(random));
        std::vector<std::string> args{"--headless", "--data-dir", data, "--seed", std::to_string(i)};
        if (mode == shop) {
            dir.write("shop.txt", shopping_script(replay.store, random));
            args.insert(args.end(), {"--script", script});
        } else {
            const std::string level = mode == survival ? "survival" : std::to_string(1 + i % 3);
            args.insert(args.end(), {"--battle", level, "--difficulty", "0", "--autoplay", "sharp", "--frames", "6000"});
        }
        const int ms = span_ms[mode] == 0
                           ? 60000
                           : std::uniform_int_distribution<int>(5, static_cast<int>(span_ms[mode] * 1.1) + 5)(random);
        const Outcome run = run_and_kill(args, ms, log);
        if (run.killed) {
            ++killed;
        } else {
            ASSERT_EQ(run.exit_code, 0) << "a run that was not killed ended badly";
            span_ms[mode] = run.ms;
        }

        expect_nothing_moved_aside(data);
        replay.read_new(log);
        if (replay.pending) ++inside_a_change;
        const State found = store_contents(data + "/settings.sqlite");
        replay.settle(found, "the store after the kill");
        for (const char* name : {"Data.xml", "params.xml"}) replay.settle_file(name, file_text(data + "/" + name));
        replay.pending.reset();  // settled either way: the next start begins from what was found
        if (const auto counters = file_text(data + "/Data.xml")) {
            std::string why;
            EXPECT_TRUE(ew::xml::parse(*counters, &why)) << why;
        }
        ASSERT_TRUE(replay.faults.empty()) << replay.faults.front();
    }
    std::printf("%d kills, %d inside a change, %d commits replayed, %d purchases, %d survival kills paid\n", killed,
                inside_a_change, replay.commits, replay.purchases, replay.kills_paid);
    EXPECT_GT(replay.purchases, 0) << "the shop sold something";
    EXPECT_GT(replay.kills_paid, 0) << "survival kills were paid and kept";
}

}  // namespace
