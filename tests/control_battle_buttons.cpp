// The battle screen's controls on a real canvas: hold buttons drive the human fighter, the
// throw button dims while no dagger is ready, and "params.xml" swaps the two block buttons.
#include <fstream>
#include <optional>
#include <string>

#include "control/Dagger_btn_transp.hpp"
#include "control/Inv_btn_scene.hpp"
#include "control/hold_controls.hpp"
#include "control_stage.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/ui_system.hpp"

using namespace control_stage;

namespace {

// The two block buttons at opposite corners, of different sizes, so a swap that moves only
// pivots and offsets would throw them off the canvas.
constexpr ew::Rect kUpperRect{1920 - 40 - 260, 40, 260, 260};
// The offsets are taken from the bottom-left corner of a 1920 x 1080 canvas whose y runs
// downwards, so the top edge is at 1080 - 40 - 200 = 840.
constexpr ew::Rect kLowerRect{40, 1080 - 40 - 200, 200, 200};

// Both the optional file and the scene hook are in place before the constructor's final b.load(),
// because the swap is decided from that file and the hook fills the scene being loaded.
struct Screen {
    Battle b;
    explicit Screen(std::optional<std::string> params = std::nullopt) {
        // With no value the file is never written, which is what the "absent" case relies on.
        // Binary mode keeps the bytes exactly as the case spells them.
        if (params) std::ofstream(b.app->data().path_of("params.xml"), std::ios::binary) << *params;
        b.extra = [](ew::Scene& s) {
            Player_input& p = s.find("bone_player")->get<Player_input>();
            ew::SceneObject& canvas = s.create("Canvas");
            canvas.add<ew::Canvas>();
            // The same value serves as anchor and pivot, so an offset is the gap between matching
            // corners of button and canvas. For the upper block, {1, 0} with {-40, 40} and side
            // 260 gives a left edge at 1920 - 40 - 260 = 1620.
            auto button = [&](const char* name, ew::Vec2 anchor, ew::Vec2 offset, float side) -> ew::SceneObject& {
                ew::SceneObject& o = s.create(name, &canvas);
                o.add<ew::UiRect>().place(anchor, anchor, {side, side});
                o.transform.local_position = offset;
                o.add<ew::Image>();
                o.add<ew::Button>();
                return o;
            };
            button("upper_block", {1, 0}, {-40, 40}, 260).add<Upper_block_btn>().player = &p;
            button("lower_block", {0, 1}, {40, -40}, 200).add<Lower_block_btn>().player = &p;
            button("walk_left", {0, 0}, {40, 40}, 200).add<Walk_left>().player = &p;
            button("walk_right", {0, 0}, {300, 40}, 200).add<Walk_right>().player = &p;
            ew::SceneObject& throw_btn = button("throw", {1, 0.5f}, {-40, 0}, 200);
            auto& dim = throw_btn.add<Dagger_btn_transp>();
            dim.btn_img = &throw_btn.get<ew::Image>();
            dim.player_scr = &p;
            // This comes after the buttons are created because it looks them up by name. It gets
            // the whole objects, since a swap has to exchange anchors and sizes as well as
            // offsets.
            auto& inv = s.find("Logic")->add<Inv_btn_scene>();
            inv.upper_block = s.find("upper_block");
            inv.lower_block = s.find("lower_block");
        };
        b.load();
    }
    ew::SceneObject& obj(const char* name) { return *b.scene().find(name); }
    // Runs the layout first, so the rectangle reflects the current anchors and not those of an
    // earlier pass. The size has to stay the one kUpperRect and kLowerRect are worked out for.
    ew::Rect rect(const char* name) {
        b.scene().system<ew::UiSystem>().layout({1920, 1080});
        return obj(name).get<ew::UiRect>().rect;
    }
    // Press and release pass the same pointer id, 7, so the release belongs to the press that
    // started the hold.
    void press(const char* name) { obj(name).get<ew::Button>().pointer_down(7); }
    void release(const char* name) { obj(name).get<ew::Button>().pointer_up(7, true); }
};

void expect_rect(const ew::Rect& got, const ew::Rect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.w, want.w) << what;
    EXPECT_FLOAT_EQ(got.h, want.h) << what;
}

// The two outcomes are independent: "bad_one_skipped" expects a swap and a logged error together.
// The text in what becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique.
struct ParamsCase {
    const char* what;
    std::optional<std::string> file;
    bool swapped;
    bool load_error;
};

class BlockButtonFile : public testing::TestWithParam<ParamsCase> {};

TEST_P(BlockButtonFile, SwapsTheTwoBlockButtonsExactly) {
    const ParamsCase& c = GetParam();
    Screen sc(c.file);
    const bool swapped = sc.obj("Logic").get<Inv_btn_scene>().inverted();
    EXPECT_EQ(swapped, c.swapped);
    // Each button must take over the other's full rectangle. After a swap the upper block is 200
    // wide at x 40, and the lower one 260 wide at x 1620.
    expect_rect(sc.rect("upper_block"), c.swapped ? kLowerRect : kUpperRect, "upper block");
    expect_rect(sc.rect("lower_block"), c.swapped ? kUpperRect : kLowerRect, "lower block");
    EXPECT_EQ(ew::logging::tail_contains("Load Error"), c.load_error);
}

// The last element with a usable value decides, at any depth, ignoring case and surrounding
// spaces. A value that is no boolean is logged and leaves the earlier result standing, so True
// then "maybe" still swaps. A missing value counts as false without a log line, and so does a file
// that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Control, BlockButtonFile,
    testing::Values(
        ParamsCase{"absent", std::nullopt, false, false},
        ParamsCase{"true", "<params><btn_inv value=\"True\"/></params>", true, false},
        ParamsCase{"deep_lower_case_spaced", "<a><b><c><btn_inv value=\" true \"/></c></b></a>", true, false},
        ParamsCase{"no_boolean", "<params><btn_inv value=\"yes\"/></params>", false, true},
        ParamsCase{"last_false_wins", "<params><btn_inv value=\"True\"/><x><btn_inv value=\"False\"/></x></params>",
                   false, false},
        ParamsCase{"last_true_wins", "<params><btn_inv value=\"FALSE\"/><btn_inv value=\"True\"/></params>", true,
                   false},
        ParamsCase{"bad_one_skipped", "<params><btn_inv value=\"True\"/><btn_inv value=\"maybe\"/></params>", true,
                   true},
        ParamsCase{"missing_value", "<params><btn_inv value=\"True\"/><btn_inv/></params>", false, false},
        ParamsCase{"malformed", "<params><btn_inv value=\"True\"></params>", false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(BattleButtons, HoldButtonsWalkGuardAndBackOffWhileHeld) {
    Screen sc;
    Player_input& p = sc.b.player();
    sc.b.frames(12);

    const float x0 = p.object().transform.position().x;
    sc.press("walk_right");
    sc.b.seconds(1.0);
    EXPECT_TRUE(p.walking_right());
    EXPECT_GT(p.object().transform.position().x, x0 + 1);
    sc.release("walk_right");
    // No frame runs between the release and these checks, so letting go must itself clear the flag
    // and reset "anim", without waiting for the next frame step.
    EXPECT_FALSE(p.walking_right());
    EXPECT_EQ(p.player_anim->get_int("anim"), 0);
    // Lets the last step's glide run out, so that x1 is measured from a standing fighter and
    // leftover motion to the right cannot spoil the next comparison.
    sc.b.seconds(1.5);

    const float x1 = p.object().transform.position().x;
    sc.press("walk_left");
    sc.b.seconds(1.0);
    EXPECT_LT(p.object().transform.position().x, x1 - 1);
    sc.release("walk_left");
    EXPECT_FALSE(p.walking_left());
    sc.b.seconds(1.5);

    sc.press("upper_block");
    // Unlike the flags above, the guard shows through the animation, which needs a few frames to
    // enter its clip and, after the release, to leave it.
    sc.b.frames(3);
    EXPECT_TRUE(p.blocking);
    EXPECT_EQ(clip_name(p), "Upper_block");
    sc.release("upper_block");
    sc.b.frames(3);
    EXPECT_FALSE(p.blocking);
    EXPECT_EQ(clip_name(p), "idle_player");

    // Facing right, backing off goes towards -x.
    const float x2 = p.object().transform.position().x;
    sc.press("lower_block");
    sc.b.seconds(1.0);
    EXPECT_TRUE(p.backing_off());
    EXPECT_LT(p.object().transform.position().x, x2 - 1);
    sc.release("lower_block");
    EXPECT_FALSE(p.backing_off());
    EXPECT_EQ(p.player_anim->get_int("anim"), 0);
}

TEST(BattleButtons, TheThrowButtonIsDimmedUntilTheDaggerIsBack) {
    Screen sc;
    Player_input& p = sc.b.player();
    const ew::Image& img = sc.obj("throw").get<ew::Image>();
    sc.b.frames(12);
    EXPECT_EQ(img.color, (ew::Color{1, 1, 1, 1}));
    p.Throw_btn();
    sc.b.frames(1);
    EXPECT_EQ(img.color, (ew::Color{1, 1, 1, 0.5f}));
    const double recharge = p.dagger_recharge_time_value();
    // One frame has already run since the throw, so this check falls about 0.08 s before the
    // recharge ends. The 0.2 s that follow carry it past the end, which pins the moment from both
    // sides.
    sc.b.seconds(recharge - 0.1);
    EXPECT_EQ(img.color.a, 0.5f);
    sc.b.seconds(0.2);
    EXPECT_EQ(img.color, (ew::Color{1, 1, 1, 1}));
}

// Wiring a hold control where no button can be held is a scene-data fault, found at once.
TEST(BattleButtons, AHoldControlWithoutAButtonEndsTheRunNamingIt) {
    // The statement runs in a child process that is expected to exit with code 1, so the battle is
    // built inside it. The message is matched against that process's error output.
    EXPECT_EXIT(
        {
            Battle b;
            b.extra = [](ew::Scene& s) {
                s.create("walk_left").add<Walk_left>().player = &s.find("bone_player")->get<Player_input>();
            };
            b.load();
        },
        testing::ExitedWithCode(1), "Walk_left on 'walk_left' has no Button");
}

}  // namespace
