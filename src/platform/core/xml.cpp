#include "platform/core/xml.hpp"

#include <pugixml.hpp>
#include <sstream>

namespace ew::xml {

std::optional<std::string> Element::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return v;
    return std::nullopt;
}

Element& Element::add_child(std::string child_name) {
    children.push_back(Element{std::move(child_name), {}, {}, {}});
    return children.back();
}

Element& Element::set_attribute(std::string key, std::string value) {
    for (auto& [k, v] : attributes)
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    attributes.emplace_back(std::move(key), std::move(value));
    return *this;
}

static void convert(const pugi::xml_node& node, Element& out) {
    out.name = node.name();
    for (const auto& a : node.attributes()) out.attributes.emplace_back(a.name(), a.value());
    for (const auto& child : node.children()) {
        if (child.type() == pugi::node_element) {
            out.children.emplace_back();
            convert(child, out.children.back());
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out.text += child.value();
        }
    }
}

std::optional<Element> parse(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    // DOCTYPE stays out of the tree and no external entity is resolved. Parsing as a fragment
    // keeps whatever stands beside the root, so the checks below can refuse it.
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!r) {
        if (error) *error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
        return std::nullopt;
    }
    // The parser is lenient about what stands outside the root; a document has exactly one root.
    int elements = 0;
    for (const auto& top : doc.children()) {
        if (top.type() == pugi::node_element) ++elements;
        if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) {
            if (error) *error = "text outside the root element";
            return std::nullopt;
        }
    }
    if (elements != 1) {
        if (error) *error = elements == 0 ? "no root element" : "more than one root element";
        return std::nullopt;
    }
    const pugi::xml_node root = doc.document_element();
    std::string duplicate;
    for (const auto& node : doc.select_nodes("//*")) {
        const pugi::xml_node n = node.node();
        for (auto a = n.first_attribute(); a && duplicate.empty(); a = a.next_attribute())
            for (auto b = a.next_attribute(); b; b = b.next_attribute())
                if (std::string_view(a.name()) == b.name()) {
                    duplicate = std::string(a.name()) + " on " + n.name();
                    break;
                }
    }
    if (!duplicate.empty()) {
        if (error) *error = "attribute given twice: " + duplicate;
        return std::nullopt;
    }
    Element out;
    convert(root, out);
    return out;
}

void walk(const Element& root, const std::function<void(const Element&)>& visit) {
    visit(root);
    for (const auto& ch : root.children) walk(ch, visit);
}

static void build(const Element& e, pugi::xml_node parent) {
    pugi::xml_node n = parent.append_child(e.name.c_str());
    for (const auto& [k, v] : e.attributes) n.append_attribute(k.c_str()).set_value(v.c_str());
    if (!e.text.empty()) n.append_child(pugi::node_pcdata).set_value(e.text.c_str());
    for (const auto& ch : e.children) build(ch, n);
}

std::string write(const Element& root) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    build(root, doc);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace ew::xml
