#pragma once
#include <memory>
#include <string>

#include "platform/app/presenter.hpp"

namespace ew {

// The presenter App uses unless a factory is registered: the scene presenter of render/
// (a window, or a software surface when headless).
std::unique_ptr<Presenter> make_basic_presenter(App& app, std::string* error);

}  // namespace ew
