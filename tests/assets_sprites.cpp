// Every picture and sound that the scenes name is packaged and loads.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <set>

#include "combat/weapon_skins_man.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/files.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/controls.hpp"
#include "scenes/scenes.hpp"
#include "support/support.hpp"

namespace {

// Rasterises an SVG the way the game does; false when the file is missing or unreadable.
bool loads(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    const bool ok = s && s->w > 0 && s->h > 0;
    SDL_FreeSurface(s);
    return ok;
}

TEST(SpriteAssets, EveryPackagedPictureLoads) {
    int count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(EDGEWISE_ASSETS) + "/sprites")) {
        if (e.path().extension() != ".svg") continue;
        ++count;
        EXPECT_TRUE(loads(e.path().string())) << e.path();
    }
    EXPECT_GT(count, 68);
}

TEST(SpriteAssets, EveryItemHasItsPicture) {
    std::vector<ew::Sprite> all;
    for (auto list : {weapon_skins_man::sword_sprites(), weapon_skins_man::dagger_sprites(),
                      weapon_skins_man::helmet_sprites(), weapon_skins_man::armour_sprites()})
        all.insert(all.end(), list.begin(), list.end());
    EXPECT_EQ(all.size(), 24u + 18u + 13u + 13u);
    EXPECT_TRUE(weapon_skins_man::helmet_sprites()[0].empty());  // no helmet draws nothing
    EXPECT_TRUE(weapon_skins_man::armour_sprites()[0].empty());
    for (const auto& s : all)
        if (!s.empty()) {
            EXPECT_TRUE(loads(std::string(EDGEWISE_ASSETS) + "/" + s.path)) << s.path;
        }
}

TEST(SceneAssets, EverythingTheScenesNameIsThere) {
    testing_support::TestApp app;
    scenes::register_all(*app);
    std::set<std::string> missing;
    auto check = [&](const std::string& rel) {
        if (!rel.empty() && !app->assets().exists(rel)) missing.insert(rel);
    };
    auto sweep = [&] {
        app.frames(3);  // let scenes spawn what they spawn at start
        for (ew::SceneObject* o : app->scene()->objects()) {
            for (auto* s : o->get_all<ew::SpriteSlot>()) check(s->sprite.path);
            for (auto* i : o->get_all<ew::Image>()) check(i->sprite.path);
            for (auto* b : o->get_all<ew::Button>()) {
                check(b->normal.path);
                check(b->pressed_sprite.path);
            }
            for (auto* a : o->get_all<ew::AudioSource>()) check(a->clip);
        }
    };
    for (int index : {0, 1}) {
        app->load_scene_now(index);
        sweep();
    }
    // The gallery names a missing picture on purpose, to show how one is drawn.
    for (const char* named : {"contact_sheet", "duel"})
        if (app->load_named_scene_now(named)) sweep();
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string all;
        for (const auto& m : missing) all += m + "\n";
        return all;
    }();
}

}  // namespace
