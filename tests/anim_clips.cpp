// Clip files on a real scene loop: the pose between keys, events once per pass at every time
// scale and over long frames, and the messages for files that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Shared by the whole file and filled by the Probes with entries such as "marker.on". It outlives
// a single test, so tests that compare it clear it first.
std::vector<std::string> g_log;

// Records being switched on and off, by object or as a component (kind "Probe").
class Probe : public Component {
public:
    void on_enable() override { g_log.push_back(object().name + ".on"); }
    void on_disable() override { g_log.push_back(object().name + ".off"); }
    // Clip events find a component by this text: component="Probe" in the clips below refers to
    // it.
    const char* kind() const override { return "Probe"; }
};

// The clip is parsed from memory; "test.xml" is only the name that appears in messages, and a test
// below looks for it there. A clip that does not parse fails the test at this point and comes back
// null.
std::shared_ptr<const Clip> clip_from(const std::string& text) {
    std::string err;
    auto c = parse_clip(text, "test.xml", &err);
    EXPECT_TRUE(c) << err;
    return c;
}

// One state without transitions, so the clip either loops or holds its end for as long as the test
// runs.
std::shared_ptr<Controller> single_state(std::shared_ptr<const Clip> clip) {
    auto c = std::make_shared<Controller>();
    c->add_state("only", std::move(clip));
    return c;
}

// rig/body/arm, rig/marker (starts off) and rig/blade, both marker and blade with a Probe.
struct Rig {
    SceneObject* rig = nullptr;
    SceneObject* body = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* marker = nullptr;
    Animator* anim = nullptr;

    void build(Scene& s) {
        rig = &s.create("rig");
        body = &s.create("body", rig);
        arm = &s.create("arm", body);
        // A rest position other than zero, so that returning to rest can be told from being reset
        // to the origin.
        arm->transform.local_position = {0.5f, 0.25f};
        marker = &s.create("marker", rig);
        marker->add<Probe>();
        // Off from the start, so the first "on" event is a real change and gets logged.
        marker->set_active(false);
        s.create("blade", rig).add<Probe>();
        // Added last, when the objects the clips name already exist. The template test at the end
        // covers the opposite order.
        anim = &rig->add<Animator>();
    }
};

// Gives each test a fresh app with the rig as its running scene and an empty log.
struct Clips : ::testing::Test {
    testing_support::TestApp app;
    Rig r;
    void SetUp() override {
        g_log.clear();
        app->register_scene(0, {"t", [this](Scene& s) { r.build(s); }, {}});
        app->load_scene_now(0);
        // Cleared a second time, since building and loading the scene may switch Probes and those
        // entries are not the clip's doing.
        g_log.clear();
    }
};

// Covers three rules with two states: values between keys are interpolated, a clip without loop
// holds its last pose, and channels the new clip does not key go back to the values the rig was
// built with.
TEST_F(Clips, PoseIsLinearBetweenKeysAndUnkeyedChannelsReturnToTheirRestValue) {
    // The keys are written with the later one first, so the parser or the clip has to put them in
    // order.
    auto swing = clip_from(R"(<clip name="swing" length="1">
        <track path="body/arm">
          <key t="1" x="2.5" rot="90" sx="3"/>
          <key t="0" x="0.5" rot="0" sx="1"/>
        </track>
      </clip>)");
    auto rest = clip_from(R"(<clip name="rest" length="1" loop="true">
        <track path="body"><key t="0" y="1"/></track>
      </clip>)");
    auto c = std::make_shared<Controller>();
    c->add_trigger("go");
    c->add_state("swing", swing);
    c->add_state("rest", rest);
    c->add_transition("swing", "rest").if_trigger("go");
    ASSERT_EQ(r.anim->set_controller(c), "");

    // Halfway between the keys: x is 0.5 + (2.5 - 0.5) / 2 = 1.5, the rotation 45 and the scale 2.
    // Calling advance directly keeps frame times out of the numbers.
    r.anim->advance(0.5f);
    const Transform& t = r.arm->transform;
    EXPECT_NEAR(t.local_position.x, 1.5f, 1e-5);
    EXPECT_NEAR(t.local_rotation, 45.0f, 1e-4);
    EXPECT_NEAR(t.local_scale.x, 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(t.local_position.y, 0.25f) << "y has no keys and must not move";
    // 2.5 s in all, well past the length of 1 s.
    r.anim->advance(2.0f);
    EXPECT_NEAR(t.local_rotation, 90.0f, 1e-4) << "a clip past its end holds the last pose";

    // The next clip keys only the body, so what swing did to the arm must be undone while the body
    // takes its y of 1.
    r.anim->set_trigger("go");
    r.anim->advance(0.1f);
    EXPECT_EQ(r.anim->current_clip_name(), "rest");
    EXPECT_FLOAT_EQ(t.local_position.x, 0.5f);
    EXPECT_FLOAT_EQ(t.local_rotation, 0.0f);
    EXPECT_FLOAT_EQ(t.local_scale.x, 1.0f);
    EXPECT_FLOAT_EQ(r.body->transform.local_position.y, 1.0f);
}

// A 0.5 s loop: marker on at 0.15 and off at 0.35 (object), blade's Probe off at 0.2 and on at 0.4.
const char* kLoop = R"(<clip name="loop" length="0.5" loop="true">
    <event t="0.4" path="blade" component="Probe" value="on"/>
    <event t="0.15" path="marker" value="on"/>
    <event t="0.2" path="blade" component="Probe" value="off"/>
    <event t="0.35" path="marker" value="off"/>
  </clip>)";
// In order of time, whereas the clip lists its events out of order. A log equal to this shows that
// they are sorted before they fire.
const std::vector<std::string> kPass = {"marker.on", "blade.off", "marker.off", "blade.on"};

// The log expected after n complete loops.
std::vector<std::string> passes(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), kPass.begin(), kPass.end());
    return out;
}

TEST_F(Clips, EventsFireOncePerPassInGameTime) {
    struct Case {
        float time_scale;
        int passes;  // in 3 s of real time
    };
    // Three real seconds at scale 1 are six loops of 0.5 s. At 0.2 they are 0.6 s of game time:
    // one loop and 0.1 s, which stops short of the first event at 0.15. At 0 no time passes and
    // nothing fires.
    for (const Case& c : {Case{1.0f, 6}, Case{0.2f, 1}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.time_scale);
        ASSERT_EQ(r.anim->set_controller(single_state(clip_from(kLoop))), "");
        // Brings the marker back to its starting state before the log is cleared, so a case does
        // not depend on the one before it.
        r.marker->set_active(false);
        g_log.clear();
        app->time().set_time_scale(c.time_scale);
        app.seconds(3.0);
        EXPECT_EQ(g_log, passes(c.passes));
    }
}

// One frame longer than the loop must not lose the passes inside it: their events come out pass by
// pass, in order of time.
TEST_F(Clips, ALongFrameFiresEveryEventItJumpsOverOnceAndInOrder) {
    ASSERT_EQ(r.anim->set_controller(single_state(clip_from(kLoop))), "");
    app->step_frame(1.2f);  // two wraps and the first 0.2 s of a third pass
    std::vector<std::string> expected = passes(2);
    // The third pass reaches 0.2 s, so it fires the event at 0.15 and the one lying exactly on the
    // end of the frame.
    expected.insert(expected.end(), {"marker.on", "blade.off"});
    EXPECT_EQ(g_log, expected);
    // The event at the frame's end has fired: switched back by hand, the blade stays on.
    r.rig->find_child("blade")->get<Probe>().set_enabled(true);
    // This entry comes from the switch by hand. If the short frame that follows fired the event at
    // 0.2 again, a second "blade.off" would appear in the log.
    expected.push_back("blade.on");
    app->step_frame(0.01f);
    EXPECT_EQ(g_log, expected);
}

// Events at 0 and at the full length sit on the borders of the played time, where one could easily
// be missed or fired twice.
TEST_F(Clips, EventsAtAClipsStartAndEndFireOnceEach) {
    auto once = clip_from(R"(<clip name="once" length="0.5">
        <event t="0" path="marker" value="on"/>
        <event t="0.5" path="marker" value="off"/>
      </clip>)");
    ASSERT_EQ(r.anim->set_controller(single_state(once)), "");
    // Four times the length, so the clip has been holding its last pose for 1.5 s.
    app.seconds(2.0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"marker.on", "marker.off"}));
    // Holding its last pose, the clip does not pass its end again.
    r.marker->set_active(true);
    // The third entry below is the switch by hand. Had the end event fired again, a "marker.off"
    // would follow it.
    app.seconds(0.5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"marker.on", "marker.off", "marker.on"}));
}

TEST_F(Clips, AnExitTimeTransitionPlaysTheRestOfTheFrameInTheNextState) {
    // The throw's release at the clip's end and the idle's first event land in one long frame.
    auto throw_clip = clip_from(R"(<clip name="throw" length="0.3">
        <event t="0.3" path="marker" value="on"/>
      </clip>)");
    auto idle = clip_from(R"(<clip name="idle_player" length="1" loop="true">
        <event t="0.1" path="marker" value="off"/>
      </clip>)");
    auto c = std::make_shared<Controller>();
    c->add_state("throw", throw_clip);
    c->add_state("idle", idle);
    // The event at 0.3 lies exactly on the moment of the change and must still fire before idle
    // takes over.
    c->add_transition("throw", "idle").at_end();
    ASSERT_EQ(r.anim->set_controller(c), "");
    // 0.3 s go to the throw and the remaining 0.2 s to idle, enough to pass its event at 0.1. That
    // is why state_time is 0.2 and not 0 or 0.5.
    app->step_frame(0.5f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"marker.on", "marker.off"}));
    // The name reported is the clip's, not that of the state, which is called "idle".
    EXPECT_EQ(r.anim->current_clip_name(), "idle_player");
    EXPECT_NEAR(r.anim->state_time(), 0.2, 1e-5);
}

// --- files ---

// The test rig's controller and clips, as packaged files (tests/data/anim).
TEST(AnimFiles, AControllerFileDrivesTheRig) {
    ew::AppOptions o;
    // Paths given to load_controller are looked up below this folder, which comes from a macro set
    // by the build.
    o.assets_dir = std::string(EDGEWISE_TESTS_DIR) + "/data";
    testing_support::TestApp app(o);
    Rig r;
    app->register_scene(0, {"t", [&](Scene& s) { r.build(s); }, {}});
    app->load_scene_now(0);
    r.rig->find_child("blade")->get<Probe>().set_enabled(false);  // a sword's collider starts off
    // Drops the entry caused by switching the blade off, so the log holds only what the clips do.
    g_log.clear();
    ASSERT_EQ(r.anim->load_controller("anim/rig.xml"), "");

    app.frames(1);
    EXPECT_EQ(r.anim->current_clip_name(), "idle_player");
    r.anim->set_trigger("swing");
    app.seconds(0.25);
    EXPECT_EQ(r.anim->current_clip_name(), "upper_attack");
    EXPECT_NEAR(r.arm->transform.local_rotation, -90.0f, 10.0f);
    // 0.55 s after the trigger the swing is over and idle has returned without further input. The
    // log must then show the blade switched on once and off once.
    app.seconds(0.3);
    EXPECT_EQ(r.anim->current_clip_name(), "idle_player");
    EXPECT_EQ(g_log, (std::vector<std::string>{"blade.on", "blade.off"}));
    // The block is chosen by an integer parameter, in contrast to the trigger that started the
    // swing.
    r.anim->set_int("anim", 1);
    app.frames(2);
    EXPECT_EQ(r.anim->current_clip_name(), "Upper_block");
    EXPECT_FLOAT_EQ(r.arm->transform.local_rotation, 45.0f);
}

// One broken input and the pieces of text its error must contain. The first piece is the file's
// name, which is looked for in the log as well.
struct BadFile {
    const char* name;
    const char* text;  // null: the file does not exist
    std::vector<std::string> message;
};

// The smallest controller that loads, using the clip below. It shows that the folder works before
// the broken files are tried, and the test of kept files uses it again.
const char* kGoodController = R"(<controller><state name="a" clip="ok.xml"/></controller>)";
const char* kOkClip = R"(<clip name="ok" length="1"><track path="body"><key t="0" x="1"/></track></clip>)";

// Every case must fail to load, name the file and, where an entry is at fault, say which. Entries
// are counted from 1, so the second key of a track is "key 2". In the nested case the controller's
// message also carries the clip's own.
TEST(AnimFiles, MalformedFilesAreRejectedWithTheFileAndTheEntry) {
    const std::vector<BadFile> cases = {
        {"missing.xml", nullptr, {"missing.xml", "cannot be read"}},
        {"broken.xml", "<clip name='a'><track path='body'>", {"broken.xml", "not well-formed"}},
        {"root.xml", "<animation/>", {"root.xml", "<animation>"}},
        {"empty.xml", R"(<clip><track path="body"><key t="0"/></track></clip>)",
         {"empty.xml", "track 1 'body' key 1", "sets no value"}},
        {"comma.xml", R"(<clip><track path="body"><key t="0" x="1"/><key t="0.5" x="1,5"/></track></clip>)",
         {"comma.xml", "track 1 'body' key 2", "'x' is not a number: '1,5'"}},
        {"value.xml", R"(<clip><track path="body"><key t="0.5" x="abc"/></track></clip>)",
         {"value.xml", "track 1 'body' key 1", "'x' is not a number: 'abc'"}},
        {"typo.xml", R"(<clip><track path="a"/><track path="body"><key t="0" rotation="5"/></track></clip>)",
         {"typo.xml", "track 2 'body' key 1", "unknown attribute 'rotation'"}},
        {"late.xml", R"(<clip length="0.5"><event t="0.7" path="marker" value="on"/></clip>)",
         {"late.xml", "after the clip's length"}},
        {"event.xml", R"(<clip><event t="0.1" path="marker" value="on"/><event t="0.2" path="marker" value="maybe"/></clip>)",
         {"event.xml", "event 2", "'value' is not on or off: 'maybe'"}},
        {"state.xml",
         R"(<controller><state name="a" clip="ok.xml"/><transition from="a" to="b"/></controller>)",
         {"state.xml", "transition 1 'a' -> 'b'", "no state named 'b'"}},
        {"param.xml",
         R"(<controller><trigger name="kick"/><state name="a" clip="ok.xml"/>
              <transition from="a" to="a"><when trigger="kik"/></transition></controller>)",
         {"param.xml", "transition 1", "no parameter named 'kik'"}},
        {"kind.xml",
         R"(<controller><bool name="anim"/><state name="a" clip="ok.xml"/>
              <transition from="a" to="a"><when int="anim" equal="1"/></transition></controller>)",
         {"kind.xml", "transition 1", "'anim' is a bool parameter, not int"}},
        {"nested.xml", R"(<controller><state name="a" clip="value.xml"/></controller>)",
         {"nested.xml", "state 'a'", "clip 'value.xml'", "value.xml: track 1 'body' key 1"}},
    };
    testing_support::TempDir dir;
    // Most broken controllers refer to this clip, so they fail for their own fault and not for
    // lack of a clip.
    dir.write("ok.xml", kOkClip);
    for (const auto& c : cases)
        if (c.text) dir.write(c.name, c.text);
    // The failures below are expected, so their messages are kept off the console; the log's tail
    // is still checked.
    ew::logging::set_echo(false);
    Assets assets(dir.path());
    dir.write("good.xml", kGoodController);
    std::string err;
    // If this fails, the rejections below would prove nothing about the entries.
    ASSERT_TRUE(load_controller(assets, "good.xml", &err)) << err;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a message from an earlier case could satisfy the check on the log.
        ew::logging::clear_tail();
        err.clear();
        const std::string text = c.text ? c.text : "";
        // The start of the text picks the loader. The file that does not exist has no text and is
        // tried as a clip, as is the one with the unknown root.
        const bool controller = text.rfind("<controller", 0) == 0;
        const bool loaded = controller ? load_controller(assets, c.name, &err) != nullptr
                                       : load_clip(assets, c.name, &err) != nullptr;
        EXPECT_FALSE(loaded);
        for (const auto& part : c.message) EXPECT_NE(err.find(part), std::string::npos) << err;
        EXPECT_TRUE(ew::logging::tail_contains(c.message.front())) << "the failure is logged";
    }
}

// The balance runs keep what one battle parsed for the next; other runs read the files anew,
// since a file may change between two runs of one process (as here).
TEST(AnimFiles, ParsedFilesAreKeptAcrossRunsOnlyWhileAskedTo) {
    testing_support::TempDir assets;
    assets.write("ctl.xml", kGoodController);
    assets.write("ok.xml", kOkClip);
    ew::AppOptions o;
    o.assets_dir = assets.path();
    // Each call builds and destroys an app of its own, so whatever survives between calls is kept
    // by the process. A controller that does not load gives -1, which fails the comparison instead
    // of following a null pointer.
    auto length_in_a_fresh_run = [&] {
        testing_support::TestApp app(o);
        auto c = app->service<AnimLibrary>().controller("ctl.xml");
        EXPECT_TRUE(c);
        return c ? c->find_state("a")->clip->length : -1.0f;
    };
    // Same file and name but 2 s long, so the length tells which version was used.
    const std::string longer = R"(<clip name="ok" length="2"><track path="body"><key t="0" x="1"/></track></clip>)";

    EXPECT_FLOAT_EQ(length_in_a_fresh_run(), 1.0f);
    assets.write("ok.xml", longer);
    EXPECT_FLOAT_EQ(length_in_a_fresh_run(), 2.0f) << "off by default: each run reads the files";

    // From here the first run reads the 1 s clip and keeps it, so the change to 2 s on disk goes
    // unseen.
    AnimLibrary::keep_for_process(true);
    assets.write("ok.xml", kOkClip);
    EXPECT_FLOAT_EQ(length_in_a_fresh_run(), 1.0f);
    assets.write("ok.xml", longer);
    EXPECT_FLOAT_EQ(length_in_a_fresh_run(), 1.0f) << "kept from the run before";
    // Turning it off is part of the test and also restores the default for later tests in the same
    // process.
    AnimLibrary::keep_for_process(false);
    EXPECT_FLOAT_EQ(length_in_a_fresh_run(), 2.0f) << "turned off, the kept files are forgotten";
}

TEST(AnimFiles, AnAnimatorWithABadFileKeepsItsBindPose) {
    testing_support::TempDir assets;
    // The controller itself is well formed; only its clip is missing. The error has to name both
    // files.
    assets.write("bad.xml", R"(<controller><state name="a" clip="nope.xml"/></controller>)");
    ew::AppOptions o;
    o.assets_dir = assets.path();
    testing_support::TestApp app(o);
    Rig r;
    app->register_scene(0, {"t", [&](Scene& s) { r.build(s); }, {}});
    app->load_scene_now(0);

    const std::string err = r.anim->load_controller("bad.xml");
    EXPECT_NE(err.find("bad.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("nope.xml"), std::string::npos) << err;
    // Several frames run to show that the animator stays idle after the failure: no clip is
    // playing and the arm is where build put it.
    app.frames(10);
    EXPECT_FALSE(r.anim->bound());
    EXPECT_TRUE(r.anim->current_clips().empty());
    EXPECT_EQ(r.anim->current_clip_name(), "");
    EXPECT_EQ(r.arm->transform.local_position, (Vec2{0.5f, 0.25f}));
}

// These clips parse without error, since the parser does not know the tree. The names are checked
// when the controller is set on an animator, and one bad name rejects the whole of it.
TEST_F(Clips, AClipThatNamesAMissingObjectOrComponentIsRejected) {
    struct Case {
        const char* clip;
        std::vector<std::string> message;
    };
    // Each clip begins with a valid track that would move the body to x = 3. If only the bad entry
    // were dropped, the body would move, and the check on its x of 0 would fail.
    const std::vector<Case> cases = {
        {R"(<clip length="1"><track path="body"><key t="0" x="3"/></track>
              <track path="body/leg"><key t="0" x="1"/></track></clip>)",
         {"test.xml", "track 2 'body/leg'", "no object 'body/leg' below 'rig'"}},
        {R"(<clip length="1"><track path="body"><key t="0" x="3"/></track>
              <event t="0.5" path="sword" value="on"/></clip>)",
         {"test.xml", "event 1 'sword'", "no object 'sword'"}},
        {R"(<clip length="1"><track path="body"><key t="0" x="3"/></track>
              <event t="0.5" path="blade" component="BoxCollider" value="on"/></clip>)",
         {"test.xml", "event 1 'blade'", "no component of kind 'BoxCollider' on 'blade'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        const std::string err = r.anim->set_controller(single_state(clip_from(c.clip)));
        for (const auto& part : c.message) EXPECT_NE(err.find(part), std::string::npos) << err;
        // The message is also kept on the animator, where it can be read later.
        EXPECT_EQ(r.anim->error(), err);
        app.frames(5);
        EXPECT_FALSE(r.anim->bound());
        EXPECT_EQ(r.body->transform.local_position.x, 0.0f) << "nothing is animated";
    }
}

TEST_F(Clips, AControllerSetOnATemplateBindsOnceTheTreeExists) {
    // The animator is added before its children, as a template may build it.
    Animator* anim = nullptr;
    Template t = [&](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& root = s.create("spawned", parent);
        anim = &root.add<Animator>();
        // The body does not exist yet, so a missing object must not count as an error here; the
        // binding waits until the template has built its tree.
        EXPECT_EQ(anim->set_controller(single_state(clip_from(kOkClip))), "");
        s.create("body", &root);
        return root;
    };
    app->scene()->instantiate(t);
    // instantiate has returned, so the tree is complete and the clip must be bound before any
    // frame has run.
    EXPECT_TRUE(anim->bound()) << anim->error();
    app.frames(1);
    // The clip has a single key, so its x of 1 holds at any time and one frame is enough to see
    // it.
    EXPECT_FLOAT_EQ(app->scene()->find("spawned/body")->transform.local_position.x, 1.0f);
}

}  // namespace
