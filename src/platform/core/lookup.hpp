#pragma once
// Finding what a component needs by scene object name and component kind.
//
//   auto& trans = ew::require<transfer_items>(*this, scene_names::logic);
//
// The scene data promises these objects. When one is missing, require<T> reports a scene-data
// fault naming the object, the kind and who asked, and ends the run with exit code 1 (see
// scene_data_fault): a broken scene is found at once instead of crashing later somewhere else.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/scene.hpp"

namespace ew {

// Logs the message, lets the installed notice show it (a message box in a window), then ends
// the process with exit code 1. Committed settings are on disk already; nothing else is saved.
[[noreturn]] void scene_data_fault(const std::string& message);
// What shows a fault to the player before the run ends; none when headless.
void set_scene_fault_notice(std::function<void(const std::string&)> notice);

// A readable name of a C++ type ("transfer_items" for class transfer_items).
std::string type_name(const std::type_info& type);

namespace detail {
[[noreturn]] void missing_named(const Scene& scene, std::string_view object_name, const std::type_info& kind,
                                const std::string& asker);
std::string asker_of(const Component& asker);
}  // namespace detail

// The component of kind T on the active object `object_name`, or null: for the few lookups
// where the scene may lack it and the caller has a stated default.
template <class T>
T* find_named(const Scene& scene, std::string_view object_name) {
    SceneObject* o = scene.find(object_name);
    return o ? o->try_get<T>() : nullptr;
}

// The component of kind T on the active object `object_name`; a scene-data fault when either
// is missing. `asker` is the component that needs it.
template <class T>
T& require(const Component& asker, std::string_view object_name) {
    if (T* t = find_named<T>(asker.scene(), object_name)) return *t;
    detail::missing_named(asker.scene(), object_name, typeid(T), detail::asker_of(asker));
}

// The same for code that is not a component (a scene builder); `asker` names it.
template <class T>
T& require(const Scene& scene, std::string_view object_name, const std::string& asker) {
    if (T* t = find_named<T>(scene, object_name)) return *t;
    detail::missing_named(scene, object_name, typeid(T), asker);
}

}  // namespace ew
