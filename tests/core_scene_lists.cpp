// The scene's bookkeeping: the lists of components by kind and the active-in-hierarchy flag stay
// right as objects come, go, move and switch on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Checks that a scene's component queries and its active flag keep up with changes made after they
// were first asked. The fixture loads an empty scene, so whatever a query returns was created by
// the test itself. One test adds and removes components between queries, the other switches and
// re-parents a three-level chain. Most checks come straight after a change, with no frame run in
// between, so a stale list or flag would show.
class Marker : public Component {};
class Special : public Marker {};
class Other : public Component {};

// Keeps the order of the list, so the comparisons check creation order as well as membership.
std::vector<std::string> names(const std::vector<Marker*>& v) {
    std::vector<std::string> out;
    for (Marker* m : v) out.push_back(m->object().name);
    return out;
}

struct SceneLists : ::testing::Test {
    testing_support::TestApp app;
    Scene* scene = nullptr;
    void SetUp() override {
        app->register_scene(0, {"lists", [](Scene&) {}, {}});
        app->load_scene_now(0);
        scene = app->scene();
    }
};

TEST_F(SceneLists, AKindsListFollowsComponentsAddedAndRemovedAfterItWasFirstAskedFor) {
    scene->create("a").add<Marker>();
    scene->create("b").add<Other>();
    EXPECT_EQ(names(scene->find_components<Marker>()), (std::vector<std::string>{"a"}));
    SceneObject& c = scene->create("c");
    c.add<Special>();  // derived kinds are in their base's list
    SceneObject& d = scene->create("d");
    auto& dm = d.add<Marker>();
    EXPECT_EQ(names(scene->find_components<Marker>()), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(scene->find_components<Special>().size(), 1u);

    d.remove_component(dm);  // hidden at once, freed at the end of the frame
    EXPECT_EQ(names(scene->find_components<Marker>()), (std::vector<std::string>{"a", "c"}));
    // The lists are asked again only after a frame has run. c held the one Special, so that list
    // empties too.
    c.destroy();
    app.frames(1);
    EXPECT_EQ(names(scene->find_components<Marker>()), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(scene->find_components<Special>().empty());
    EXPECT_EQ(scene->find_component<Special>(), nullptr);
    EXPECT_EQ(scene->find_components<Other>().size(), 1u);
}

TEST_F(SceneLists, ActiveInHierarchyFollowsEveryParentUpTheChain) {
    SceneObject& root = scene->create("root");
    SceneObject& mid = scene->create("mid", &root);
    SceneObject& leaf = scene->create("leaf", &mid);
    leaf.add<Marker>();
    SceneObject& elsewhere = scene->create("elsewhere");

    mid.set_active(false);
    EXPECT_FALSE(leaf.active_in_hierarchy());
    // Without an argument the query skips components on inactive objects; passing true includes
    // them.
    EXPECT_TRUE(scene->find_components<Marker>().empty());
    EXPECT_EQ(scene->find_components<Marker>(true).size(), 1u);
    root.set_active(false);
    mid.set_active(true);  // still under an inactive root
    EXPECT_FALSE(leaf.active_in_hierarchy());

    leaf.set_parent(&elsewhere);  // out from under the inactive root
    EXPECT_TRUE(leaf.active_in_hierarchy());
    EXPECT_EQ(scene->find_component<Marker>(), &leaf.get<Marker>());
    elsewhere.set_active(false);
    EXPECT_FALSE(leaf.active_in_hierarchy());
    // leaf returns under mid while root is still off, so switching root on must reach it two
    // levels down.
    leaf.set_parent(&mid);
    root.set_active(true);
    EXPECT_TRUE(mid.active_in_hierarchy());
    EXPECT_TRUE(leaf.active_in_hierarchy());
    leaf.set_active(false);
    EXPECT_FALSE(leaf.active_in_hierarchy());
    EXPECT_TRUE(mid.active_in_hierarchy());
}

}  // namespace
