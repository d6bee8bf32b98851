/*
 * Hands the request straight to the scene presenter's factory, error pointer included.
 */
#include "platform/app/basic_presenters.hpp"

#include "platform/render/scene_presenter.hpp"

namespace ew {

std::unique_ptr<Presenter> make_basic_presenter(App& app, std::string* error) { return make_scene_presenter(app, error); }

}  // namespace ew
