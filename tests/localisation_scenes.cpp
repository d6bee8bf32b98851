// Both scenes as the game builds them, in every language: with every table, panel and screen
// open, no label shows the text that it shows in English, unless the language's own file has
// that very word (a "Tutorial" in German is German too).
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "battle/Level_enum.hpp"
#include "battle/Scene_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

const char* const kFiles[] = {"rus", "ukr", "EN", "DE", "TR", "FR", "PL", "PT", "ES"};
// The language table's buttons, in the same order.
const char* const kChoices[] = {"Русский", "Українська", "English", "Deutsch", "Türkçe",
                                "Français", "Polski", "Português", "Español"};
constexpr int kEnglish = 2;

// Labels that read the same in every language on purpose: the language table names each
// language in its own words, and the bars and upper block panels show the scene's own text.
bool same_in_every_language(const std::string& path) {
    for (const char* fixed : {"select_lang_tbl/", "tutorial_tables/bars/", "tutorial_tables/upper block/"})
        if (path.find(fixed) != std::string::npos) return true;
    return false;
}

std::string path_of(const ew::SceneObject& o) {
    std::string p = o.name;
    for (const ew::SceneObject* up = o.parent(); up; up = up->parent()) p = up->name + "/" + p;
    return p;
}

void click(ew::SceneObject* button) {
    ASSERT_NE(button, nullptr);
    button->get<ew::Button>().on_click();
}

// Scene `index` in language `lang`, as label path -> text. The start scene's language is chosen
// in its table at the first start, then every table is opened through its button as a player
// would (some take their texts from the button); the battle reads the stored language. Then
// every object is switched on, so each panel and screen has written its texts.
std::map<std::string, std::string> shown_texts(int index, int lang) {
    testing_support::TestApp app;
    Scene_manager::levels = Level_enum::level0;
    scenes::register_all(*app);
    if (index == 0) {
        app->load_scene_now(0);
        app.frames(2);
        click(app->scene()->find_any(kChoices[lang]));
        for (const char* opener : {"To battle", "Shop", "Options", "Credits", "Language"})
            click(app->scene()->find_any(opener));
        for (ew::SceneObject* o : app->scene()->objects())
            if (o->name == "help_btn") click(o);
    } else {
        app->store().set_int("lang", lang);
        app->load_scene_now(index);
    }
    app.frames(2);
    for (ew::SceneObject* o : app->scene()->objects()) o->set_active(true);
    app.frames(2);
    std::map<std::string, std::string> out;
    for (const ew::Label* l : app->scene()->find_components<ew::Label>(true)) out[path_of(l->object())] = l->text;
    return out;
}

// The text without digits, signs and the spaces around them ("Level 1" -> "Level").
std::string words_of(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (!std::isdigit(c) && c != '+' && c != '-' && c != '%') out += static_cast<char>(c);
    const auto first = out.find_first_not_of(" :");
    const auto last = out.find_last_not_of(" :");
    return first == std::string::npos ? "" : out.substr(first, last - first + 1);
}

// Whether the text holds a letter of some alphabet (not only digits and signs such as "×").
bool has_letters(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (std::isalpha(c)) return true;
            ++i;
            continue;
        }
        const int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        char32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (cp >= 0xC0 && cp < 0x2000 && cp != 0xD7 && cp != 0xF7) return true;
        i += static_cast<std::size_t>(len);
    }
    return false;
}

class SceneInEveryLanguage : public ::testing::TestWithParam<int> {};

TEST_P(SceneInEveryLanguage, ShowsNoEnglishLeftOver) {
    const int index = GetParam();
    const auto english = shown_texts(index, kEnglish);
    ASSERT_GT(english.size(), 20u);
    for (int lang = 0; lang < 9; ++lang) {
        if (lang == kEnglish) continue;
        SCOPED_TRACE(kFiles[lang]);
        std::set<std::string> own;
        for (const auto& [key, text] : testing_support::packaged_texts(kFiles[lang])) own.insert(text);
        for (const auto& [path, text] : shown_texts(index, lang)) {
            if (same_in_every_language(path) || !has_letters(text)) continue;
            const auto in_english = english.find(path);
            if (in_english == english.end() || in_english->second != text) continue;
            EXPECT_TRUE(own.count(text) || own.count(words_of(text)))
                << path << " shows the English \"" << text << "\"";
        }
    }
}

// The battle screen's captions come from keys of their own, in the chosen language.
TEST(BattleCaptions, ShowTheirKeysInTheChosenLanguage) {
    const struct {
        const char* path;
        const char* key;
    } captions[] = {
        {"Canvas/HUD/enemies_show/caption", "enemies_left"},
        {"Canvas/HUD/score_show/caption", "score"},
        {"Canvas/win_tbl/Table/Title", "reward"},
        {"Canvas/win_tbl/Table/Body/play again/Label", "play_again"},
        {"Canvas/win_tbl/Table/Body/to menu/Label", "to_menu"},
    };
    for (int lang : {0, 3, 6}) {
        SCOPED_TRACE(kFiles[lang]);
        const auto file = testing_support::packaged_texts(kFiles[lang]);
        const auto shown = shown_texts(1, lang);
        for (const auto& c : captions) {
            ASSERT_TRUE(shown.count(c.path)) << c.path;
            EXPECT_EQ(shown.at(c.path), file.at(c.key)) << c.path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneInEveryLanguage, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? std::string("Start") : std::string("Battle"); });

}  // namespace
