// Order of the component hooks, creation during play, inactive objects, removal and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Logs the hook calls of small probe components into one shared list and compares it with the
// exact order the engine must keep. Lifecycle::build registers scene 0 and loads it at once, so
// awake and enable are already in the list before the first call to frames; start and update are
// added by the frames themselves. Tests that look at a later phase clear the list first, so that
// they compare only what follows. The remaining tests use handles, world matrices and lookups
// instead of the list.
std::vector<std::string> g_events;

// Writes its id before the hook's name, so that a single list shows how the calls of several
// objects interleave.
class Probe : public Component {
public:
    explicit Probe(std::string id) : id_(std::move(id)) {}
    void awake() override { g_events.push_back(id_ + ".awake"); }
    void on_enable() override { g_events.push_back(id_ + ".enable"); }
    void start() override { g_events.push_back(id_ + ".start"); }
    void update() override { g_events.push_back(id_ + ".update"); }
    void on_disable() override { g_events.push_back(id_ + ".disable"); }
    void on_destroy() override { g_events.push_back(id_ + ".destroy"); }

private:
    std::string id_;
};

// Creates a child with a probe during its own awake, as a manager spawning an enemy would.
class Spawner : public Component {
public:
    // Runs in the first frame, when the scene is already playing. The two markers around add show
    // whether the probe's hooks run inside that call or are put off until later.
    void start() override {
        SceneObject& child = scene().create("spawned");
        g_events.push_back("before add");
        child.add<Probe>("s");
        g_events.push_back("after add");
    }
};

struct Lifecycle : ::testing::Test {
    // Clears before each test and not after it, since probes destroyed along with the previous
    // test's app may still have added to the global list.
    void SetUp() override { g_events.clear(); }
    testing_support::TestApp app;
    void build(std::function<void(Scene&)> f) {
        app->register_scene(0, {"t", std::move(f), {}});
        app->load_scene_now(0);
    }
};

TEST_F(Lifecycle, LoadWakesEveryComponentBeforeAnyStart) {
    build([](Scene& s) {
        s.create("a").add<Probe>("a");
        s.create("b").add<Probe>("b");
    });
    // Awake is a full pass over the scene before the first enable, so a component can rely on its
    // neighbours being awake once it is enabled.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}));
    g_events.clear();
    app.frames(2);
    // Two frames: each start runs once, ahead of the first updates, and then a and b update in
    // creation order in both frames.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.update", "b.update"}));
}

TEST_F(Lifecycle, ComponentAddedDuringPlayWakesInsideTheCall) {
    build([](Scene& s) { s.create("spawner").add<Spawner>(); });
    app.frames(1);
    // Only the first four events matter here; what the new probe does later in the same frame is
    // left open.
    const std::vector<std::string> head(g_events.begin(), g_events.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"before add", "s.awake", "s.enable", "after add"}));
}

TEST_F(Lifecycle, TemplateWakesAfterItsWholeTreeIsBuilt) {
    // The scene is loaded empty first, so the template below is instantiated during play and not
    // as part of loading.
    build([](Scene&) {});
    Template t = [](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& root = s.create("root", parent);
        root.add<Probe>("root");
        g_events.push_back("built root");
        s.create("child", &root).add<Probe>("child");
        return root;
    };
    app->scene()->instantiate(t, Vec2{3, 4});
    // "built root" comes before root.awake although the root's probe was already added by then:
    // inside a template, add does not wake the component, so awake can find children that are
    // created after it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"built root", "root.awake", "child.awake", "root.enable", "child.enable"}));
    // The child has no offset of its own, so it lands exactly where the root was placed.
    EXPECT_EQ(app->scene()->find("child")->transform.position(), (Vec2{3, 4}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstShown) {
    SceneObject* hidden = nullptr;
    build([&](Scene& s) {
        SceneObject& parent = s.create("parent");
        // Switched off before the child exists, so the probe is added under an inactive parent and
        // must stay silent.
        parent.set_active(false);
        hidden = &s.create("kid", &parent);
        hidden->add<Probe>("kid");
    });
    app.frames(1);
    EXPECT_TRUE(g_events.empty());
    // The kid's own flag stays on while its parent hides it. find passes over such an object, and
    // find_any still returns it.
    EXPECT_TRUE(hidden->active_self());
    EXPECT_FALSE(hidden->active_in_hierarchy());
    EXPECT_EQ(app->scene()->find("kid"), nullptr);
    EXPECT_EQ(app->scene()->find_any("kid"), hidden);

    hidden->parent()->set_active(true);
    app.frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"kid.awake", "kid.enable", "kid.start", "kid.update"}));

    g_events.clear();
    // No frame runs between the two calls, so the disable and enable events must come from
    // set_active itself.
    hidden->parent()->set_active(false);
    hidden->parent()->set_active(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"kid.disable", "kid.enable"}));  // awake only once
}

TEST_F(Lifecycle, ShownSubtreeRunsEveryAwakeBeforeAnyEnable) {
    SceneObject* panel = nullptr;
    build([&](Scene& s) {
        panel = &s.create("panel");
        panel->set_active(false);
        panel->add<Probe>("panel");
        s.create("row", panel).add<Probe>("row");
        SceneObject& off = s.create("off", panel);
        // Hidden by its own flag as well, so showing the panel must not wake it; its probe is
        // missing from the expected list.
        off.set_active(false);
        off.add<Probe>("off");
    });
    EXPECT_TRUE(g_events.empty());
    panel->set_active(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"panel.awake", "row.awake", "panel.enable", "row.enable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdateAndStart) {
    Probe* p = nullptr;
    build([&](Scene& s) { p = &s.create("a").add<Probe>("a"); });
    // Disabled after enable but before the first frame, so start is still owed. It must wait
    // through both frames and then run once, ahead of the first update, when the component is
    // enabled again.
    p->set_enabled(false);
    app.frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.enable", "a.disable"}));
    g_events.clear();
    p->set_enabled(true);
    app.frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.enable", "a.start", "a.update"}));
}

// After quiet frames, each way a waiting component becomes ready still gets it started.
TEST_F(Lifecycle, WaitingComponentStartsWhenShownAfterQuietFrames) {
    SceneObject* hidden = nullptr;
    SceneObject* kid = nullptr;
    SceneObject* shown = nullptr;
    build([&](Scene& s) {
        hidden = &s.create("hidden");
        hidden->set_active(false);
        shown = &s.create("shown");
        kid = &s.create("kid", hidden);
        kid->add<Probe>("kid");
    });
    // Lets some frames pass with nothing to start, so an engine that stops looking for waiting
    // components after a quiet frame would fail below.
    app.frames(3);
    EXPECT_TRUE(g_events.empty());
    kid->set_parent(shown, false);  // into an active parent: no set_active call
    app.frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"kid.awake", "kid.enable", "kid.start", "kid.update"}));
    g_events.clear();
    kid->destroy();
    app.frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"kid.update", "kid.disable", "kid.destroy"}));
}

TEST_F(Lifecycle, RemovalWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    SceneObject* a = nullptr;
    build([&](Scene& s) {
        a = &s.create("a");
        a->add<Probe>("a");
        s.create("child", a).add<Probe>("c");
    });
    app.frames(1);
    // Both handles are taken while the objects are alive; they must empty by themselves once the
    // objects are gone, whereas the raw pointer a would dangle.
    Ref<SceneObject> obj(a);
    Ref<Probe> comp(a->try_get<Probe>());
    g_events.clear();
    a->destroy();
    EXPECT_TRUE(obj);  // still there until the frame ends
    app.frames(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_EQ(app->scene()->find_any("child"), nullptr);
    // The doomed objects still get their update in this frame. Then the child is taken down
    // completely, disable and destroy, before its parent.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.update", "c.update", "c.disable", "c.destroy", "a.disable", "a.destroy"}));
}

TEST_F(Lifecycle, DelayedRemovalCountsRealTimeThroughAPause) {
    SceneObject* a = nullptr;
    build([&](Scene& s) { a = &s.create("a"); });
    Ref<SceneObject> obj(a);
    // With the scale at 0 game time stands still, so a removal counted in game time would never
    // come.
    app->time().set_time_scale(0);
    a->destroy_after(1.0);
    app.seconds(0.9);
    EXPECT_TRUE(obj);
    // Brings the total to 1.05 s, a little past the 1 s delay, so the check does not hang on the
    // exact frame in which the delay ends.
    app.seconds(0.15);
    EXPECT_FALSE(obj);
}

TEST_F(Lifecycle, ComponentRemovalHidesItAtOnceAndFreesItLater) {
    Probe* p = nullptr;
    build([&](Scene& s) { p = &s.create("a").add<Probe>("a"); });
    // Fetched through p while the component is still attached, because p must not be used after
    // the removal is carried out.
    SceneObject& a = p->object();
    Ref<Probe> handle(p);
    a.remove_component(*p);
    EXPECT_EQ(a.try_get<Probe>(), nullptr);
    EXPECT_TRUE(handle);
    app.frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(g_events.back(), "a.destroy");
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPlacement) {
    build([](Scene& s) {
        SceneObject& mirrored = s.create("mirrored");
        mirrored.transform.local_position = {10, 2};
        mirrored.transform.local_scale = {-2, 2};
        SceneObject& part = s.create("part", &mirrored);
        part.transform.local_position = {1, 1};
        part.transform.local_rotation = 30;
    });
    SceneObject* part = app->scene()->find("part");
    const Affine before = part->transform.world_matrix();
    // The parent's scale applies before its position: x = 10 + (-2 * 1) = 8 and y = 2 + (2 * 1) =
    // 4.
    EXPECT_EQ(part->transform.position(), (Vec2{8, 4}));
    EXPECT_FLOAT_EQ(part->transform.lossy_scale().x, -2.0f);
    part->set_parent(nullptr);
    const Affine after = part->transform.world_matrix();
    // Compares all six matrix entries, so rotation and mirroring are covered along with position.
    // The tolerance allows for rounding when the local values are worked out anew.
    for (auto [x, y] : {std::pair{before.a, after.a}, {before.b, after.b}, {before.c, after.c}, {before.d, after.d},
                        {before.tx, after.tx}, {before.ty, after.ty}})
        EXPECT_NEAR(x, y, 1e-4);
    EXPECT_LT(part->transform.local_scale.x, 0);  // the mirror moved onto the part itself
}

TEST_F(Lifecycle, FindByNameOrPath) {
    build([](Scene& s) {
        SceneObject& ui = s.create("Canvas");
        SceneObject& panel = s.create("panel", &ui);
        s.create("close", &panel);
        s.create("close");
    });
    Scene& s = *app->scene();
    EXPECT_EQ(s.find("Canvas/panel/close")->parent()->name, "panel");
    // A path may begin below the top level: panel is itself a child of Canvas. The second close,
    // which has no parent, must not be picked.
    EXPECT_EQ(s.find("panel/close")->parent()->name, "panel");
    // close is a grandchild of Canvas, so find_child has to search deeper than the direct
    // children.
    EXPECT_EQ(s.find("Canvas")->find_child("close")->parent()->name, "panel");
    EXPECT_EQ(s.find("nothing"), nullptr);
}

}  // namespace
