#pragma once
// The analytics service, a local stand-in: it goes through the start-up steps a real service
// would (dependency check, collection switch, default instance) and logs each of them.
// Nothing is collected or sent anywhere.
#include <future>
#include <string>

#include "platform/app/app.hpp"

namespace ew {

enum class DependencyStatus { available, unavailable_missing, unavailable_updating, unavailable_other };
const char* to_string(DependencyStatus s);

class Analytics : public Service {
public:
    explicit Analytics(App& app) {}
    ~Analytics() override;

    // What the dependency check reports. This service needs nothing, so it is available;
    // tests set another value to see the failure path.
    DependencyStatus dependency_status = DependencyStatus::available;

    // Checks (and would repair) the service's dependencies on a background thread. The future
    // becomes ready when the check completes; poll it from the main thread.
    std::shared_future<DependencyStatus> check_and_fix_dependencies();

    // Main thread only.
    void set_collection_enabled(bool on);
    bool collection_enabled() const { return collection_; }
    // The service's default instance; after this the service counts as started.
    Analytics& default_instance();
    bool started() const { return started_; }

private:
    std::shared_future<DependencyStatus> check_;
    bool collection_ = false;
    bool started_ = false;
};

}  // namespace ew
