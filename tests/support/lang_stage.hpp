#pragma once
// An application that reads its language files from the real assets or from a folder the test
// writes its own files into.
#include <filesystem>
#include <optional>
#include <string>

#include "support/support.hpp"

namespace testing_support {

struct LangStage {
    TempDir assets;  // used when a test writes its own language files
    std::optional<TestApp> app;

    void open_app(bool own_assets) {
        ew::AppOptions o;
        if (own_assets) {
            std::filesystem::create_directories(assets.file("Lang"));
            o.assets_dir = assets.path();
        }
        app.emplace(o);
    }
    void write_lang(const std::string& file, const std::string& text) { assets.write("Lang/" + file, text); }
};

}  // namespace testing_support
