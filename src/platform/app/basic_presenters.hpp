#pragma once
#include <memory>
#include <string>

#include "platform/app/presenter.hpp"

namespace ew {

// A plain window (or nothing, headless) until a real renderer registers its factory.
std::unique_ptr<Presenter> make_basic_presenter(App& app, std::string* error);

}  // namespace ew
