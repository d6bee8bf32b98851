#pragma once
// The interface-language files: one packaged XML text per language, "Lang/" + file name. Both
// text loaders (the start scene's and the battle scene's) read them through here, so the format
// has one owner:
//   - the whole text is parsed first; any fault leaves every label and string as it was;
//   - then every element, root included, in document order, is an entry: its name is the key
//     (exact, case-sensitive), its attribute "name" the text (empty when the attribute is missing);
//   - a later occurrence of a key overwrites an earlier one, except list targets, which append;
//   - a key that does not occur leaves its target alone.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

namespace ew {
class Assets;
}

namespace lang_file {

// Position = the stored "lang" index. Used exactly as written (case matters on disk).
inline constexpr std::array<const char*, 9> kFileNames = {"rus", "ukr", "EN", "DE", "TR", "FR", "PL", "PT", "ES"};

// The nine file names as a list, for the loaders' `Lang` fields.
std::vector<std::string> file_names();

// One element of a language file.
struct Entry {
    std::string key;   // the element's name
    std::string text;  // its "name" attribute; empty when there is none
};

// Reads "Lang/" + files[index] and parses it whole. On any fault (index out of range, missing
// resource, bytes that are not UTF-8 text, XML that is not well-formed) it writes one error line
// naming `who`, the file and the cause, and returns nothing, so the caller changes nothing.
std::optional<std::vector<Entry>> read(ew::Assets& assets, std::span<const std::string> files, int index,
                                       std::string_view who);

// Where one key's text goes on a loader: up to four labels, a string field, a list to append to.
// Unlinked labels are skipped rather than written through.
template <class Owner>
struct Target {
    std::string_view key;
    std::array<ew::Ref<ew::Label> Owner::*, 4> labels{};
    std::string Owner::*text = nullptr;
    std::vector<std::string> Owner::*appends = nullptr;
};

// Applies the entries in document order; at each entry the keys are tried in table order and the
// first match is applied (keys are distinct, so at most one can match).
template <class Owner>
void apply(Owner& owner, std::span<const Target<Owner>> keys, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        for (const Target<Owner>& t : keys) {
            if (t.key != e.key) continue;
            for (auto field : t.labels)
                if (field)
                    if (ew::Label* label = (owner.*field).get()) label->text = e.text;
            if (t.text) owner.*t.text = e.text;
            if (t.appends) (owner.*t.appends).push_back(e.text);
            break;
        }
    }
}

// The keys of a table in the order they are tried (for checks against the files).
template <class Owner>
std::vector<std::string_view> key_order(std::span<const Target<Owner>> keys) {
    std::vector<std::string_view> out;
    out.reserve(keys.size());
    for (const auto& t : keys) out.push_back(t.key);
    return out;
}

}  // namespace lang_file
