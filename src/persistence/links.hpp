#pragma once
// The two pages the game opens through the platform. Their addresses live here and nowhere else.
#include <string>
#include <string_view>

namespace links {

inline constexpr std::string_view store_page_prefix = "https://store.example/app?id=";
inline constexpr std::string_view developer_page_prefix = "https://store.example/developer?app=";

// This application's page on the store (the rating prompt's "rate" answer).
std::string store_page();
// The developer's page on the store (the main menu's "more games").
std::string developer_page();

}  // namespace links
