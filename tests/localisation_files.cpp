// The nine packaged language files: well-formed, complete, difficulty names in index order, and
// drawable with the game's font. Also that the three loaders try exactly the keys the files carry.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/Hud_texts.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "localisation/Text_manager.hpp"
#include "localisation/lang_file.hpp"
#include "platform/core/files.hpp"
#include "platform/core/xml.hpp"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// KEYS.txt: the start scene's keys, a blank line, the battle texts' keys, a blank line, the
// battle screen's captions' keys.
struct KeyLists {
    std::vector<std::string> start, battle, hud;
};

KeyLists read_key_lists() {
    KeyLists k;
    std::vector<std::string>* lists[] = {&k.start, &k.battle, &k.hud};
    std::size_t section = 0;
    std::ifstream in(std::string(EDGEWISE_ASSETS) + "/Lang/KEYS.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (++section == std::size(lists)) ADD_FAILURE() << "KEYS.txt has more sections than loaders";
            continue;
        }
        if (section < std::size(lists)) lists[section]->push_back(line);
    }
    return k;
}

std::vector<char32_t> code_points(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

template <class Owner>
std::vector<std::string> order_of() {
    std::vector<std::string> out;
    for (auto k : lang_file::key_order<Owner>(Owner::keys())) out.emplace_back(k);
    return out;
}

TEST(LanguageKeys, LoadersTryExactlyTheKeysOfTheFilesInOrder) {
    const KeyLists k = read_key_lists();
    ASSERT_EQ(k.start.size(), 127u);
    EXPECT_EQ(order_of<Start_sc_lang>(), k.start);
    EXPECT_EQ(order_of<Text_manager>(), k.battle);
    EXPECT_EQ(order_of<Hud_texts>(), k.hud);
}

class LanguageFile : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageFile, IsWellFormedCompleteAndDrawable) {
    const std::string file = GetParam();
    ew::Assets assets(EDGEWISE_ASSETS);
    const std::optional<std::string> bytes = assets.read("Lang/" + file);
    ASSERT_TRUE(bytes) << file;
    std::string error;
    ASSERT_TRUE(ew::xml::parse(*bytes, &error)) << file << ": " << error;

    const std::vector<std::string> files = lang_file::file_names();
    int index = 0;
    while (files[index] != file) ++index;
    const auto entries = lang_file::read(assets, files, index, "test");
    ASSERT_TRUE(entries);

    std::map<std::string, std::vector<std::string>> by_key;
    std::vector<std::string> difficulty_order;
    const std::set<std::string> diff_keys{"very_easy", "easy", "normal", "hard", "insane"};
    for (const auto& e : *entries) {
        by_key[e.key].push_back(e.text);
        if (diff_keys.count(e.key)) difficulty_order.push_back(e.key);
    }

    // Every key of every loader has its own text in every language (keys that two loaders share,
    // such as "close", once); no loader falls back on the scene's English text.
    const KeyLists k = read_key_lists();
    std::set<std::string> all(k.start.begin(), k.start.end());
    all.insert(k.battle.begin(), k.battle.end());
    all.insert(k.hud.begin(), k.hud.end());
    for (const auto& key : all) {
        ASSERT_EQ(by_key[key].size(), 1u) << file << ": key " << key << " should occur once";
        EXPECT_FALSE(by_key[key][0].empty()) << file << ": key " << key << " has no text";
    }
    // And nothing in the file that no loader reads: a misspelt key would be a text never shown.
    for (const auto& [key, texts] : by_key) {
        if (key != "Texts") {
            EXPECT_TRUE(all.count(key)) << file << ": no loader reads key " << key;
        }
    }
    EXPECT_EQ(difficulty_order, (std::vector<std::string>{"very_easy", "easy", "normal", "hard", "insane"})) << file;

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont(kFont, 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (const auto& e : *entries)
        for (char32_t cp : code_points(e.text))
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                << file << ": key " << e.key << " uses U+" << std::hex << static_cast<unsigned>(cp)
                << ", which the font cannot draw";
    TTF_CloseFont(font);
    TTF_Quit();
}

INSTANTIATE_TEST_SUITE_P(AllNine, LanguageFile,
                         ::testing::Values("rus", "ukr", "EN", "DE", "TR", "FR", "PL", "PT", "ES"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
