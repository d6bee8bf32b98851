// The duel as a picture: the real executable's screenshot of the two fighters face to face, the
// fighters where the picture shows them, and the poses of the moves. With EDGEWISE_POSE_DIR set
// the pose pictures are kept there for looking at.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "combat/Player_contr.hpp"
#include "combat/Sword_script.hpp"
#include "platform/anim/animator.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/screen/scene_presenter.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"
#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;
using testing_support::TestApp;

// The size of every picture here. The pixel loops index rows by kW, so offscreen pictures must be
// rendered at exactly this size.
constexpr int kW = 1280, kH = 720;

TEST(FighterPicture, TheDuelScreenshotShowsTwoFighters) {
    TempDir dir;
    const std::string png = dir.file("duel.png");
    auto run = testing_support::run_game({"--headless", "--data-dir", dir.file("data"), "--scene", "duel", "--frames", "30",
                                          "--screenshot", png});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_TRUE(raw) << IMG_GetError();
    // The loaded file may have any pixel layout. After conversion each pixel is one 32-bit value,
    // which is what lets the loop below read it as an integer.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, kW);
    EXPECT_EQ(s->h, kH);
    std::set<std::uint32_t> colours;
    // Every third pixel in both directions gives 427 * 240 = 102480 samples, plenty for counting
    // colours. Rows are stepped by the pitch in bytes divided by 4, since a row may be padded
    // beyond its width.
    for (int y = 0; y < s->h; y += 3)
        for (int x = 0; x < s->w; x += 3)
            colours.insert(static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 500u) << "a drawn scene, not a blank screen";
}

// A player's keys reach the fighter: a high attack from the keyboard lands on the other one.
TEST(FighterPicture, KeysFromAScriptDriveTheLeftFighter) {
    TempDir dir;
    // Ten frames let the scene start before the key is tapped, and sixty more give the blow time
    // to land before the state is dumped.
    dir.write("s.txt", "frames 10\nkey tap i\nframes 60\n");
    auto run = testing_support::run_game({"--headless", "--data-dir", dir.file("data"), "--scene", "duel", "--script",
                                          dir.file("s.txt"), "--dump", dir.file("d.json")});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string dump = testing_support::read_text(dir.file("d.json"));
    // One line per object; the fighters' lines carry their health.
    auto health_of = [&](const std::string& path) {
        // Finds the object's entry by its path, then the first health after it, so the object must
        // carry a health of its own. The 10 skipped characters are the key with its quotes, colon
        // and space. If the path is missing, the second search starts at npos and finds nothing
        // either, and the result is -1.
        const auto line = dump.find("{\"path\": \"" + path + "\"");
        const auto at = dump.find("\"health\": ", line);
        return at == std::string::npos ? -1.0 : std::stod(dump.substr(at + 10));
    };
    EXPECT_EQ(health_of("bone_player"), 100);
    const double enemy = health_of("enemy");
    // Above 0 and below 100 means struck but not killed, and it also rejects the -1 of a failed
    // lookup.
    EXPECT_GT(enemy, 0);
    EXPECT_LT(enemy, 100);
}

// The duel scene loaded inside the test process, so fighters can be posed and measured directly.
// The two pointers refer to components owned by the scene and are valid only while it stays
// loaded. Twenty frames are run first, so that measurements do not start from the very first
// frame.
struct Duel {
    TestApp app;
    Player_contr* left = nullptr;
    Player_contr* right = nullptr;
    Duel() {
        scenes::register_all(*app);
        EXPECT_TRUE(app->load_named_scene_now("duel"));
        left = &app->scene()->find("bone_player")->get<Player_contr>();
        right = &app->scene()->find("enemy")->get<Player_contr>();
        app.frames(20);
    }
    // Draws the scene as it stands without running a frame. Two pictures taken in a row therefore
    // differ only by what the test changed between them. A failed render is reported and gives an
    // empty vector.
    std::vector<std::uint32_t> picture() {
        std::string err;
        auto r = ew::render_offscreen(*app, app->scene(), kW, kH, &err);
        EXPECT_TRUE(r) << err;
        return r ? r->pixels() : std::vector<std::uint32_t>{};
    }
    // Does nothing unless the environment variable is set. A picture that cannot be rendered or
    // saved is passed over silently, since these files are only for looking at and decide no test.
    void keep(const std::string& name) {
        const char* dir = std::getenv("EDGEWISE_POSE_DIR");
        if (!dir) return;
        std::string err;
        auto r = ew::render_offscreen(*app, app->scene(), kW, kH, &err);
        if (r) r->save_png(std::string(dir) + "/" + name + ".png", &err);
    }
};

// Starts inside out, so the first pixel added sets both edges on each axis. A box that received no
// pixel has a width of -1281 and a height of -721, which fails the size checks instead of passing
// as a small fighter.
struct Box {
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

// Where the fighters are in the picture: the pixels that change when they are taken away.
TEST(FighterPicture, FightersStandOnTheGroundFacingEachOther) {
    Duel d;
    const auto with = d.picture();
    d.left->object().set_active(false);
    d.right->object().set_active(false);
    const auto without = d.picture();
    // Must stop the test on a mismatch, because the loop reads both vectors with the same index.
    ASSERT_EQ(with.size(), without.size());
    Box halves[2];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (with[y * kW + x] != without[y * kW + x]) {
                // Changed pixels are assigned by the half they lie in, not by fighter: a blade
                // reaching over the middle counts towards the other half's box.
                Box& b = halves[x < kW / 2 ? 0 : 1];
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    // 9.2 units of height on 720 pixels: a 5.8 unit fighter is about 450 pixels tall.
    for (const Box& b : halves) {
        EXPECT_GT(b.h(), 380);
        EXPECT_LT(b.h(), 560);
        // The ground lies 3.3 units below the centre row 360. At 720 / 9.2 = 78.3 pixels a unit
        // that is row 618, and rows grow downwards, so the lowest changed pixel is the feet.
        EXPECT_NEAR(b.y1, 360 + 3.3 * 720 / 9.2, 12) << "feet on the ground line";
        EXPECT_GT(b.w(), 150) << "a stance, not a post";
    }
    // The swords cross in the middle.
    EXPECT_GT(halves[0].x1, kW / 2 - 15);
    // The halves are cut at column 640, so this box cannot begin before it; it has to begin by
    // column 654, as the left one has to reach at least column 626.
    EXPECT_LT(halves[1].x0, kW / 2 + 15);
}

// Every helmet is drawn over the head it is worn on, helmet 5 with its shift included: the
// pixels the helmet changes are centred on the pixels the head changes.
TEST(FighterPicture, EveryHelmetSitsOnTheHead) {
    Duel d;
    // Measures where a sprite shows by drawing the scene without it and with it, and takes the
    // middle between the leftmost and rightmost changed pixels. Hidden parts do not count. The
    // slot's own sprite is put back at the end, so measurements do not affect each other.
    auto centre_x = [&](ew::SpriteSlot& slot, ew::Sprite shown) {
        const ew::Sprite kept = slot.sprite;
        slot.sprite = {};
        const auto without = d.picture();
        slot.sprite = shown;
        const auto with = d.picture();
        slot.sprite = kept;
        Box b;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (with[y * kW + x] != without[y * kW + x]) b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        return (b.x0 + b.x1) / 2.0f;
    };
    for (Player_contr* f : {d.left, d.right}) {
        auto& face = f->object().find_child("rig/hips/spine/neck/head_sprite/head")->get<ew::SpriteSlot>();
        // The helmet comes off before the head is measured, otherwise it would cover part of the
        // head and shift the measured centre.
        f->helmet_skin->sprite = {};
        const float head = centre_x(face, face.sprite);
        for (int h = 1; h < 13; ++h) {
            SCOPED_TRACE(f->object().name + " helmet " + std::to_string(h));
            // Only the helmet number changes; sword, dagger and armour are passed back as they
            // were.
            f->Set_params(f->sword_num, f->dagger_num, f->armor_num, h);
            f->Set_sword_param();
            // At 78.3 pixels a unit, 18 pixels allow a helmet to be about 0.23 units off centre.
            EXPECT_NEAR(centre_x(*f->helmet_skin, f->helmet_skin->sprite), head, 18);  // plumes and brims differ
        }
    }
}

// A pose is read off the rig's world points: the sword's grip and tip, the head, the kicking
// sole and the dagger hand, all relative to the fighter's feet and turned to face +x.
struct Points {
    ew::Vec2 grip, tip, head, sole, hand;
};
// Offsets from the feet are multiplied by the facing, so a positive x is in front of either
// fighter and one set of checks serves both. For a fighter facing left with feet at x = 7, a tip
// at x = 3 becomes (3 - 7) * -1 = 4 in front. The tip is a point 3.44 along the sword's own x
// axis, measured from the grip.
Points points(Player_contr& f) {
    const ew::Transform& sword = f.sword_data->object().transform;
    const float facing = f.object().transform.local_scale.x > 0 ? 1.0f : -1.0f;
    const ew::Vec2 feet = f.object().transform.position();
    auto rel = [&](ew::Vec2 w) { return ew::Vec2{(w.x - feet.x) * facing, w.y - feet.y}; };
    return {rel(sword.position()), rel(sword.transform_point({3.44f, 0})),
            rel(f.object().find_child("rig/hips/spine/neck/head_sprite")->transform.position()),
            rel(f.object().find_child(scenes::kKickerPath)->transform.position()), rel(f.dagger_container->transform.position())};
}

// One pose to verify: the sword to hold, the move to start, the moment to look and what must hold
// then. A null move means the resting stance.
struct PoseCase {
    const char* name;
    int sword;
    std::function<void(Player_contr&)> move;
    float at;  // seconds into the move's clip
    std::function<void(const Points&)> check;
};

class Poses : public testing::TestWithParam<PoseCase> {};

TEST_P(Poses, ReadAsSwordFighting) {
    const PoseCase& c = GetParam();
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left fighter" : "right fighter");
        Duel d;
        Player_contr& f = left ? *d.left : *d.right;
        // Swords are changed before the move starts, because the sword number decides which attack
        // clip plays: the same Upper_attack is a swing with sword 8 and a thrust with sword 7.
        if (c.sword != f.sword_num) {
            f.Set_params(c.sword, f.dagger_num, f.armor_num, f.helmet_num);
            f.Set_sword_param();
        }
        if (c.move) c.move(f);
        // Gives the animator time to leave the idle clip. The check below then makes sure that it
        // did, as the wait that follows would otherwise measure time in the idle clip.
        d.app.frames(2);
        ASSERT_TRUE(f.player_anim->current_clip_name() != "idle_player" || !c.move);
        while (f.player_anim->state_time() < c.at) d.app.frames(1);
        // The pose is read in the first frame at or after the wanted time, so it can be up to a
        // frame late and the limits in the table leave room for that.
        c.check(points(f));
        // The checks use EXPECT, which does not end the test, so a pose that fails is still saved
        // for looking at.
        d.keep(std::string(c.name) + (left ? "_left" : "_right"));
    }
}

// Distances are in world units from the feet, for a fighter about 5.8 units tall. Several limits
// compare one point with another instead of with a fixed height, so they follow the pose when the
// whole body leans or crouches.
const PoseCase kPoses[] = {
    {"guard", 8, nullptr, 0.0f,
     [](const Points& p) {
         EXPECT_GT(p.grip.x, 0.6f) << "sword held in front";
         EXPECT_GT(p.tip.x, p.grip.x + 1.5f);
         EXPECT_GT(p.tip.y, p.grip.y + 2.0f) << "point raised towards the other's face";
     }},
    {"high_guard", 8, [](Player_contr& f) { f.Dodge(); }, 0.25f,
     [](const Points& p) {
         EXPECT_GT(p.grip.y, p.head.y);
         EXPECT_GT(p.tip.y, p.head.y) << "the blade above the head";
     }},
    {"high_swing_raised", 8, [](Player_contr& f) { f.Upper_attack(); }, 0.26f,
     [](const Points& p) {
         EXPECT_GT(p.grip.y, p.head.y) << "raised over the head";
         EXPECT_GT(p.tip.y, p.head.y + 1.0f);
     }},
    {"high_swing_strike", 8, [](Player_contr& f) { f.Upper_attack(); }, 0.45f,
     [](const Points& p) {
         // The same clip as the raised pose, 0.19 s later: the blade has gone from above the head
         // to stretched out in front.
         EXPECT_GT(p.tip.x, 6.0f) << "reaching out";
         EXPECT_GT(p.tip.y, 4.0f) << "at head height";
     }},
    {"low_cut", 8, [](Player_contr& f) { f.Lower_attack(); }, 0.4f,
     [](const Points& p) {
         EXPECT_GT(p.tip.x, 5.5f);
         EXPECT_LT(p.tip.y, 2.0f) << "at the legs";
     }},
    {"high_thrust", 7, [](Player_contr& f) { f.Upper_attack(); }, 0.42f,
     [](const Points& p) {
         EXPECT_GT(p.tip.x, 6.5f);
         // Grip and tip at nearly the same height mean a level blade, which is what sets the
         // thrust apart from the swing.
         EXPECT_NEAR(p.tip.y, p.grip.y, 0.6f) << "a straight thrust";
         EXPECT_GT(p.tip.y, 3.2f);
     }},
    {"low_thrust", 7, [](Player_contr& f) { f.Lower_attack(); }, 0.38f,
     [](const Points& p) {
         EXPECT_GT(p.tip.x, 6.0f);
         EXPECT_LT(p.tip.y, 2.2f);
     }},
    {"kick", 8, [](Player_contr& f) { f.Kick(); }, 0.3f,
     [](const Points& p) {
         EXPECT_GT(p.sole.x, 2.5f) << "the foot out in front";
         EXPECT_GT(p.sole.y, 2.0f) << "at belly height";
     }},
    {"throw_back", 8, [](Player_contr& f) { f.Throw(); }, 0.24f,
     [](const Points& p) {
         EXPECT_LT(p.hand.x, p.head.x) << "the dagger hand drawn back";
         EXPECT_GT(p.hand.y, p.head.y - 0.5f) << "overhand";
     }},
    {"victory", 8, [](Player_contr& f) { f.player_anim->set_int("anim", 2); }, 0.3f,
     [](const Points& p) { EXPECT_GT(p.tip.y, p.head.y + 2.0f) << "the sword raised high"; }},
    {"knocked_down", 8, [](Player_contr& f) { f.Kicked(); }, 0.5f,
     [](const Points& p) { EXPECT_LT(p.head.y, 3.0f) << "down on the ground"; }},
};

// Each case is named after its pose, so the names in the table must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Moves, Poses, testing::ValuesIn(kPoses),
                         [](const testing::TestParamInfo<PoseCase>& i) { return std::string(i.param.name); });

}  // namespace
