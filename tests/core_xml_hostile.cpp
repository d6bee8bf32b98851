// Hostile text in the XML files the game reads (the counters file, the block-button file,
// language files, animation clips and controllers): each reader refuses the whole file, says
// why, and the game goes on with what it had. The big inputs are made here, never kept as files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "control/block_buttons_file.hpp"
#include "localisation/lang_file.hpp"
#include "persistence/Time_saver.hpp"
#include "platform/anim/clip.hpp"
#include "platform/anim/controller.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/xml.hpp"
#include "support/support.hpp"

using namespace ew;

namespace {

// `n` must not be negative: the cast would turn -1 into a huge size and the reserve would throw.
// With 0 the result is empty. The reserve is there because callers ask for up to 40,000 pieces.
std::string repeat(const std::string& piece, int n) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Opens every element before closing any, so nested(2) is <d><d></d></d>. The root that file_of
// puts around it is one level more and is not counted here.
std::string nested(int levels) { return repeat("<d>", levels) + repeat("</d>", levels); }

// Each attribute brings its own leading space, so the result goes straight after a tag name. The
// names run from a0 to a(n-1) and are all distinct; a caller that wants a duplicate adds a second
// a0 itself.
std::string attributes(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += " a" + std::to_string(i) + "=\"\"";
    return out;
}

// An entity that grows a thousandfold per level, the classic expansion bomb.
std::string expansion_bomb(const std::string& root) {
    // The declaration names the reader's own root, so that the element the caller appends after it
    // matches the document type.
    std::string dtd = "<!DOCTYPE " + root + " [<!ENTITY e0 \"boom\">";
    // Each entity from e1 to e7 holds 1000 references to the one before. The text stays near 28 KB
    // (seven levels of 1000 four-byte references), while &e7; would stand for 1000^7 = 10^21
    // copies of "boom".
    for (int i = 1; i < 8; ++i)
        dtd += "<!ENTITY e" + std::to_string(i) + " \"" + repeat("&e" + std::to_string(i - 1) + ";", 1000) + "\">";
    return dtd + "]>";
}

// A file a reader would take: its root element around a piece it reads.
std::string file_of(const std::string& root, const std::string& good, const std::string& more = "") {
    // The good piece comes before `more`, so a reader that acted on elements as it met them would
    // already have taken it by the time it reached the fault.
    return "<" + root + ">" + good + more + "</" + root + ">";
}

// One hostile shape: the reader's root and good piece beside one fault, so a reader that loads
// anything from it has read past the fault. `why` is part of the parser's message.
struct Shape {
    // Shown by SCOPED_TRACE when a check fails, since every shape goes through the same lines of a
    // test.
    const char* name;
    // A function rather than finished text: each test passes its own root and good piece, and the
    // big inputs exist only while their shape is being tried.
    std::function<std::string(const std::string& root, const std::string& good)> make;
    const char* why;
};

// One table shared by all the tests below, so a shape added here is tried on the parser and on
// each reader.
std::vector<Shape> hostile_shapes() {
    using S = const std::string&;
    // Some rows turn on exact counts or bytes. nested(256) inside the root makes 257 levels, one
    // past the limit. The repeated a0 stands at both ends of 50,000 attributes, so comparing only
    // neighbours would miss it. The NUL row passes the length 10, because a plain literal would
    // end at the NUL. C0 BC is a two-byte spelling of '<', ED A0 80 is the surrogate U+D800, and
    // E2 82 lacks the last byte of a three-byte character.
    return {
        {"40,000 nested elements", [](S r, S g) { return file_of(r, g, nested(40000)); }, "nested deeper than 256"},
        {"one level past the limit", [](S r, S g) { return file_of(r, g, nested(256)); }, "nested deeper than 256"},
        {"a repeated attribute among 50,000",
         [](S r, S g) { return file_of(r, g, "<x" + attributes(50000) + " a0=\"\"/>"); }, "duplicate attribute"},
        {"control character in text", [](S r, S g) { return file_of(r, g, "<x>\x01</x>"); }, "invalid token"},
        {"control character in an attribute", [](S r, S g) { return file_of(r, g, "<x v=\"\x1b\"/>"); },
         "invalid token"},
        {"character reference to a control character", [](S r, S g) { return file_of(r, g, "<x>&#1;</x>"); },
         "invalid character number"},
        {"'<' in an attribute value", [](S r, S g) { return file_of(r, g, "<x v=\"a<b\"/>"); }, "not well-formed"},
        {"declaration without a version", [](S r, S g) { return "<?xml encoding=\"utf-8\"?>" + file_of(r, g); },
         "declaration not well-formed"},
        {"declaration after white space", [](S r, S g) { return "\n<?xml version=\"1.0\"?>" + file_of(r, g); },
         "not at start"},
        {"declaration inside the root", [](S r, S g) { return file_of(r, g, "<?xml version=\"1.0\"?>"); },
         "not at start"},
        {"processing instruction without a target", [](S r, S g) { return file_of(r, g, "<? pi?>"); },
         "not well-formed"},
        {"unterminated processing instruction", [](S r, S g) { return file_of(r, g, "<?pi </x>"); }, ""},
        {"stray ]]> in text", [](S r, S g) { return file_of(r, g, "<x>a]]>b</x>"); }, "not well-formed"},
        {"unknown entity in text", [](S r, S g) { return file_of(r, g, "<x>a&nbsp;b</x>"); }, "undefined entity"},
        {"unknown entity in an attribute", [](S r, S g) { return file_of(r, g, "<x v=\"&nbsp;\"/>"); },
         "undefined entity"},
        {"NUL, then garbage after the root", [](S r, S g) { return file_of(r, g) + std::string(1, '\0') + "garbage"; },
         "invalid token"},
        {"NUL inside text", [](S r, S g) { return file_of(r, g, std::string("<x>a\0b</x>", 10)); }, "invalid token"},
        {"invalid UTF-8 byte", [](S r, S g) { return file_of(r, g, "<x>\xff</x>"); }, "invalid token"},
        {"overlong UTF-8", [](S r, S g) { return file_of(r, g, "<x v=\"\xc0\xbc\"/>"); }, "invalid token"},
        {"UTF-8 of a surrogate", [](S r, S g) { return file_of(r, g, "<x>\xed\xa0\x80</x>"); }, "invalid token"},
        {"truncated UTF-8", [](S r, S g) { return file_of(r, g, "<x>\xe2\x82</x>"); }, ""},
        {"Latin-1 declared, not UTF-8",
         [](S r, S g) { return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + file_of(r, g, "<x>\xe9</x>"); },
         ""},
        {"entity expansion bomb", [](S r, S g) { return expansion_bomb(r) + file_of(r, g, "<x v=\"&e7;\"/>"); },
         "document type declaration is not accepted"},
        {"external entity",
         [](S r, S g) {
             // The entity points at a file outside the document. The message expected is the one
             // about the document type declaration, so the refusal must rest on the declaration
             // and not on the entity's use.
             return "<!DOCTYPE " + r + " [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + file_of(r, g, "<x v=\"&x;\"/>");
         },
         "document type declaration is not accepted"},
        {"text after the root", [](S r, S g) { return file_of(r, g) + "tail"; }, "junk after document element"},
        {"a second root", [](S r, S g) { return file_of(r, g) + "<" + r + "/>"; }, "junk after document element"},
        {"unclosed root", [](S r, S g) { return "<" + r + ">" + g; }, "no element found"},
    };
}

TEST(XmlParser, RefusesEveryHostileShapeNamingTheFaultAndItsLine) {
    std::string err;
    // The same root and good piece without a fault must parse first; otherwise the refusals below
    // could come from the frame and prove nothing about the shapes.
    ASSERT_TRUE(xml::parse(file_of("r", "<a v='1'/>"), &err)) << err;
    for (const Shape& s : hostile_shapes()) {
        SCOPED_TRACE(s.name);
        // Without this, the message of the previous shape could satisfy the searches below.
        err.clear();
        EXPECT_FALSE(xml::parse(s.make("r", "<a v='1'/>"), &err));
        EXPECT_NE(err.find(s.why), std::string::npos) << err;
        EXPECT_NE(err.find("line "), std::string::npos) << err;
    }
}

// The counterpart of the refusals: these inputs sit on the accepted side of the same limits, so a
// parser that became too strict fails here.
TEST(XmlParser, TakesWellFormedTextUpToTheLimits) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t attributes_of_first;  // attributes on the root's first child
    };
    // With its root, nested(255) is exactly 256 levels. The byte order mark may stand before the
    // declaration, though a newline there is refused. The CDATA section holds a '<' and a "]]"
    // that is not followed by '>', both of which are plain content.
    const std::vector<Case> cases = {
        {"256 levels, root included", "<r>" + nested(255) + "</r>", 0},
        {"50,000 distinct attributes", "<r><x" + attributes(50000) + "/></r>", 50000},
        {"byte order mark and declaration",
         "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<r><x a='\xc3\xb6\xe2\x80\x98'/></r>", 1},
        {"comments, instructions, CDATA and the five entities",
         "<!-- c --><r><?pi data?><x v='&lt;&amp;&gt;&quot;&apos;&#x41;'/><![CDATA[ <]] ]]></r><!-- end -->", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        const auto doc = xml::parse(c.text, &err);
        ASSERT_TRUE(doc) << err;
        // Must stop the test when it fails: front() on an empty list is undefined.
        ASSERT_FALSE(doc->children.empty());
        EXPECT_EQ(doc->children.front().attributes.size(), c.attributes_of_first);
    }
    const auto doc = xml::parse("<r><x v='&lt;&amp;&gt;&quot;&apos;&#x41;'/>\n  <y>a &amp; b</y><![CDATA[ <c> ]]></r>");
    ASSERT_TRUE(doc);
    // The five named entities in order, then &#x41;, which is hexadecimal 41 = 65, the letter A.
    EXPECT_EQ(doc->children.at(0).attribute("v"), "<&>\"'A");
    EXPECT_EQ(doc->children.at(1).text, "a & b");
    EXPECT_EQ(doc->text, " <c> ") << "white space between elements is no text; CDATA is";
    int visited = 0;
    // The parsed document is a temporary that lives until the end of this statement, so the
    // elements are still there for the whole walk.
    xml::walk(*xml::parse("<r>" + nested(255) + "</r>"), [&](const xml::Element&) { ++visited; });
    // The root and 255 nested elements.
    EXPECT_EQ(visited, 256);
}

// The counters file lives in the writable folder: a bad one must not stop any start.
TEST(XmlReaders, CountersFileKeepsItsDefaultsAndIsLeftAsItWas) {
    testing_support::TestApp app;
    app->register_scene(1, {"battle", [](Scene& s) { s.create("Logic").add<Time_saver>(); }, {}, {}});
    const std::string good = "<r_t value=\"5\"/>";
    const std::string path = app->data().path_of("Data.xml");
    // One start of the game on the given text. The order matters: the stream is a temporary, so
    // the file is flushed and closed before the scene loads; the statics are reset so that no
    // value of an earlier start lingers; the log is cleared so that a message found later belongs
    // to this load.
    auto start_with = [&](const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        statics::reset_all();
        logging::clear_tail();
        app->load_scene_now(1);
        app.frames(1);
    };
    start_with(file_of("GameSettings", good));
    // Shows that the good piece is really read, which gives the 0 expected below its meaning: 5
    // would mean the reader took something from a refused file.
    ASSERT_EQ(Time_saver::r_t, 5);
    for (const Shape& s : hostile_shapes()) {
        SCOPED_TRACE(s.name);
        const std::string text = s.make("GameSettings", good);
        start_with(text);
        EXPECT_TRUE(Time_saver::loaded);
        EXPECT_EQ(Time_saver::r_t, 0);
        EXPECT_EQ(Time_saver::rate_limit, 11);
        EXPECT_TRUE(logging::tail_contains("Data.xml is not well-formed")) << s.name;
        EXPECT_EQ(testing_support::read_text(path), text) << "kept for a bug report";
    }
}

// Runs the game as its own process, so running out of stack on the 40,000 levels would show as a
// bad exit code and not end the test program.
TEST(XmlReaders, TheGameStartsOverADeeplyNestedCountersFile) {
    testing_support::TempDir dir;
    const std::string text = file_of("GameSettings", "<r_t value=\"5\"/>", nested(40000));
    dir.write("Data.xml", text);
    const auto r = testing_support::run_game({"--headless", "--data-dir", dir.path(), "--frames", "5"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("Data.xml is not well-formed"), std::string::npos) << r.output;
    // Compared inside EXPECT_TRUE so that a failure does not print both texts, about 280,000 bytes
    // each.
    EXPECT_TRUE(testing_support::read_text(dir.file("Data.xml")) == text);
}

TEST(XmlReaders, LanguageFileChangesNothingAndNamesTheFile) {
    logging::set_echo(false);
    testing_support::TempDir dir;
    Assets assets(dir.path());
    std::filesystem::create_directories(dir.file("Lang"));
    const std::vector<std::string> files = {"EN"};
    const std::string good = "<play name=\"Fight\"/>";
    dir.write("Lang/EN", file_of("texts", good));
    // The intact file must load first, so the refusals below can only come from the fault added to
    // it.
    ASSERT_TRUE(lang_file::read(assets, files, 0, "test"));
    for (const Shape& s : hostile_shapes()) {
        SCOPED_TRACE(s.name);
        dir.write("Lang/EN", s.make("texts", good));
        // Every shape is written to the same file name, so an older message left in the log would
        // pass the check below.
        logging::clear_tail();
        EXPECT_FALSE(lang_file::read(assets, files, 0, "test"));
        EXPECT_TRUE(logging::tail_contains("Lang/EN"));
    }
}

TEST(XmlReaders, BlockButtonFileSwapsNothing) {
    logging::set_echo(false);
    testing_support::TempDir dir;
    const DataFolder folder(dir.path());
    const std::string good = "<btn_inv value=\"True\"/>";
    dir.write("params.xml", file_of("params", good));
    // The good piece says True, so a reader that took it in spite of the fault would return true
    // below.
    ASSERT_EQ(block_buttons_file::read_invert(folder), std::optional<bool>(true));
    for (const Shape& s : hostile_shapes()) {
        SCOPED_TRACE(s.name);
        dir.write("params.xml", s.make("params", good));
        logging::clear_tail();
        // nullopt is not the same as false: false would be a setting read from the file, while
        // nullopt says that nothing was read.
        EXPECT_EQ(block_buttons_file::read_invert(folder), std::nullopt);
        EXPECT_TRUE(logging::tail_contains("params.xml is not well-formed"));
    }
}

TEST(XmlReaders, ClipsAndControllersAreRejectedWithTheirFile) {
    const std::string track = "<track path=\"body\"><key t=\"0\" x=\"1\"/></track>";
    const std::string state = "<state name=\"a\" clip=\"ok.xml\"/>";
    // Both parsers take the text itself; "bad.xml" is written nowhere and serves as the name to
    // look for in the message.
    auto clip_of = [&](const std::string& text, std::string* err) { return parse_clip(text, "bad.xml", err); };
    // Ignores the clip name asked for and gives a good clip each time, so a controller can fail
    // only through its own text.
    auto ok_clip = [&](const std::string&, std::string* err) { return clip_of(file_of("clip", track), err); };
    auto controller_of = [&](const std::string& text, std::string* err) {
        return parse_controller(text, "bad_controller.xml", ok_clip, err);
    };
    std::string err;
    ASSERT_TRUE(clip_of(file_of("clip", track), &err)) << err;
    ASSERT_TRUE(controller_of(file_of("controller", state), &err)) << err;
    for (const Shape& s : hostile_shapes()) {
        SCOPED_TRACE(s.name);
        err.clear();
        EXPECT_FALSE(clip_of(s.make("clip", track), &err));
        EXPECT_NE(err.find("bad.xml"), std::string::npos) << err;
        EXPECT_NE(err.find("not well-formed"), std::string::npos) << err;
        // `err` serves both parsers, so the clip's message is dropped before the controller has to
        // give its own.
        err.clear();
        EXPECT_FALSE(controller_of(s.make("controller", state), &err));
        EXPECT_NE(err.find("bad_controller.xml"), std::string::npos) << err;
    }
}

}  // namespace
