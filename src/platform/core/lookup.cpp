/*
 * Ends the run with a readable message when the scene lacks something a component needs.
 * missing_named works out why the lookup failed and passes the text to scene_data_fault, which
 * logs it, shows it through the installed notice and exits.
 */
#include "platform/core/lookup.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/log.hpp"

namespace ew {
namespace {
std::function<void(const std::string&)>& notice() {
    static std::function<void(const std::string&)> n;
    return n;
}
}  // namespace

void set_scene_fault_notice(std::function<void(const std::string&)> n) { notice() = std::move(n); }

void scene_data_fault(const std::string& message) {
    const std::string line = "scene data fault: " + message;
    log_error(line);
    std::fprintf(stderr, "edgewise: %s\n", line.c_str());  // even when the log is quiet
    if (notice()) notice()(line);
    // _Exit runs no destructors and no exit handlers, and need not flush streams, so the log file
    // is closed and the other streams are flushed by hand.
    logging::close_file();
    std::fflush(nullptr);
    // No unwinding: the hook that asked cannot go on, and no other hook may run on a broken scene.
    std::_Exit(1);
}

std::string type_name(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace detail {

std::string asker_of(const Component& asker) {
    return type_name(typeid(asker)) + " on \"" + asker.object().path() + "\"";
}

void missing_named(const Scene& scene, std::string_view object_name, const std::type_info& kind,
                   const std::string& asker) {
    const std::string want = type_name(kind) + " on the scene object \"" + std::string(object_name) + "\"";
    // find skips inactive objects and find_any does not, so asking in this order separates a
    // missing component, an inactive object and an absent one.
    const std::string why = scene.find(object_name) ? "the object has no " + type_name(kind)
                          : scene.find_any(object_name) ? "the object is inactive"
                                                        : "the scene has no such object";
    scene_data_fault(asker + " needs a " + want + ", but " + why + " (scene \"" + scene.name() + "\")");
}

}  // namespace detail
}  // namespace ew
