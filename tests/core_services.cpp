// Random values, background scene loads, files, XML and the debug log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/xml.hpp"
#include "platform/input/input.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// Exercises five small services on their own: random values, background scene loading, the data
// folder, XML and key states. The random tests run two generators with the same seed side by side,
// so one serves as the reference for the other. The loading test steps frames by hand and samples
// the progress after each. The key test depends on the order of calls: events are queued first and
// take effect at the next begin_frame.
TEST(RandomValues, StayInTheClosedRangeAndRepeatForASeed) {
    Random a(42), b(42);
    for (int i = 0; i < 10000; ++i) {
        const float v = a.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_EQ(v, b.value());
    }
    a.queue({0.0f, 1.0f, 0.6f});
    EXPECT_EQ(a.value(), 0.0f);
    EXPECT_EQ(a.value(), 1.0f);
    EXPECT_EQ(a.value(), 0.6f);
    a.queue(1.0f);
    // 1.0 scaled over 0 to 4 would give 4, which an integer range excludes, so the result must be
    // held at 3.
    EXPECT_EQ(a.range(0, 4), 3);  // the top end never leaves the range
}

// Peeking foresees values without changing what comes: queued values first, then the generator.
TEST(RandomValues, PeekForeseesWithoutTaking) {
    Random a(7), b(7);
    a.queue(0.25f);
    // Positions count from zero. Position 0 of a is the queued 0.25, so its position 2 is the
    // generator's second value, which is position 1 of b.
    EXPECT_EQ(a.peek(2), b.peek(1));
    EXPECT_EQ(a.peek(0), 0.25f);
    EXPECT_EQ(a.queued(), 1u);
    a.queue(0.75f);  // queued after a peek: still handed out before the generator's values
    EXPECT_EQ(a.value(), 0.25f);
    EXPECT_EQ(a.value(), 0.75f);
    // With both queued values used up, a must stand at the generator's first value, as b does; a
    // peek that used up values would put them out of step.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(a.value(), b.value()) << i;
    a.peek(3);
    a.seed(7);  // a new seed forgets what was foreseen
    b.seed(7);
    EXPECT_EQ(a.value(), b.value());
}

TEST(SceneLoading, BackgroundLoadReportsProgressThenSwitches) {
    testing_support::TestApp app;
    app->register_scene(0, {"a", [](Scene& s) { s.create("first"); }, {}});
    app->register_scene(1, {"b", [](Scene& s) { s.create("second"); },
                            {"Lang/EN", "Lang/DE", "Lang/FR", "no/such/file"}});
    app->load_scene_now(0);
    auto load = app->load_scene_async(1);
    std::vector<float> seen;
    // The cap of 20 frames turns a load that never finishes into a failed assertion instead of an
    // endless loop.
    while (!load->done && seen.size() < 20) {
        app.frames(1);
        seen.push_back(load->progress);
    }
    ASSERT_TRUE(load->done);
    // The missing file takes its frame like the others and does not stop the load: four paths,
    // four samples, and the scene has switched by the last one.
    EXPECT_EQ(seen.size(), 4u);  // one packaged file a frame
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.front(), 0.5f);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(app->active_scene_index(), 1);
    EXPECT_NE(app->scene()->find("second"), nullptr);
    EXPECT_TRUE(logging::tail_contains("cannot preload no/such/file"));
}

TEST(DataFiles, AtomicWriteReplacesWholeOrNotAtAll) {
    testing_support::TempDir dir;
    DataFolder data(dir.path());
    std::string err;
    ASSERT_TRUE(data.open(&err));
    ASSERT_TRUE(data.write_atomic("Data.xml", "old"));
    ASSERT_TRUE(data.write_atomic("Data.xml", "new content"));
    EXPECT_EQ(*data.read_text("Data.xml"), "new content");
    EXPECT_FALSE(data.exists("Data.xml.tmp"));
    // A folder in the way of the temporary file: the write fails and the old file stays.
    std::filesystem::create_directory(dir.file("Data.xml.tmp"));
    EXPECT_FALSE(data.write_atomic("Data.xml", "lost", &err));
    EXPECT_EQ(*data.read_text("Data.xml"), "new content");
}

TEST(Xml, WalksInDocumentOrderAndRejectsBrokenText) {
    const auto doc = xml::parse("<r><a v='1'/><g><a v='2'><b/></a></g><!-- c --><c>t</c></r>");
    ASSERT_TRUE(doc);
    std::vector<std::string> names;
    // An element without v adds its bare name, so a1 is the element a with v='1'.
    xml::walk(*doc, [&](const xml::Element& e) { names.push_back(e.name + e.attribute("v").value_or("")); });
    EXPECT_EQ(names, (std::vector<std::string>{"r", "a1", "g", "a2", "b", "c"}));
    std::string err;
    EXPECT_FALSE(xml::parse("<r><a></r>", &err));
    EXPECT_FALSE(err.empty());
    // In turn: no root, two roots, text before the root, text after it, and an attribute given
    // twice.
    for (const char* broken : {"", "<a/><b/>", "text<a/>", "<a/>tail", "<a x='1' x='2'/>"})
        EXPECT_FALSE(xml::parse(broken, &err)) << broken;
    // An external entity is never fetched.
    const auto ext = xml::parse("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r a='&x;'/>");
    // Refusing the document and parsing it without the entity's content are both accepted; what
    // must not appear is text from the file.
    if (ext) {
        EXPECT_EQ(ext->attribute("a").value_or("").find("root"), std::string::npos);
    }

    xml::Element root{"GameSettings", {}, {}, {}};
    root.add_child("r_t").set_attribute("value", "11");
    const auto back = xml::parse(xml::write(root));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->children.at(0).attribute("value"), "11");
}

TEST(Keys, WentDownAndUpForExactlyOneFrame) {
    Input in;
    // The press is queued as "W" and asked for as "w", so key names must match whatever their
    // case.
    in.queue_key("W", true);
    in.begin_frame();
    EXPECT_TRUE(in.key_down("w"));
    EXPECT_TRUE(in.key_held("w"));
    in.queue_key("w", true);  // a repeat is no new press
    in.begin_frame();
    EXPECT_FALSE(in.key_down("w"));
    in.queue_key("w", false);
    in.begin_frame();
    EXPECT_TRUE(in.key_up("w"));
    EXPECT_FALSE(in.key_held("w"));
    in.begin_frame();
    EXPECT_FALSE(in.key_up("w"));
}

}  // namespace
