#include "platform/core/xml.hpp"

#include <expat.h>
#include <pugixml.hpp>

#include <limits>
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

namespace {

// Deeper than any file of ours; past it a document is refused, so nothing that walks a tree
// (including its destructor) can run out of stack.
constexpr std::size_t kMaxDepth = 256;

// Builds the tree from the parser's events. Text follows the writer's shape: a run of character
// data between two pieces of markup counts only when it is not all white space; CDATA always
// counts.
struct Builder {
    XML_Parser parser = nullptr;
    Element root;
    std::vector<Element*> open;  // the root down to the element being read
    std::string run;             // character data since the last markup
    bool in_cdata = false;
    std::string refusal;         // set when a handler stopped the parser

    void refuse(std::string why) {
        if (refusal.empty()) refusal = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }
    void end_run() {
        if (!open.empty() && run.find_first_not_of(" \t\r\n") != std::string::npos) open.back()->text += run;
        run.clear();
    }

    static Builder& of(void* user) { return *static_cast<Builder*>(user); }

    static void on_start(void* user, const XML_Char* name, const XML_Char** atts) {
        Builder& b = of(user);
        b.end_run();
        if (b.open.size() >= kMaxDepth) return b.refuse("elements nested deeper than " + std::to_string(kMaxDepth));
        Element& e = b.open.empty() ? b.root : b.open.back()->add_child(name);
        e.name = name;
        // The parser has already refused an attribute given twice.
        for (const XML_Char** a = atts; a[0]; a += 2) e.attributes.emplace_back(a[0], a[1]);
        b.open.push_back(&e);
    }
    static void on_end(void* user, const XML_Char*) {
        Builder& b = of(user);
        b.end_run();
        b.open.pop_back();
    }
    static void on_text(void* user, const XML_Char* s, int len) {
        Builder& b = of(user);
        if (b.in_cdata) b.open.back()->text.append(s, static_cast<std::size_t>(len));
        else b.run.append(s, static_cast<std::size_t>(len));
    }
    static void on_cdata_start(void* user) {
        of(user).end_run();
        of(user).in_cdata = true;
    }
    static void on_cdata_end(void* user) { of(user).in_cdata = false; }
    static void on_markup(void* user, const XML_Char*) { of(user).end_run(); }
    static void on_pi(void* user, const XML_Char*, const XML_Char*) { of(user).end_run(); }
    // Our files need no DTD; without one no entity can be declared, expanded or fetched.
    static void on_doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        of(user).refuse("a document type declaration is not accepted");
    }
};

struct ParserHandle {
    XML_Parser p;
    // The document is read as UTF-8 whatever its declaration says, as the game writes it.
    ParserHandle() : p(XML_ParserCreate("UTF-8")) {}
    ~ParserHandle() {
        if (p) XML_ParserFree(p);
    }
};

}  // namespace

std::optional<Element> parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Element> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("file too large");
    ParserHandle handle;
    if (!handle.p) return fail("out of memory");
    Builder b;
    b.parser = handle.p;
    XML_SetUserData(handle.p, &b);
    XML_SetElementHandler(handle.p, &Builder::on_start, &Builder::on_end);
    XML_SetCharacterDataHandler(handle.p, &Builder::on_text);
    XML_SetCdataSectionHandler(handle.p, &Builder::on_cdata_start, &Builder::on_cdata_end);
    XML_SetCommentHandler(handle.p, &Builder::on_markup);
    XML_SetProcessingInstructionHandler(handle.p, &Builder::on_pi);
    XML_SetStartDoctypeDeclHandler(handle.p, &Builder::on_doctype);
    XML_SetParamEntityParsing(handle.p, XML_PARAM_ENTITY_PARSING_NEVER);
    // A strict parser: control characters, bad UTF-8, a NUL byte, unknown entities, '<' in an
    // attribute value, stray "]]>", anything after the root and a repeated attribute all end here.
    if (XML_Parse(handle.p, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
        std::string why = b.refusal.empty() ? XML_ErrorString(XML_GetErrorCode(handle.p)) : b.refusal;
        return fail(why + " at line " + std::to_string(XML_GetCurrentLineNumber(handle.p)) + ", column " +
                    std::to_string(XML_GetCurrentColumnNumber(handle.p) + 1));
    }
    return std::move(b.root);
}

void walk(const Element& root, const std::function<void(const Element&)>& visit) {
    // An explicit stack, so a tree built in code of any depth cannot exhaust the call stack.
    std::vector<const Element*> todo{&root};
    while (!todo.empty()) {
        const Element* e = todo.back();
        todo.pop_back();
        visit(*e);
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) todo.push_back(&*it);
    }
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
