/*
 * Builds both page addresses at run time by appending the application's identifier to a prefix.
 */
#include "persistence/links.hpp"

#include "platform/app/app.hpp"

namespace links {

std::string store_page() { return std::string(store_page_prefix) + ew::App::kIdentifier; }
std::string developer_page() { return std::string(developer_page_prefix) + ew::App::kIdentifier; }

}  // namespace links
