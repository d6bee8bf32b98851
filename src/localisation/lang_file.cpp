/*
 * Turns one packaged language file into a flat list of key and text entries. read works through
 * its checks in order (index, resource, encoding, XML) and stops at the first that fails with a
 * logged cause, so a caller gets either the whole file or nothing.
 */
#include "localisation/lang_file.hpp"

#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/xml.hpp"

namespace lang_file {

std::vector<std::string> file_names() { return {kFileNames.begin(), kFileNames.end()}; }

// Strict UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF) and no NUL bytes: a resource
// that fails this is not a text file, whatever the XML parser would make of it.
static bool is_utf8_text(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which would otherwise read past the end when the text
        // stops in the middle of a character.
        if (i + len > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs each length, indexed by len. The bytes C0 AF decode to
        // 0x2F, which is below 0x80 for two bytes, so this overlong form is refused.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::optional<std::vector<Entry>> read(ew::Assets& assets, std::span<const std::string> files, int index,
                                       std::string_view who) {
    const std::string prefix = std::string(who) + ": language not loaded, ";
    // Checked before files[index], since a span does not check its bounds.
    if (index < 0 || index >= static_cast<int>(files.size())) {
        ew::log_error(prefix + "stored language index " + std::to_string(index) + " is outside 0.." +
                      std::to_string(static_cast<int>(files.size()) - 1));
        return std::nullopt;
    }
    const std::string path = "Lang/" + files[index];
    const std::optional<std::string> bytes = assets.read(path);
    if (!bytes) {
        ew::log_error(prefix + "resource " + path + " is missing");
        return std::nullopt;
    }
    if (!is_utf8_text(*bytes)) {
        ew::log_error(prefix + "resource " + path + " is not UTF-8 text");
        return std::nullopt;
    }
    std::string error;
    const std::optional<ew::xml::Element> root = ew::xml::parse(*bytes, &error);
    if (!root) {
        ew::log_error(prefix + path + " is not well-formed XML (" + error + ")");
        return std::nullopt;
    }
    std::vector<Entry> entries;
    ew::xml::walk(*root, [&](const ew::xml::Element& e) {
        // Key and text are copied into the entry, because the parsed tree ends with this function.
        entries.push_back({e.name, e.attribute("name").value_or(std::string())});
    });
    return entries;
}

}  // namespace lang_file
