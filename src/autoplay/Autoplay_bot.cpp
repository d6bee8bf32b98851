/*
 * Turns what the two fighters are doing into delayed key events. Each frame `update` first sends
 * the queued events that are due, then, while a fight is running, hands both fighters to `Decide`,
 * which acts through `Hold` and `Tap`. The queue keeps the order of the decisions, `held_` lists
 * the keys whose press has gone out, and `planned` combines the two so that a key state is not
 * asked for twice. The skill and the move choice are static, shared by all bots; a script command
 * or a command-line option can choose the skill.
 */
#include "autoplay/Autoplay_bot.hpp"

#include <algorithm>
#include <cmath>

#include "battle/Scene_manager.hpp"
#include "combat/dagger_fly.hpp"
#include "control/AI.hpp"
#include "control/Player_input.hpp"
#include "platform/app/app.hpp"
#include "platform/app/script.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/input/input.hpp"

std::optional<Bot_skill> Autoplay_bot::playing;
Bot_moves Autoplay_bot::moves = Bot_moves::all;
EW_STATIC_RESET(Autoplay_bot::reset_statics(););

void Autoplay_bot::reset_statics() {
    playing.reset();
    moves = Bot_moves::all;
}

namespace {
// --- reach, in world units along x (the blows land from pressed together to 7.1, kicks to 5.8) ---
constexpr float kStrikeReach = 6.3f;  // walks in until this close
constexpr float kKickReach = 5.5f;
constexpr float kWatchReach = 8.5f;   // a blow started farther away cannot land
// Also the distance a tired bot backs off to.
constexpr float kThrowFrom = 8.6f;    // beyond the opponent's reach
constexpr float kDaggerWatch = 14.0f;
// A failed chance is not rolled again until this has passed; rolled every frame, even a 10% chance
// would soon come up.
constexpr double kLook = 0.3;         // seconds between two looks for an opening
constexpr double kAfterTap = 0.35;    // seconds a tapped move keeps the hands busy
}  // namespace

// The index in `traits_st` is cast to the enum, so the table must keep the order of `Bot_skill`.
std::optional<Bot_skill> Autoplay_bot::parse_skill(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == traits_st[i].name) return static_cast<Bot_skill>(i);
    return std::nullopt;
}

std::optional<Bot_moves> Autoplay_bot::parse_moves(std::string_view name) {
    for (Bot_moves m : {Bot_moves::all, Bot_moves::high, Bot_moves::low, Bot_moves::kick, Bot_moves::dagger})
        if (name == moves_name(m)) return m;
    return std::nullopt;
}

const char* Autoplay_bot::moves_name(Bot_moves m) {
    switch (m) {
        case Bot_moves::high: return "high";
        case Bot_moves::low: return "low";
        case Bot_moves::kick: return "kick";
        case Bot_moves::dagger: return "dagger";
        case Bot_moves::all: break;
    }
    return "all";
}

// With no app or scene the choice is just stored, and `awake` reads it in the next battle. In a
// running scene, disabling a bot leads to `on_disable`, which lets go of its keys.
void Autoplay_bot::Set_playing(std::optional<Bot_skill> skill) {
    playing = skill;
    ew::App* app = ew::App::try_current();
    if (!app || !app->scene()) return;
    for (Autoplay_bot* bot : app->scene()->find_components<Autoplay_bot>(true)) bot->set_enabled(skill.has_value());
}

// The `Scene_manager` has to sit on the same object: without it `rival` gives null and `update`
// never reaches `Decide`.
void Autoplay_bot::awake() {
    man = object().try_get<Scene_manager>();
    set_enabled(playing.has_value());
}

Player_input* Autoplay_bot::me() const { return Player_input::outer_link.get(); }
AI* Autoplay_bot::rival() const { return man ? man->enemy_fighter() : nullptr; }

bool Autoplay_bot::Chance(float c) { return app().random().value() <= c; }

// `playing` must hold a skill here. For `fair`, a draw of 0.5 gives 0.22 + 0.12 * 0.5 = 0.28 s.
double Autoplay_bot::Reaction() {
    const Bot_traits& t = traits(*playing);
    return t.reaction + t.jitter * app().random().value();
}

// Starts from what has been sent and lets the queue override it; the last queued event for the key
// wins.
bool Autoplay_bot::planned(const std::string& key) const {
    bool down = std::find(held_.begin(), held_.end(), key) != held_.end();
    for (const Key_event& e : queue_)
        if (e.key == key) down = e.down;
    return down;
}

// `Decide` asks for the same states frame after frame; comparing with the planned state keeps
// repeats out of the queue and leaves the first event its time.
void Autoplay_bot::Hold(const char* key, bool down) {
    if (planned(key) == down) return;
    double at = app().time().real_time() + Reaction();
    // Keys go out in the order they were decided.
    if (!queue_.empty()) at = std::max(at, queue_.back().at);
    queue_.push_back({at, key, down});
}

void Autoplay_bot::Tap(const char* key) {
    double at = app().time().real_time() + Reaction();
    // With an event at 2.30 last in the queue, a tap due at 2.22 is moved to 2.30.
    if (!queue_.empty()) at = std::max(at, queue_.back().at);
    queue_.push_back({at, key, true});
    queue_.push_back({at + 2 * app().options().frame_time, key, false});
    // Counted from the press, not the decision: pressed at 2.30, the hands are busy until 2.65.
    busy_until = at + kAfterTap;
}

// Waiting events are dropped, so a planned release is lost too; that is why each key in `held_`
// gets one here, at once and without a reaction time.
void Autoplay_bot::Let_go_all() {
    queue_.clear();
    for (const std::string& k : held_) app().input().queue_key(k, false);
    held_.clear();
    guarding = threat_seen = resting = false;
}

void Autoplay_bot::on_disable() {
    if (ew::App::try_current()) Let_go_all();
}

// The opponent's last dagger, while it flies this way.
bool Autoplay_bot::Dagger_coming(const Player_input& p, const AI& r) const {
    const ew::SceneObject* d = r.dagger.get();
    if (!d || d->pending_destroy()) return false;
    const dagger_fly* fly = d->try_get<dagger_fly>();
    if (!fly) return false;
    const float v = fly->movement_per_step().x;
    // The dagger comes this way when its movement and this offset have the same sign: at x 10,
    // moving by -0.4, with the human at 2, the offset is -8 and within 14. A still dagger is ruled
    // out separately, since v = 0 and a negative offset would compare as equal.
    const float to_me = p.object().transform.position().x - d->transform.position().x;
    return v != 0 && (v > 0) == (to_me > 0) && std::abs(to_me) < kDaggerWatch;
}

void Autoplay_bot::update() {
    if (!playing) return;
    // Send what is due; a key's release waits for the frame after its press.
    const double now = app().time().real_time();
    std::vector<std::string> sent;
    while (!queue_.empty() && queue_.front().at <= now) {
        const Key_event& e = queue_.front();
        // Leaves this event and all behind it for the next frame, even if a slow frame made them
        // all due, so the order holds.
        if (std::find(sent.begin(), sent.end(), e.key) != sent.end()) break;
        app().input().queue_key(e.key, e.down);
        sent.push_back(e.key);
        if (e.down) held_.push_back(e.key);
        else std::erase(held_, e.key);
        queue_.erase(queue_.begin());
    }
    Player_input* p = me();
    AI* r = rival();
    // Menus, the pause, the tutorial's held enemy and the end of the fight are not its business.
    const bool fighting = p && p->alive && r && r->alive && r->enabled() && app().time().time_scale() > 0 &&
                          man && !man->level_won();
    if (!fighting) {
        // Checks the queue as well, so a press still waiting when the fight stops is dropped
        // instead of landing in a menu.
        if (!held_.empty() || !queue_.empty()) Let_go_all();
        return;
    }
    Decide(*p, *r);
}

// The rules run by urgency, and the first that applies returns: guard, rest, close in or throw,
// then attack. Each path settles both walking keys, since one held from an earlier frame would
// keep the fighter walking.
void Autoplay_bot::Decide(Player_input& p, AI& r) {
    const Bot_traits& t = traits(*playing);
    const double now = app().time().real_time();
    const float dx = r.object().transform.position().x - p.object().transform.position().x;
    const float dist = std::abs(dx);
    const char* toward = dx > 0 ? "l" : "j";
    const char* away = dx > 0 ? "j" : "l";

    // A blow or a dagger on its way: one look at each, which raises the guard or not.
    const bool threat = (r.attacking && dist <= kWatchReach) || Dagger_coming(p, r);
    // Rolled once, when the threat first appears; rolling every frame would sooner or later raise
    // the guard for any skill. A second blow that begins before the first threat ends gets no roll
    // of its own.
    if (threat && !threat_seen) guarding = Chance(t.guard_chns);
    threat_seen = threat;
    if (!threat) guarding = false;
    Hold("w", guarding);
    if (guarding) {
        Hold("l", false);
        Hold("j", false);
        return;
    }

    // Out of breath: out of reach until enough stamina is back (throwing meanwhile).
    if (p.stamina < t.rest_below) resting = true;
    else if (p.stamina >= t.fight_from) resting = false;
    // Between the two limits `resting` keeps its value: `fair` starts below 40 and goes on until
    // 75, so at 60 it depends on which limit was crossed last. Beyond 8.6 a resting bot goes on to
    // the throw below.
    if (resting && dist <= kThrowFrom) {
        Hold(toward, false);
        Hold(away, true);
        return;
    }

    const bool use_blades = moves == Bot_moves::all || moves == Bot_moves::high || moves == Bot_moves::low;
    const bool use_kick = moves == Bot_moves::all || moves == Bot_moves::kick;
    const bool use_dagger = moves == Bot_moves::all || moves == Bot_moves::dagger;
    const bool ready = now >= busy_until;

    if (dist > kStrikeReach) {
        if (use_dagger && ready && dist > kThrowFrom && p.dagger_available && !r.dodged_up) {
            if (Chance(t.throw_chns)) Tap("d");
            else busy_until = now + kLook;
        }
        // A dagger-only hand keeps its distance, and so does a resting one.
        const bool approach = !resting && (moves != Bot_moves::dagger || dist > kThrowFrom + 2);
        // A dagger-only hand walks in only from beyond 10.6; between 8.6 and 10.6 it stands and
        // throws.
        Hold(toward, approach);
        Hold(away, false);
        return;
    }
    Hold("l", false);
    Hold("j", false);
    if (moves == Bot_moves::dagger) {
        Hold(away, true);  // out of reach again, to throw
        return;
    }
    if (!ready || p.stamina < Player_contr::min_at_st) return;
    // In normal play the kick waits for `dodged_up`; with `kick` alone it does not, as there is no
    // other attack to use.
    const bool kick_now = use_kick && dist <= kKickReach && (r.dodged_up || moves == Bot_moves::kick);
    if (kick_now) {
        if (Chance(t.kick_chns)) Tap("a");
        else busy_until = now + kLook;
        return;
    }
    if (!use_blades || r.dodged_up || !p.idle_state) return;
    // For `fair` about 10% of blows slip: 5% become a pause of one look, and "a" and "d" take
    // about 2.5% each.
    if (Chance(t.slip_chns)) {
        // A slip: nothing pressed, or the wrong key.
        if (Chance(0.5f)) busy_until = now + kLook;
        else Tap(Chance(0.5f) ? "a" : "d");
        return;
    }
    const char* blow = moves == Bot_moves::high ? "i" : moves == Bot_moves::low ? "k" : (Chance(0.5f) ? "i" : "k");
    Tap(blow);
}

void Autoplay_bot::dump(ew::DumpWriter& out) const {
    out.field("skill", playing ? traits(*playing).name : "off");
    out.field("moves", moves_name(moves));
    out.field("guarding", guarding);
    out.field("resting", resting);
}

namespace autoplay {

void register_script_command() {
    // `on` keeps a skill that is already playing and otherwise takes `fair`. A refused line leaves
    // the current choice as it was.
    ew::ScriptRunner::register_command("autoplay", [](ew::App&, const ew::ScriptRunner::Line& line, std::string* error) {
        if (line.args.size() != 1) {
            *error = "'autoplay' wants: autoplay on|off|clumsy|fair|sharp";
            return false;
        }
        const std::string& a = line.args[0];
        if (a == "off") Autoplay_bot::Set_playing(std::nullopt);
        else if (a == "on") Autoplay_bot::Set_playing(Autoplay_bot::playing.value_or(Bot_skill::fair));
        else if (auto skill = Autoplay_bot::parse_skill(a)) Autoplay_bot::Set_playing(skill);
        else {
            *error = "'autoplay' wants on, off, clumsy, fair or sharp, got '" + a + "'";
            return false;
        }
        return true;
    });
}

// Each `--autoplay` is taken out and a later one overrides an earlier, but the first error is kept
// and empties the result even if a later skill is valid. Text already in `error` on entry does the
// same.
std::optional<Bot_skill> take_option(std::vector<std::string>& args, std::string& error) {
    std::optional<Bot_skill> skill;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--autoplay") {
            rest.push_back(args[i]);
            continue;
        }
        // The skill is optional: the next word is one unless it is another option.
        const bool named = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        // Stepping `i` here consumes the skill word too, so it does not end up in `rest`.
        const std::string name = named ? args[++i] : "fair";
        skill = Autoplay_bot::parse_skill(name);
        if (!skill && error.empty()) error = "option --autoplay wants clumsy, fair or sharp, got '" + name + "'";
    }
    args = std::move(rest);
    return error.empty() ? skill : std::nullopt;
}

std::string usage() { return "  --autoplay [SKILL]  a bot plays the human fighter: clumsy, fair (default) or sharp\n"; }

}  // namespace autoplay
