#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ew::xml {

// One element of a parsed document: name, attributes in order, direct text, children.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Element> children;

    std::optional<std::string> attribute(std::string_view key) const;
    Element& add_child(std::string child_name);
    Element& set_attribute(std::string key, std::string value);
};

// Parses a whole UTF-8 document; nullopt (and a message naming the line) unless it is well-formed
// XML. Also refused: elements nested deeper than 256, and any document type declaration, so no
// entity is ever declared, expanded or fetched.
std::optional<Element> parse(std::string_view text, std::string* error = nullptr);

// Visits the root and every element below it in document order (depth first).
void walk(const Element& root, const std::function<void(const Element&)>& visit);

// A document with an XML declaration, indented, UTF-8.
std::string write(const Element& root);

}  // namespace ew::xml
