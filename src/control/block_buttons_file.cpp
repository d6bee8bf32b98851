/*
 * Keeps one yes/no choice as an attribute in a small XML file. Both directions parse the whole
 * text first: reading walks the tree for the choice, while writing edits the parsed tree in place
 * and serialises it again, which is how unrelated elements survive. A malformed file gives a
 * warning and no choice when read, but is replaced by a fresh tree when written.
 */
#include "control/block_buttons_file.hpp"

#include <functional>
#include <string>

#include "persistence/number_text.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/xml.hpp"

namespace block_buttons_file {

namespace {

constexpr const char* kElement = "btn_inv";

// Tests the element itself before its children, so a root with the searched name counts too. The
// callback gets a mutable element because write_invert changes the attribute through it.
void for_each_btn_inv(ew::xml::Element& e, const std::function<void(ew::xml::Element&)>& f) {
    if (e.name == kElement) f(e);
    for (auto& c : e.children) for_each_btn_inv(c, f);
}

}  // namespace

std::optional<bool> read_invert(const ew::DataFolder& folder) {
    const auto text = folder.read_text(kName);
    if (!text) return std::nullopt;
    std::string error;
    const auto doc = ew::xml::parse(*text, &error);
    if (!doc) {
        ew::log_warn(std::string(kName) + " is not well-formed, the block buttons stay as they are: " + error);
        return std::nullopt;
    }
    std::optional<bool> invert;
    ew::xml::walk(*doc, [&](const ew::xml::Element& e) {
        if (e.name != kElement) return;
        const auto value = e.attribute("value");
        if (!value) {
            invert = false;
            return;
        }
        // A text that does not parse leaves the earlier result standing: "True" followed by
        // "maybe" still gives true.
        if (const auto b = number_text::parse_bool(*value))
            invert = *b;
        else
            ew::debug_log("Load Error");
    });
    return invert;
}

bool write_invert(const ew::DataFolder& folder, bool invert) {
    std::optional<ew::xml::Element> doc;
    if (const auto text = folder.read_text(kName)) doc = ew::xml::parse(*text);
    // An absent file and a malformed one both end here, so the new file then holds nothing but the
    // root and the choice.
    if (!doc) doc = ew::xml::Element{"params", {}, {}, {}};
    bool found = false;
    for_each_btn_inv(*doc, [&](ew::xml::Element& e) {
        found = true;
        e.set_attribute("value", number_text::bool_text(invert));
    });
    if (!found) doc->add_child(kElement).set_attribute("value", number_text::bool_text(invert));
    std::string error;
    if (folder.write_atomic(kName, ew::xml::write(*doc), &error)) return true;
    ew::log_error("cannot write " + std::string(kName) + ": " + error);
    return false;
}

}  // namespace block_buttons_file
